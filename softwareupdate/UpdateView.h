#pragma once

#include "softwareupdate/Patch.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QSpacerItem;

namespace Ui {
class UpdateView;
}

namespace SoftwareUpdate {

// Offers a new version with its release notes: skip it, be reminded later,
// or install (or, for a manual patch, download) it.
class UpdateView : public QDialog {
    Q_OBJECT
public:
    UpdateView(const QString& appName, const QString& appVersion, const SoftwareUpdate::Patch& patch,
        QWidget* parent = nullptr);
    ~UpdateView() override;

    const Ui::UpdateView& form() const { return *form_; }
    // The controller shows or hides the check box together with the gap above it.
    QCheckBox* autoUpdateBox() const;
    QSpacerItem* checkBoxSpacer() const;
    // The release shown, which the user's answer is about.
    const Patch& patch() const { return patch_; }

signals:
    void skipSelected();
    void laterSelected();
    void installSelected(bool manual, const QString& manualUrl);

public slots:
    void buttonClicked();

private:
    QString releaseNotesHtml() const;
    QString systemNoticeHtml() const;

    std::unique_ptr<Ui::UpdateView> form_;
    const Patch patch_;
};

} // namespace SoftwareUpdate

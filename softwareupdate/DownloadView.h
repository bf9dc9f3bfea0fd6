#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DownloadView;
}

namespace SoftwareUpdate {

// The small progress dialog of an update: checking, downloading, unpacking,
// the choice to install and relaunch, and installing. It only shows and
// reports; its owner deletes it.
class DownloadView : public QDialog {
    Q_OBJECT
public:
    // cancelVisible: whether the cancel button shows in the working states.
    explicit DownloadView(bool cancelVisible, QWidget* parent = nullptr);
    ~DownloadView() override;

    const Ui::DownloadView& form() const { return *form_; }

    void checking();
    void downloading(qint64 received, qint64 total);
    void extracting(int percent);
    void ready();
    void installing();

signals:
    void installSelected();
    void cancelSelected();

public slots:
    void buttonClicked();
    // Esc: asks to cancel while no button was pressed; never closes by itself.
    void reject() override;

private:
    void showWorking(const QString& title, int progress);

    std::unique_ptr<Ui::DownloadView> form_;
    const bool cancelVisible_;
    bool buttonPressed_ = false;
};

} // namespace SoftwareUpdate

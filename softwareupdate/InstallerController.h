#pragma once

#include "softwareupdate/Installer.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

namespace SoftwareUpdate {

class DownloadView;

// The front end of the installer mode: the progress view while the update
// is copied, and a box offering the web site when it fails.
class InstallerController : public QObject {
    Q_OBJECT
public:
    InstallerController(QSharedPointer<Installer> installer, QString siteUrl, QString supportEmail,
        QObject* parent = nullptr);
    ~InstallerController() override;

    QSharedPointer<Installer> installer() const { return installer_; }
    QString siteUrl() const { return siteUrl_; }
    QString supportEmail() const { return supportEmail_; }
    // The progress view while one is shown.
    DownloadView* view() const { return view_; }

public slots:
    void installerStarted();
    void installerCompleted();
    void installerFailed(SoftwareUpdate::Installer::Error error);

private:
    void deleteView();

    QSharedPointer<Installer> installer_;
    QString siteUrl_;
    QString supportEmail_;
    DownloadView* view_ = nullptr;
    Base::Logger<SoftwareUpdateChannel, InstallerController> logger_;
};

} // namespace SoftwareUpdate

#pragma once

#include "softwareupdate/Installer.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace SoftwareUpdate {

// The front end of the installer mode. This form keeps what it was given and
// shows nothing.
class InstallerController : public QObject {
    Q_OBJECT
public:
    InstallerController(QSharedPointer<Installer> installer, QString siteUrl, QString supportEmail,
        QObject* parent = nullptr);
    ~InstallerController() override;

    QSharedPointer<Installer> installer() const { return installer_; }
    QString siteUrl() const { return siteUrl_; }
    QString supportEmail() const { return supportEmail_; }

private:
    QSharedPointer<Installer> installer_;
    QString siteUrl_;
    QString supportEmail_;
    Base::Logger<SoftwareUpdateChannel, InstallerController> logger_;
};

} // namespace SoftwareUpdate

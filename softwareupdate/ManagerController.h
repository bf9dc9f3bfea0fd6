#pragma once

#include "softwareupdate/Manager.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace SoftwareUpdate {

// The front end of the update manager in the normal run. This form keeps
// what it was given; it starts no check.
class ManagerController : public QObject {
    Q_OBJECT
public:
    ManagerController(QSharedPointer<Manager> manager, QString siteUrl, QString supportEmail,
        QObject* parent = nullptr);
    ~ManagerController() override;

    QSharedPointer<Manager> manager() const { return manager_; }
    QString siteUrl() const { return siteUrl_; }
    QString supportEmail() const { return supportEmail_; }

private:
    QSharedPointer<Manager> manager_;
    QString siteUrl_;
    QString supportEmail_;
    Base::Logger<SoftwareUpdateChannel, ManagerController> logger_;
};

} // namespace SoftwareUpdate

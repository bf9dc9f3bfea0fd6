#include "softwareupdate/ManagerController.h"

namespace SoftwareUpdate {

ManagerController::ManagerController(QSharedPointer<Manager> manager, QString siteUrl, QString supportEmail,
    QObject* parent)
    : QObject(parent)
    , manager_(std::move(manager))
    , siteUrl_(std::move(siteUrl))
    , supportEmail_(std::move(supportEmail))
{
    logger_.info("created, site = ", siteUrl_.toStdString(), ", support = ", supportEmail_.toStdString());
}

ManagerController::~ManagerController()
{
    logger_.info("deleted");
}

} // namespace SoftwareUpdate

#include "softwareupdate/InstallerController.h"

namespace SoftwareUpdate {

InstallerController::InstallerController(QSharedPointer<Installer> installer, QString siteUrl, QString supportEmail,
    QObject* parent)
    : QObject(parent)
    , installer_(std::move(installer))
    , siteUrl_(std::move(siteUrl))
    , supportEmail_(std::move(supportEmail))
{
    logger_.info("created, site = ", siteUrl_.toStdString(), ", support = ", supportEmail_.toStdString());
}

InstallerController::~InstallerController()
{
    logger_.info("deleted");
}

} // namespace SoftwareUpdate

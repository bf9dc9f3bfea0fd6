#include "softwareupdate/Installer.h"

#include <QMetaObject>

namespace SoftwareUpdate {

Installer::Installer(QSharedPointer<Parameters> parameters, QString upgradeCode, QObject* parent)
    : QObject(parent)
    , parameters_(std::move(parameters))
    , upgradeCode_(std::move(upgradeCode))
{
}

void Installer::install()
{
    if (!parameters_ || !parameters_->isInstall())
        logger_.error("no install parameter, quiting");
    else
        logger_.error("installing is not available, directory = '", parameters_->installDirectory().toStdString(),
            "', quiting");
    QMetaObject::invokeMethod(this, &Installer::quitRequested, Qt::QueuedConnection);
}

} // namespace SoftwareUpdate

/*
 * Shows the user how an installation is going: a view while files are copied and a message box
 * when that fails. The installer's signals drive it through direct connections, so each slot runs
 * to its end on the emitting thread before the installer goes on. The slots share one view pointer
 * and delete the old view first, so at most one exists.
 */
#include "softwareupdate/InstallerController.h"

#include "softwareupdate/DownloadView.h"
#include "softwareupdate/MessageBox.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace SoftwareUpdate {

InstallerController::InstallerController(QSharedPointer<Installer> installer, QString siteUrl, QString supportEmail,
    QObject* parent)
    : QObject(parent)
    , installer_(std::move(installer))
    , siteUrl_(std::move(siteUrl))
    , supportEmail_(std::move(supportEmail))
{
    if (installer_) {
        connect(installer_.data(), &Installer::started, this, &InstallerController::installerStarted,
            Qt::DirectConnection);
        connect(installer_.data(), &Installer::completed, this, &InstallerController::installerCompleted,
            Qt::DirectConnection);
        connect(installer_.data(), &Installer::failed, this, &InstallerController::installerFailed,
            Qt::DirectConnection);
    }
}

InstallerController::~InstallerController()
{
    deleteView();
}

void InstallerController::deleteView()
{
    // Deleting null does nothing, so this may run with no view shown; clearing the pointer keeps
    // view() from returning a dead one.
    delete view_;
    view_ = nullptr;
}

void InstallerController::installerStarted()
{
    deleteView();
    view_ = new DownloadView(true);
    view_->installing();
    view_->show();
}

void InstallerController::installerCompleted()
{
    deleteView();
}

void InstallerController::installerFailed(Installer::Error error)
{
    deleteView();
    if (error == Installer::CancelError)
        return;
    QString address = supportEmail_;
    address.remove(QRegularExpression(QStringLiteral("mailto:"), QRegularExpression::CaseInsensitiveOption));
    // The number is the enum value: CopyDirectoryError reads "Error 2".
    const QString informative = tr("Please download and install it manually from our site or contact us via %1.")
                                    .arg(address)
        + QStringLiteral("\n\n") + tr("Error %1").arg(static_cast<int>(error));
    const int pressed = showMessageBox(tr("Can't automatically update application!"), informative, tr("View Site"));
    if (pressed == 0)
        QDesktopServices::openUrl(QUrl(siteUrl_));
}

} // namespace SoftwareUpdate

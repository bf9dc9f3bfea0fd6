// The update manager: the hand-off to the installer.

#include "softwareupdate/Manager.h"

#include "softwareupdate/ManagerRules.h"

#include "base/Process.h"
#include "base/Version.h"
#include "gui/SystemNotificationCenter.h"

#include <QDir>
#include <QFileInfo>

namespace SoftwareUpdate {

using namespace ManagerRules;

// Acts once for each extraction: prepareInstall() leaves ReadyState, so a second answer is
// ignored.
void Manager::install()
{
    if (state_ != ReadyState)
        return;
    prepareInstall(extractedFolder_, false);
}

void Manager::prepareInstall(const QString& directory, bool silent)
{
    logger_.info("installing");
    logger_.info("directory: ", directory.toStdString());
    // Set before the command is built, so that a failure found there comes after this state and is
    // not overwritten by it.
    setState(InstallingState);
    installShellCommand(directory, silent);
    // An empty program means the folder held nothing to install, so no restart is offered.
    if (silent && !installProgram_.isEmpty())
        emit readyToInstall(tr("Ready to update to version %1").arg(Base::Version::minimize(patch_.version)),
            tr("Restart the application to install the update."), tr("Restart Now"));
}

// Finds the installer and stores it in two forms: quoted strings for the log, and a plain path
// with an argument list for the start. With appId_ "App" and the folder /u/x, the program is
// /u/x/App/App. installProgram_ also serves as the mark that an install is prepared.
void Manager::installShellCommand(const QString& directory, bool silent)
{
    // Cleared first, so an early failure leaves no command of an earlier call behind.
    installProgram_.clear();
    installArguments_.clear();
    installProgramPath_.clear();
    installArgumentList_.clear();
    const QString given = directory.isEmpty() ? extractedFolder_ : directory;
    // Looked for where it is started: the cleaned absolute folder.
    const QString folder = given.isEmpty() ? QString() : QDir(given).absolutePath() + QLatin1Char('/') + appId_;
    if (!folder.isEmpty() && !installDirectory_.isEmpty() && QFileInfo::exists(folder)) {
        installProgramPath_ = folder + QLatin1Char('/') + appId_;
        installProgram_ = QStringLiteral("\"%1\"").arg(installProgramPath_);
        installArguments_ = QStringLiteral("--suinstall=\"%1\" ").arg(installDirectory_);
        // No quotes here: each list entry is one argument, even if the path has spaces.
        installArgumentList_ << QStringLiteral("--suinstall=") + installDirectory_;
        if (silent) {
            installArguments_ += QStringLiteral("--sunolaunch=\"true\"");
            installArgumentList_ << QStringLiteral("--sunolaunch=true");
        }
    }
    logger_.info("shell commands: ", installProgram_.toStdString(), " ", installArguments_.toStdString());
    if (installProgram_.isEmpty()) {
        fail(PatchFormatError, QString());
        return;
    }
    // Quitting for a program that cannot start would leave nothing running.
    const QFileInfo program(installProgramPath_);
    if (!program.isFile() || !program.isExecutable()) {
        logger_.error("install program is not an executable file: ", installProgramPath_.toStdString());
        fail(ShellError, QString());
        return;
    }
    // A confirmed install asks the application to quit now; a silent one waits until the user
    // restarts or quits.
    if (!silent)
        emit quitRequested();
}

void Manager::applicationAboutToQuit()
{
    // With any other behaviour, quitting does not start the installer from here.
    if (shellBehavior_ == CallOnQuit)
        runShellStep();
}

// Starts the prepared installer, and does nothing if none is prepared or it was already started.
void Manager::runShellStep()
{
    if (installProgram_.isEmpty())
        return;
    // A confirmed download sent this at download().
    if (state_ == InstallingState && silentUpdate_)
        sendEvent(QStringLiteral("Requested"), requestedLabel());
    if (Gui::SystemNotificationCenter::isAvailable()) {
        Gui::SystemNotification notification;
        notification.firstLine = tr("Updates in progress");
        notification.secondLine = tr("Software updates are currently being installed. It may take several minutes.");
        Gui::SystemNotificationCenter::deliver(notification);
    }
    const QString program = installProgramPath_;
    const QStringList arguments = installArgumentList_;
    // Cleared before the start, so a second call returns at the top instead of starting the
    // installer twice.
    installProgram_.clear();
    // The same rights test as in startExtraction(), which gives up early when elevation is needed
    // but unavailable.
    const Base::Process::Mode mode = needsAdminRights() ? Base::Process::Elevated : Base::Process::Normal;
    if (!Base::Process::execute(program, arguments, mode, false))
        fail(ShellError, QString());
}

} // namespace SoftwareUpdate

/*
 * Keeps the update service's settings and state, tests whether the installation folder is
 * writable, and brings everything back to the idle state. The constructor, skip() and fail() all
 * end in reset(), which stops running work, makes its late results stale by raising the two
 * tokens, clears the prepared update and removes the update folder. Cancellation reaches the
 * extraction through an atomic flag, so cancel() has to come before waitForExtraction().
 */
#include "softwareupdate/Manager.h"

#include "softwareupdate/ManagerRules.h"
#include "softwareupdate/TreeRemoval.h"
#include "softwareupdate/UpdateFolderLock.h"

#include "base/FileSystem.h"
#include "base/Platform.h"
#include "base/StoredSettings.h"
#include "feedback/Analytics.h"

#include "lumora/http/HttpDownloaderMulti.h"
#include "platform/ProgramLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace SoftwareUpdate {

using namespace ManagerRules;

Manager::Manager(QString appId, QString appName, QString appVersion, QString appcastUrl,
    lumora::http::HttpApplicationContext context, std::shared_ptr<lumora::http::HttpRequestsPool> pool,
    QObject* parent)
    : QObject(parent)
    , appId_(std::move(appId))
    , appName_(std::move(appName))
    , appVersion_(std::move(appVersion))
    , appcastUrl_(std::move(appcastUrl))
    , context_(std::move(context))
    , platform_(Base::Platform::buildPlatform())
    , runPlatform_(Base::Platform::runPlatform())
    , pool_(std::move(pool))
    , installDirectory_(installFolder(Platform::ProgramLocation::folderPath()))
{
    logger_.info(QStringLiteral("appId=%1, appName=%2, appVersion=%3, appCast=%4")
                     .arg(appId_, appName_, appVersion_, appcastUrl_)
                     .toStdString());
    // Read straight into the member: the setter would write the value back and emit a change.
    autoUpdateEnabled_ = Base::StoredSettings().preferenceFlag(QLatin1String(autoUpdateKey), false);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Manager::applicationAboutToQuit);
    // Also clears away an update folder left by an earlier run. The state is already
    // NoUpdateState, so no stateChanged is emitted.
    reset();
}

Manager::~Manager()
{
    // The flag is set first so that the wait ends at the extraction's next cancellation test.
    // reset() would not do here: it also clears the prepared command and removes the update
    // folder.
    cancel();
    waitForExtraction();
    if (QCoreApplication* application = QCoreApplication::instance())
        disconnect(application, &QCoreApplication::aboutToQuit, this, &Manager::applicationAboutToQuit);
    if (shellBehavior_ == CallOnDestructor)
        runShellStep();
}

void Manager::setAutoUpdateAvailable(bool available)
{
    if (autoUpdateAvailable_ == available)
        return;
    autoUpdateAvailable_ = available;
    emit autoUpdateAvailableChanged();
}

void Manager::setAutoUpdateEnabled(bool enabled)
{
    if (autoUpdateEnabled_ == enabled)
        return;
    autoUpdateEnabled_ = enabled;
    Base::StoredSettings().setPreference(QLatin1String(autoUpdateKey), enabled);
    emit autoUpdateEnabledChanged();
}

void Manager::setBetaAccessEnabled(bool enabled)
{
    if (betaAccessEnabled_ == enabled)
        return;
    betaAccessEnabled_ = enabled;
    emit betaAccessEnabledChanged();
    Feedback::Analytics::scheduleUserProperties({ { QStringLiteral("beta-access-enabled"), enabled } });
}

void Manager::setShellBehavior(ShellBehavior behavior)
{
    shellBehavior_ = behavior;
}

QString Manager::installFolder(const QString& directory)
{
    // Empty stays empty because QDir would take it for the working folder. From /home/u,
    // "../app/./bin" becomes /home/app/bin.
    return directory.isEmpty() ? QString() : QDir(directory).absolutePath();
}

void Manager::setInstallDirectory(const QString& directory)
{
    installDirectory_ = installFolder(directory);
}

bool Manager::needsAdminRights() const
{
    // A folder not known cannot be shown writable.
    if (installDirectory_.isEmpty())
        return true;
    // The folder as the installer is handed it: "link/.." resolved by the
    // kernel could be another folder than the cleaned one it writes.
    const QByteArray probe = QFile::encodeName(installDirectory_ + QStringLiteral("/check.write"));
    // Created exclusively, never through a link; a probe an earlier run left
    // behind is removed and the probe made again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Creating a real file also takes in read-only mounts and access lists, which the folder's
        // permission bits alone would not show.
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            return false;
        }
        // Only a leftover probe that could be removed leads to the second attempt: EEXIST, unlink,
        // then a fresh open that decides. Any other error, such as EACCES, EROFS or a missing
        // folder, counts as not writable.
        if (errno != EEXIST || ::unlink(probe.constData()) != 0)
            return true;
    }
    // Reached when the name existed again on the second attempt too; with no proof of write access
    // the answer stays true.
    return true;
}

QString Manager::updateFolder()
{
    const QString data = Base::FileSystem::location(QStandardPaths::AppDataLocation, true, false);
    // One text for the download, the extraction, the program started and the
    // reset: the kernel reads "link/.." as another folder than Qt's cleaned
    // paths name.
    return data.isEmpty() ? QString() : QDir(data + QStringLiteral("/SoftwareUpdate")).absolutePath();
}

// The reset removes the folder's entry and never follows a link: written
// through a link, the update would stay wherever it points.
bool Manager::isOwnUpdateFolder(const QString& folder)
{
    // lstat describes the entry itself, where stat would describe a link's target. A missing
    // folder is refused as well, so it has to exist before this call.
    struct stat status {};
    QString reason;
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    else if (S_ISLNK(status.st_mode))
        reason = QStringLiteral("it is a symbolic link");
    else if (!S_ISDIR(status.st_mode))
        reason = QStringLiteral("it is not a folder");
    else if (status.st_uid != ::geteuid())
        reason = QStringLiteral("it belongs to another user");
    if (reason.isEmpty())
        return true;
    logger_.error("update folder refused, ", reason.toStdString(), ": ", folder.toStdString());
    return false;
}

void Manager::skip()
{
    if (state_ != UpdateAvailableState || patch_.version.isEmpty())
        return;
    logger_.info("skipping");
    // Stored before reset(), which replaces patch_ and with it the version.
    Base::StoredSettings().setPreference(QLatin1String(skipVersionKey), patch_.version);
    reset();
}

void Manager::later()
{
    if (state_ != UpdateAvailableState)
        return;
    logger_.info("later selected");
    // An empty version means none is skipped. State and patch stay as they are, so the offer can
    // still be taken up.
    Base::StoredSettings().setPreference(QLatin1String(skipVersionKey), QString());
}

QString Manager::requestedLabel() const
{
    return QStringLiteral("From %1 to %2").arg(QCoreApplication::applicationVersion(), patch_.version);
}

void Manager::cancel()
{
    // Atomic because the extraction tests it on its own thread.
    cancelled_.exchange(true);
    if (downloader_) {
        downloader_->cancel();
        // The released downloader reports nothing more: its cancel event is
        // delivered here.
        downloader_.reset();
        // The token is taken now, while the event is delivered from the event loop. After a plain
        // cancel() with token 7 the event still matches; reset() raises the token to 8 before the
        // event arrives, so it is ignored as stale.
        const quint64 id = downloadId_;
        QMetaObject::invokeMethod(
            this, [this, id] { onDownloadEvent(id, lumora::http::HttpDownloaderMulti::Cancel, false, QString(), false); },
            Qt::QueuedConnection);
    }
}

void Manager::fail(Error error, const QString& description)
{
    const QString text = QStringLiteral("failed, error: %1, description: %2").arg(static_cast<int>(error)).arg(description);
    logger_.error(text.toStdString());
    sendEvent(QStringLiteral("Failed"), QStringLiteral("SoftwareUpdate::Manager: ") + text);
    // Reset comes before the signal, so a slot on updateFailed finds NoUpdateState and an empty
    // patch.
    reset();
    emit updateFailed(error, description);
}

void Manager::reset()
{
    cancel();
    // The extraction has to be over before its paths are cleared and its folder is removed below.
    waitForExtraction();
    ++downloadId_;
    ++extractionId_;
    patch_ = Patch();
    silentUpdate_ = false;
    archivePath_.clear();
    extractedFolder_.clear();
    installProgram_.clear();
    installArguments_.clear();
    installProgramPath_.clear();
    installArgumentList_.clear();
    // Set after the fields are cleared, so slots on stateChanged do not see the old patch or
    // command.
    setState(NoUpdateState);
    const QString folder = updateFolder();
    if (folder.isEmpty())
        return;
    // Held until the function returns, so it covers the removal; Installer holds a shared lock on
    // this folder while it copies from it. Without the lock nothing is removed, and either failure
    // is only logged.
    UpdateFolderLock lock;
    QString reason;
    if (!lock.takeForRemoval(folder, &reason))
        logger_.warning("update folder kept, ", reason.toStdString());
    else if (!TreeRemoval::remove(folder, &reason))
        logger_.warning("update folder not removed, ", reason.toStdString(), ": ", folder.toStdString());
}

void Manager::setState(State state)
{
    // An unchanged state emits nothing. The member is set before the signal, so slots calling
    // state() read the new value.
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

} // namespace SoftwareUpdate

#include "softwareupdate/Installer.h"

#include "base/CaughtException.h"

#include "softwareupdate/Manager.h"
#include "softwareupdate/ProgramVersion.h"
#include "softwareupdate/RollbackCopy.h"
#include "softwareupdate/TreeRemoval.h"
#include "softwareupdate/UninstallRecord.h"

#include "base/Process.h"
#include "base/TestHook.h"
#include "base/Version.h"
#include "feedback/Analytics.h"
#include "platform/PlatformServices.h"
#include "platform/ProgramLocation.h"
#include "platform/UninstallRecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace SoftwareUpdate {

// Shared by the installer and its copy task: the task never reaches the
// installer itself, only this.
struct Installer::CopyState {
    std::mutex mutex;
    std::condition_variable changed;
    bool alive = true;
    // The installation was left as it is: it is not older than the update.
    std::atomic<bool> refused{false};
};

namespace {

const QString failedPrefix = QStringLiteral("SoftwareUpdate::Installer: ");

void sendEvent(const QString& action, const QString& label, bool async)
{
    Feedback::Analytics::addEvent(QStringLiteral("Update"), action, label, boost::none, QVariantMap(), async);
}

Base::TestHook<> copyStep;

// The entry of the update folder that holds the source (the unpacked update
// the manager staged), or empty when the source is not inside it.
QString stagedEntry(const QString& source, const QString& updateFolder)
{
    if (updateFolder.isEmpty())
        return QString();
    const QString folder = QFileInfo(updateFolder).canonicalFilePath();
    const QString from = QFileInfo(source).canonicalFilePath();
    if (folder.isEmpty() || from.isEmpty() || !from.startsWith(folder + QLatin1Char('/')))
        return QString();
    return folder + QLatin1Char('/') + from.mid(folder.size() + 1).section(QLatin1Char('/'), 0, 0);
}

// The version the update would replace: the one the program in the
// installation folder carries, else the record's when the record is of that
// folder. Nothing is installed over a version that cannot be read; with no
// version at all, the installation is taken for an older release. One line
// says why whenever the update is not installed or the version is not known.
bool replacesOlder(const Platform::UninstallRecordStore& store, const QString& upgradeCode, const QString& appName,
    const QString& version, const QString& destination, const QString& programFileName,
    Base::Logger<SoftwareUpdateChannel, Installer>& logger)
{
    const auto refuse = [&](const QString& reason) {
        logger.error(QStringLiteral("not installed over version %1: the installed version cannot be read: %2")
                         .arg(version, reason)
                         .toStdString());
        return false;
    };
    const auto compare = [&](const QString& installed) {
        if (Base::Version::isLess(installed, version))
            return true;
        logger.warning(QStringLiteral("not installed: version %1 is not newer than the installed version %2")
                           .arg(version, installed)
                           .toStdString());
        return false;
    };
    const QFileInfo folder(destination);
    const QString resolved = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath()
                                                                  : folder.canonicalFilePath();
    const ProgramVersion::Result program = ProgramVersion::read(QDir(resolved).filePath(programFileName));
    switch (program.state) {
    case ProgramVersion::Result::Found:
        return compare(program.version);
    case ProgramVersion::Result::Unknown:
        return refuse(program.reason);
    case ProgramVersion::Result::Absent:
        break;
    }
    const UninstallRecord::InstalledVersion installed = UninstallRecord::installedVersion(store, upgradeCode, appName);
    switch (installed.state) {
    case UninstallRecord::InstalledVersion::Unknown:
        return refuse(installed.reason);
    case UninstallRecord::InstalledVersion::Recorded:
        if (UninstallRecord::namesFolder(installed.location, destination))
            return compare(installed.version);
        logger.warning(QStringLiteral("the installed version is not known: %1, and the uninstall record is of %2; "
                                      "installing over it")
                           .arg(program.reason, installed.location.isEmpty() ? QStringLiteral("no folder")
                                                                             : installed.location)
                           .toStdString());
        return true;
    case UninstallRecord::InstalledVersion::NotRegistered:
        break;
    }
    logger.warning(QStringLiteral("the installed version is not known: %1, and nothing is registered; installing "
                                  "over it")
                       .arg(program.reason)
                       .toStdString());
    return true;
}

} // namespace

void Installer::setCopyStepForTesting(std::function<void()> step)
{
    copyStep.set(std::move(step));
}

Installer::Installer(QSharedPointer<Parameters> parameters, QString upgradeCode, QObject* parent)
    : QObject(parent)
    , parameters_(std::move(parameters))
    , upgradeCode_(std::move(upgradeCode))
    , copyState_(std::make_shared<CopyState>())
{
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Installer::applicationAboutToQuit);
}

Installer::~Installer()
{
    {
        std::lock_guard<std::mutex> lock(copyState_->mutex);
        copyState_->alive = false;
    }
    copyState_->changed.notify_all();
    copy_.waitForFinished();
    if (QCoreApplication* application = QCoreApplication::instance())
        disconnect(application, &QCoreApplication::aboutToQuit, this, &Installer::applicationAboutToQuit);
    if (shellBehavior_ == CallOnDestructor)
        relaunch();
}

void Installer::setSource(const QString& folder, const QString& programFileName)
{
    sourceFolder_ = folder;
    programFileName_ = programFileName;
}

QString Installer::sourceFolder() const
{
    return sourceFolder_.isEmpty() ? Platform::ProgramLocation::folderPath() : sourceFolder_;
}

QString Installer::programFileName() const
{
    return programFileName_.isEmpty() ? QFileInfo(Platform::ProgramLocation::filePath()).fileName()
                                      : programFileName_;
}

void Installer::install()
{
    logger_.info("install update requested");
    sendEvent(QStringLiteral("Started"), QString(), true);
    if (!parameters_ || !parameters_->isInstall()) {
        const QString text = QStringLiteral("no install parameter, quiting");
        logger_.error(text.toStdString());
        sendEvent(QStringLiteral("Failed"), failedPrefix + text, false);
        emit quitRequested();
        return;
    }
    emit started();
    // One form of the folder for the version check, the copy and the
    // relaunch: the cleaned absolute path the copy writes.
    const QString destination = QFileInfo(parameters_->installDirectory()).absoluteFilePath();
    const bool noLaunch = parameters_->isNoLaunch();
    const QString source = sourceFolder();
    const std::shared_ptr<CopyState> state = copyState_;
    Base::Logger<SoftwareUpdateChannel, Installer> logger = logger_;
    // A start of the program meanwhile keeps the update folder while this
    // copies from it.
    const QString staged = stagedEntry(source, Manager::updateFolder());
    QString lockError;
    if (!staged.isEmpty() && !updateFolderLock_.share(QFileInfo(staged).path(), &lockError))
        logger_.warning("the update folder cannot be locked: ", lockError.toStdString());
    // The store is read on the copy's thread; this thread leaves it alone
    // until the copy has finished.
    const Platform::UninstallRecordStore* store = &::Platform::PlatformServices::uninstallRecordStore();
    const QString upgradeCode = upgradeCode_;
    const QString appName = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    const QString program = programFileName();

    copy_ = QtConcurrent::run(QThreadPool::globalInstance(),
        [state, logger, source, destination, staged, store, upgradeCode, appName, version, program]() mutable {
        // Nothing thrown leaves the pool's thread: the copy fails.
        try {
            {
                // The process that started this one is quitting meanwhile.
                std::unique_lock<std::mutex> lock(state->mutex);
                state->changed.wait_for(lock, std::chrono::seconds(2), [&state] { return !state->alive; });
                if (!state->alive)
                    return CopyResult(false, CancelError);
            }
            // What is installed now, right before it is replaced: the user may
            // have installed a newer release since this update was staged.
            if (!replacesOlder(*store, upgradeCode, appName, version, destination, program, logger)) {
                QString reason;
                if (!staged.isEmpty() && !TreeRemoval::remove(staged, &reason))
                    logger.warning(
                        "the update could not be removed (", reason.toStdString(), "): ", staged.toStdString());
                state->refused = true;
                return CopyResult(false, CancelError);
            }
            logger.info("starting");
            const QString from = QFileInfo(source).absoluteFilePath();
            const QString to = QFileInfo(destination).absoluteFilePath();
            logger.info(QStringLiteral("copying from %1 to %2").arg(from, to).toStdString());
            QString error;
            if (!RollbackCopy::copy(from, to, &error, copyStep.get())) {
                logger.error("copy failed: ", error.toStdString());
                return CopyResult(false, CopyDirectoryError);
            }
            if (!error.isEmpty())
                logger.warning(error.toStdString());
            return CopyResult(true, CancelError);
        } catch (...) {
            // What the copy changed before it threw is put back, as after a kill.
            const std::string reason = Base::caughtException().toStdString();
            bool restored = false;
            try {
                restored = RollbackCopy::restoreInterrupted(QFileInfo(destination).absoluteFilePath());
            } catch (...) {
            }
            logger.error("copy failed: ", reason,
                restored ? ", the installation was restored" : "; restoring the installation failed");
            return CopyResult(false, CopyDirectoryError);
        }
    });
    auto* watcher = new QFutureWatcher<CopyResult>(this);
    connect(watcher, &QFutureWatcher<CopyResult>::finished, this, [this, watcher, destination, noLaunch] {
        const CopyResult result = watcher->future().result();
        watcher->deleteLater();
        onCopyFinished(result, destination, noLaunch);
    });
    watcher->setFuture(copy_);
}

void Installer::onCopyFinished(const CopyResult& result, const QString& destination, bool noLaunch)
{
    updateFolderLock_.release();
    if (!result.first) {
        // A relaunch asked for brings back the program as it is installed.
        if (copyState_->refused && !noLaunch)
            setRelaunch(destination, QStringList());
        fail(result.second);
        return;
    }
    logger_.info("completed");
    UninstallRecord::update(::Platform::PlatformServices::uninstallRecordStore(), upgradeCode_,
        QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
        QFileInfo(destination).absoluteFilePath(), logger_);
    sendEvent(QStringLiteral("Completed"), QString(), false);
    emit completed();
    if (!noLaunch)
        setRelaunch(destination, QStringList { QStringLiteral("--suupdated=true") });
    emit quitRequested();
}

void Installer::setRelaunch(const QString& destination, const QStringList& arguments)
{
    relaunchProgram_ = QDir(destination).absoluteFilePath(programFileName());
    relaunchArguments_ = arguments;
    shellCommand_ = QStringLiteral("\"%1\"").arg(relaunchProgram_);
    shellArguments_ = arguments.isEmpty() ? QString() : QStringLiteral("--suupdated=\"true\"");
    logger_.info(QStringLiteral("shell command init: path %1, absoluteFilePath %2")
                     .arg(destination, relaunchProgram_)
                     .toStdString());
    logger_.info(QStringLiteral("shell command: %1").arg(
        shellArguments_.isEmpty() ? shellCommand_ : shellCommand_ + QLatin1Char(' ') + shellArguments_).toStdString());
}

void Installer::fail(Error error)
{
    const QString text = QStringLiteral("failed, code: %1").arg(static_cast<int>(error));
    logger_.error(text.toStdString());
    sendEvent(QStringLiteral("Failed"), failedPrefix + text, false);
    emit failed(error);
    emit quitRequested();
}

void Installer::applicationAboutToQuit()
{
    if (shellBehavior_ == CallOnQuit)
        relaunch();
}

void Installer::relaunch()
{
    if (shellCommand_.isEmpty())
        return;
    shellCommand_.clear();
    shellArguments_.clear();
    // A detached start with the user's own rights.
    if (!Base::Process::execute(relaunchProgram_, relaunchArguments_, Base::Process::Unelevated, false)) {
        logger_.error(QStringLiteral("failed, code: %1").arg(static_cast<int>(ShellError)).toStdString());
        emit failed(ShellError);
    }
}

} // namespace SoftwareUpdate

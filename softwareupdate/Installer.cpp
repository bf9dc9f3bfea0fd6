#include "softwareupdate/Installer.h"

#include "base/CaughtException.h"

#include "softwareupdate/RollbackCopy.h"
#include "softwareupdate/UninstallRecord.h"

#include "base/Process.h"
#include "base/TestHook.h"
#include "feedback/Analytics.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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
};

namespace {

const QString failedPrefix = QStringLiteral("SoftwareUpdate::Installer: ");

void sendEvent(const QString& action, const QString& label, bool async)
{
    Feedback::Analytics::addEvent(QStringLiteral("Update"), action, label, boost::none, QVariantMap(), async);
}

Base::TestHook<> copyStep;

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
    return sourceFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : sourceFolder_;
}

QString Installer::programFileName() const
{
    return programFileName_.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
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
    const QString destination = parameters_->installDirectory();
    const bool noLaunch = parameters_->isNoLaunch();
    const QString source = sourceFolder();
    const std::shared_ptr<CopyState> state = copyState_;
    Base::Logger<SoftwareUpdateChannel, Installer> logger = logger_;

    copy_ = QtConcurrent::run(QThreadPool::globalInstance(), [state, logger, source, destination]() mutable {
        // Nothing thrown leaves the pool's thread: the copy fails.
        try {
            {
                // The process that started this one is quitting meanwhile.
                std::unique_lock<std::mutex> lock(state->mutex);
                state->changed.wait_for(lock, std::chrono::seconds(2), [&state] { return !state->alive; });
                if (!state->alive)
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
    if (!result.first) {
        fail(result.second);
        return;
    }
    logger_.info("completed");
    UninstallRecord::update(::Platform::PlatformServices::uninstallRecordStore(), upgradeCode_,
        QCoreApplication::applicationName(), QCoreApplication::applicationVersion(), logger_);
    sendEvent(QStringLiteral("Completed"), QString(), false);
    emit completed();
    if (!noLaunch) {
        relaunchProgram_ = QDir(destination).absoluteFilePath(programFileName());
        relaunchArguments_ = QStringList { QStringLiteral("--suupdated=true") };
        shellCommand_ = QStringLiteral("\"%1\"").arg(relaunchProgram_);
        shellArguments_ = QStringLiteral("--suupdated=\"true\"");
        logger_.info(QStringLiteral("shell command init: path %1, absoluteFilePath %2")
                         .arg(destination, relaunchProgram_)
                         .toStdString());
        logger_.info(QStringLiteral("shell command: %1 %2").arg(shellCommand_, shellArguments_).toStdString());
    }
    emit quitRequested();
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

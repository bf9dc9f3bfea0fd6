#include "softwareupdate/Manager.h"

#include "softwareupdate/AppcastReader.h"
#include "softwareupdate/DecompressDelegates.h"
#include "softwareupdate/DecompressEvent.h"

#include "base/FileSystem.h"
#include "base/Platform.h"
#include "base/Process.h"
#include "base/Version.h"
#include "feedback/Analytics.h"
#include "gui/SystemNotificationCenter.h"

#include "lumora/FileStream.h"
#include "lumora/Md5HashOutputStream.h"
#include "lumora/archive/LzmaExtract.h"
#include "lumora/archive/Unzip.h"

#include "lumora/http/HttpDownloaderMulti.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace SoftwareUpdate {

namespace {

const char* const autoUpdateKey = "SoftwareUpdate/autoUpdate";
const char* const skipVersionKey = "SoftwareUpdate/skipVersion";

bool isLoopbackHost(const QString& host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
        || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

QString httpErrorText(const lumora::http::HttpSimpleResponse& response)
{
    if (response.httpError && *response.httpError)
        return QString::fromStdString(response.httpError->message());
    return QStringLiteral("Undefined");
}

void sendEvent(const QString& action, const QString& label)
{
    Feedback::Analytics::addEvent(QStringLiteral("Update"), action, label, boost::none, QVariantMap(), true);
}

// Only https, or plain http to this machine: the archive's address and every
// address a redirect leads to.
bool isDownloadAddressAllowed(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

// The address rule for each redirect target; a refusal is remembered in
// refused for the reply.
lumora::http::RedirectCheck redirectRule(std::shared_ptr<std::atomic_bool> refused)
{
    return [refused](const std::string& target) {
        if (isDownloadAddressAllowed(QString::fromStdString(target)))
            return true;
        refused->store(true);
        return false;
    };
}

QString toHex(const std::vector<std::uint8_t>& digest)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())).toHex());
}

// Runs fn on the application's thread, if there still is an application.
template <class Fn>
void postToMain(Fn&& fn)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::forward<Fn>(fn), Qt::QueuedConnection);
}

} // namespace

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
    , installDirectory_(QCoreApplication::applicationDirPath())
{
    logger_.info(QStringLiteral("appId=%1, appName=%2, appVersion=%3, appCast=%4")
                     .arg(appId_, appName_, appVersion_, appcastUrl_)
                     .toStdString());
    autoUpdateEnabled_ = QSettings().value(QLatin1String(autoUpdateKey), false).toBool();
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Manager::applicationAboutToQuit);
    reset();
}

Manager::~Manager()
{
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
    QSettings().setValue(QLatin1String(autoUpdateKey), enabled);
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

void Manager::setInstallDirectory(const QString& directory)
{
    installDirectory_ = directory;
}

bool Manager::needsAdminRights() const
{
    const QByteArray probe = QFile::encodeName(QDir(installDirectory_).filePath(QStringLiteral("check.write")));
    // Created exclusively, never through a link; a probe an earlier run left
    // behind is removed and the probe made again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            return false;
        }
        if (errno != EEXIST || ::unlink(probe.constData()) != 0)
            return true;
    }
    return true;
}

QString Manager::updateFolder()
{
    const QString data = Base::FileSystem::location(QStandardPaths::AppDataLocation, true, false);
    return data.isEmpty() ? QString() : data + QStringLiteral("/SoftwareUpdate");
}

bool Manager::parseAppcast(const QByteArray& data, bool silent, bool beta, QString& errorText)
{
    AppcastReader::Options options;
    options.appVersion = appVersion_;
    options.platform = platform_;
    options.runPlatform = runPlatform_;
    options.skipVersion = QSettings().value(QLatin1String(skipVersionKey), QString()).toString();
    options.silent = silent;
    options.beta = beta;
    options.installsByHand = [this] { return needsAdminRights() && !Base::Process::isElevationAvailable(); };
    QString passError;
    if (AppcastReader::read(data, options, patch_, passError))
        return true;
    if (!passError.isEmpty()) {
        errorText = passError;
        const std::string line = "xml data:\n" + QString::fromUtf8(data).toStdString();
        if (passError == AppcastReader::noChannelText())
            logger_.info(line);
        else
            logger_.trace(line);
    }
    return false;
}

// A feed changed on the way could offer anything: only https, plain http to
// this machine, or a local file named at start.
bool Manager::isAppcastAddressAllowed() const
{
    const QUrl url(appcastUrl_);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("http"))
        return isLoopbackHost(url.host());
    return scheme == QLatin1String("file");
}

void Manager::check(bool silent)
{
    if (state_ != NoUpdateState && state_ != UpdateAvailableState)
        return;
    logger_.info("checking");
    cancelled_ = false;
    setState(CheckingState);
    if (!silent)
        emit checkStarted();

    if (!pool_ || !isAppcastAddressAllowed()) {
        refuseAppcastAddress(silent);
        return;
    }
    lumora::http::HttpSimpleRequest request;
    request.url = appcastUrl_.toStdString();
    const auto redirectRefused = std::make_shared<std::atomic_bool>(false);
    request.redirectCheck = redirectRule(redirectRefused);
    // The reply comes on the pool's thread: the manager is tested only on
    // its own thread, where the reply is handed over.
    QPointer<Manager> manager(this);
    pool_->request(request, true, [manager, silent, redirectRefused](lumora::http::HttpSimpleResponse&& response) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [manager, silent, refused = redirectRefused->load(), response = std::move(response)] {
                if (manager)
                    manager->onCheckReply(silent, refused, response);
            },
            Qt::QueuedConnection);
    });
}

void Manager::refuseAppcastAddress(bool silent)
{
    logger_.error("check failed, unsupported appcast address");
    if (silent)
        reset();
    else
        fail(NetworkError, QStringLiteral("unsupported appcast address"));
}

void Manager::onCheckReply(bool silent, bool redirectRefused, const lumora::http::HttpSimpleResponse& response)
{
    if (state_ != CheckingState)
        return;
    if (cancelled_) {
        logger_.error("check cancelled");
        fail(CancelError, QString());
        return;
    }
    if (redirectRefused) {
        refuseAppcastAddress(silent);
        return;
    }
    if (!response.error) {
        onAppcast(silent, QByteArray::fromStdString(response.body));
        return;
    }
    const QString httpError = httpErrorText(response);
    logger_.error(QStringLiteral("check failed, error code: %1, http error code: %2")
                      .arg(QString::fromStdString(response.error.message()), httpError)
                      .toStdString());
    if (silent)
        reset();
    else
        fail(NetworkError, QStringLiteral("code %1, http code %2").arg(response.error.value()).arg(httpError));
}

void Manager::onAppcast(bool silent, const QByteArray& data)
{
    logger_.info("parsing");
    QString errorText;
    bool found = false;
    if (data.size() > maxAppcastSize) {
        logger_.error("appcast too large: ", data.size(), " bytes");
        errorText = AppcastReader::notXmlText();
    } else {
        found = parseAppcast(data, silent, false, errorText);
        if (!found && betaAccessEnabled_)
            found = parseAppcast(data, silent, true, errorText);
    }

    if (!errorText.isEmpty()) {
        // A timer's check that meets a broken feed stays quiet, as on a
        // network failure.
        if (silent) {
            logger_.error("check failed, ", errorText.toStdString());
            reset();
        } else {
            fail(ParseError, errorText);
        }
        return;
    }
    if (!found) {
        logger_.info("no update available");
        setState(NoUpdateState);
        if (!silent)
            emit updateNotAvailable();
        return;
    }
    logger_.info("update available");
    setState(UpdateAvailableState);
    if (silent && autoUpdateAvailable_ && autoUpdateEnabled_ && !patch_.manual) {
        logger_.info("silent download requested");
        startDownload(true);
    } else {
        emit updateAvailable(patch_);
    }
}

void Manager::skip()
{
    if (state_ != UpdateAvailableState || patch_.version.isEmpty())
        return;
    logger_.info("skipping");
    QSettings().setValue(QLatin1String(skipVersionKey), patch_.version);
    reset();
}

void Manager::later()
{
    if (state_ != UpdateAvailableState)
        return;
    logger_.info("later selected");
    QSettings().setValue(QLatin1String(skipVersionKey), QString());
}

QString Manager::requestedLabel() const
{
    return QStringLiteral("From %1 to %2").arg(QCoreApplication::applicationVersion(), patch_.version);
}

void Manager::download()
{
    sendEvent(QStringLiteral("Requested"), requestedLabel());
    startDownload(false);
}

void Manager::startDownload(bool silent)
{
    if (state_ != UpdateAvailableState)
        return;
    if (patch_.autoUrl.isEmpty()) {
        fail(AutoUrlError, QString());
        return;
    }
    if (!isDownloadAddressAllowed(patch_.autoUrl)) {
        fail(AutoUrlError, QStringLiteral("unsupported download address"));
        return;
    }
    logger_.info("downloading");
    silentUpdate_ = silent;
    setState(DownloadingState);

    const QString folder = updateFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        fail(FileSystemError, QStringLiteral("can't create directory"));
        return;
    }
    archivePath_ = Base::FileSystem::generateUniqueFilePath(folder, QString(), QString(), QStringList());
    logger_.info("update path ", archivePath_.toStdString());

    auto hashStream = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create(archivePath_.toStdString(), 0));
    const quint64 id = ++downloadId_;
    QPointer<Manager> manager(this);
    const QString expected = patch_.hash.trimmed();
    const bool hashRequired = !patch_.manual;
    const auto redirectRefused = std::make_shared<std::atomic_bool>(false);

    // Both callbacks run on the HTTP thread: they never touch the manager
    // there, the guarded pointer is tested on the main thread.
    auto onEvent = [manager, id, hashStream, expected, hashRequired, silent, redirectRefused](
                       lumora::http::HttpDownloaderMulti::Event event) {
        if (event == lumora::http::HttpDownloaderMulti::Download || event == lumora::http::HttpDownloaderMulti::Pause)
            return;
        hashStream->close();
        QString hashError;
        if (event == lumora::http::HttpDownloaderMulti::Finish) {
            Base::Logger<SoftwareUpdateChannel, Manager> logger;
            const QString digest = toHex(hashStream->hash());
            logger.info("downloaded hash ", digest.toStdString());
            if (expected.isEmpty())
                logger.info("no expected hash");
            else
                logger.info("expected hash ", expected.toStdString());
            // MD5 from the same feed guards the archive's integrity.
            if (expected.isEmpty()) {
                if (hashRequired)
                    hashError = QStringLiteral("archive hash missing");
            } else if (expected.compare(digest, Qt::CaseInsensitive) != 0) {
                hashError = QStringLiteral("archive hash mismatch");
            }
        }
        const int code = static_cast<int>(event);
        postToMain([manager, id, code, silent, hashError, refused = redirectRefused->load()] {
            if (manager)
                manager->onDownloadEvent(id, code, silent, hashError, refused);
        });
    };
    auto onProgress = [manager, id](std::uint64_t position, std::uint64_t size) {
        const qlonglong received = static_cast<qlonglong>(position);
        const qlonglong total = size == lumora::http::HttpDownloaderMulti::openEnd ? -1 : static_cast<qlonglong>(size);
        postToMain([manager, id, received, total] {
            if (manager && manager->downloadId_ == id && !manager->cancelled_)
                emit manager->downloadProgress(received, total);
        });
    };
    downloader_ = lumora::http::HttpDownloaderMulti::create(context_, patch_.autoUrl.toStdString(),
        lumora::http::CookieMap(), lumora::http::HeaderList(), hashStream, onEvent, onProgress, 0,
        lumora::http::HttpDownloaderMulti::openEnd, redirectRule(redirectRefused));
}

void Manager::onDownloadEvent(quint64 download, int event, bool silent, const QString& hashError, bool redirectRefused)
{
    if (download != downloadId_ || state_ != DownloadingState)
        return;
    downloader_.reset();
    if (redirectRefused && event != lumora::http::HttpDownloaderMulti::Cancel) {
        fail(AutoUrlError, QStringLiteral("unsupported download address"));
        return;
    }
    switch (event) {
    case lumora::http::HttpDownloaderMulti::Finish:
        if (!hashError.isEmpty()) {
            fail(DecompressError, hashError);
            return;
        }
        emit downloadCompleted();
        if (download != downloadId_ || state_ != DownloadingState)
            return;
        startExtraction(silent);
        break;
    case lumora::http::HttpDownloaderMulti::ErrorDownload:
        logger_.error("download failed, error code: unknown");
        fail(NetworkError, QStringLiteral("code %1").arg(QStringLiteral("unknown")));
        break;
    case lumora::http::HttpDownloaderMulti::ErrorFile:
        fail(FileSystemError, QStringLiteral("can't create patch file"));
        break;
    case lumora::http::HttpDownloaderMulti::Cancel:
        logger_.error("download cancelled");
        fail(CancelError, QString());
        break;
    default:
        logger_.error("download failed, unknown event");
        fail(NetworkError, QStringLiteral("unknown event received"));
        break;
    }
}

void Manager::startExtraction(bool silent)
{
    logger_.info("extracting");
    if (needsAdminRights() && !Base::Process::isElevationAvailable()) {
        fail(NoAdminRightsError, QString());
        return;
    }
    setState(ExtractingState);
    const QFileInfo archive(archivePath_);
    const QString target
        = Base::FileSystem::generateUniqueFilePath(archive.absolutePath(), QString(), QString(), QStringList());
    logger_.info("decompressDirectory: ", target.toStdString());
    if (!QDir().mkdir(target)) {
        fail(FileSystemError, QStringLiteral("can't create output directory"));
        return;
    }

    const quint64 id = ++extractionId_;
    const QString compression = patch_.compression;
    const std::string archiveUtf8 = archive.absoluteFilePath().toStdString();
    const std::string targetUtf8 = target.toStdString();
    // The manager waits for this task before the folder or the manager goes.
    QObject* receiver = this;
    const std::atomic_bool* cancelled = &cancelled_;
    const bool lzma = compression == QLatin1String("lzma");
    extraction_ = QtConcurrent::run(QThreadPool::globalInstance(), [receiver, cancelled, archiveUtf8, targetUtf8, lzma, silent] {
        if (lzma) {
            LzmaDecompressDelegate delegate(receiver, cancelled, silent);
            return lumora::lzmacxx::extract(delegate, archiveUtf8, targetUtf8);
        }
        ZipDecompressDelegate delegate(receiver, cancelled, silent);
        return lumora::minizipcxx::unzip(delegate, archiveUtf8, targetUtf8);
    });
    auto* watcher = new QFutureWatcher<int>(this);
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher, id, target, compression, silent] {
        const int result = watcher->future().result();
        watcher->deleteLater();
        onExtractionFinished(id, result, target, compression, silent);
    });
    watcher->setFuture(extraction_);
}

void Manager::waitForExtraction()
{
    extraction_.waitForFinished();
}

void Manager::customEvent(QEvent* event)
{
    if (event->type() != DecompressEvent::eventType)
        return;
    if (state_ != ExtractingState)
        return;
    const auto* decompress = static_cast<DecompressEvent*>(event);
    if (decompress->isProgress)
        emit extractProgress(decompress->value);
    else
        fail(DecompressError, decompress->text);
}

void Manager::onExtractionFinished(
    quint64 extraction, int result, const QString& target, const QString& compression, bool silent)
{
    // A failure already reported (a message, a reset) ended this extraction.
    if (extraction != extractionId_ || state_ != ExtractingState)
        return;
    const bool lzma = compression == QLatin1String("lzma");
    if (result != 0) {
        if (result == (lzma ? 1 : 5))
            fail(CancelError, QString());
        else
            fail(DecompressError, (lzma ? QStringLiteral("lzma code %1") : QStringLiteral("zip code %1")).arg(result));
        return;
    }
    logger_.info("extract completed");
    extractedFolder_ = target;
    setState(ReadyState);
    if (!silent)
        emit extractCompleted();
    else
        prepareInstall(target, true);
}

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
    setState(InstallingState);
    installShellCommand(directory, silent);
    if (silent && !installProgram_.isEmpty())
        emit readyToInstall(tr("Ready to update to version %1").arg(Base::Version::minimize(patch_.version)),
            tr("Restart the application to install the update."), tr("Restart Now"));
}

void Manager::cancel()
{
    cancelled_.exchange(true);
    if (downloader_) {
        downloader_->cancel();
        // The released downloader reports nothing more: its cancel event is
        // delivered here.
        downloader_.reset();
        const quint64 id = downloadId_;
        QMetaObject::invokeMethod(
            this, [this, id] { onDownloadEvent(id, lumora::http::HttpDownloaderMulti::Cancel, false, QString(), false); },
            Qt::QueuedConnection);
    }
}

void Manager::installShellCommand(const QString& directory, bool silent)
{
    installProgram_.clear();
    installArguments_.clear();
    installProgramPath_.clear();
    installArgumentList_.clear();
    const QString folder = directory.isEmpty() ? extractedFolder_ : directory;
    if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(appId_))) {
        installProgramPath_ = QDir(QDir(folder).absoluteFilePath(appId_)).absoluteFilePath(appId_);
        installProgram_ = QStringLiteral("\"%1\"").arg(installProgramPath_);
        const QString installFolder = QDir(installDirectory_).absolutePath();
        installArguments_ = QStringLiteral("--suinstall=\"%1\" ").arg(installFolder);
        installArgumentList_ << QStringLiteral("--suinstall=") + installFolder;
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
    if (!silent)
        emit quitRequested();
}

void Manager::applicationAboutToQuit()
{
    if (shellBehavior_ == CallOnQuit)
        runShellStep();
}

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
    installProgram_.clear();
    const Base::Process::Mode mode = needsAdminRights() ? Base::Process::Elevated : Base::Process::Normal;
    if (!Base::Process::execute(program, arguments, mode, false))
        fail(ShellError, QString());
}

void Manager::fail(Error error, const QString& description)
{
    const QString text = QStringLiteral("failed, error: %1, description: %2").arg(static_cast<int>(error)).arg(description);
    logger_.error(text.toStdString());
    sendEvent(QStringLiteral("Failed"), QStringLiteral("SoftwareUpdate::Manager: ") + text);
    reset();
    emit updateFailed(error, description);
}

void Manager::reset()
{
    cancel();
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
    setState(NoUpdateState);
    const QString folder = updateFolder();
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

void Manager::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

} // namespace SoftwareUpdate

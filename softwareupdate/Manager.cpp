#include "softwareupdate/Manager.h"

#include "softwareupdate/AppcastReader.h"

#include "base/FileSystem.h"
#include "base/Platform.h"
#include "base/Process.h"
#include "feedback/Analytics.h"

#include "lumora/http/HttpDownloaderMulti.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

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
        logger_.error("check failed, unsupported appcast address");
        if (silent)
            reset();
        else
            fail(NetworkError, QStringLiteral("unsupported appcast address"));
        return;
    }
    lumora::http::HttpSimpleRequest request;
    request.url = appcastUrl_.toStdString();
    // The reply comes on the pool's thread: the manager is tested only on
    // its own thread, where the reply is handed over.
    QPointer<Manager> manager(this);
    pool_->request(request, true, [manager, silent](lumora::http::HttpSimpleResponse&& response) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [manager, silent, response = std::move(response)] {
                if (manager)
                    manager->onCheckReply(silent, response);
            },
            Qt::QueuedConnection);
    });
}

void Manager::onCheckReply(bool silent, const lumora::http::HttpSimpleResponse& response)
{
    if (state_ != CheckingState)
        return;
    if (cancelled_) {
        logger_.error("check cancelled");
        fail(CancelError, QString());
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
    bool found = parseAppcast(data, silent, false, errorText);
    if (!found && betaAccessEnabled_)
        found = parseAppcast(data, silent, true, errorText);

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
    if (silent && autoUpdateAvailable_ && autoUpdateEnabled_ && !patch_.manual)
        logger_.info("silent download requested");
    else
        emit updateAvailable(patch_);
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

void Manager::download()
{
    logger_.info("download requested");
}

void Manager::install()
{
    logger_.info("install requested");
}

void Manager::cancel()
{
    cancelled_.exchange(true);
    if (downloader_) {
        downloader_->cancel();
        downloader_.reset();
    }
}

void Manager::installShellCommand(const QString& directory, bool silent)
{
    logger_.info("install shell command requested, directory = '", directory.toStdString(), "', silent = ",
        silent ? "true" : "false");
    installShellCommandRequests_.append(qMakePair(directory, silent));
}

void Manager::applicationAboutToQuit()
{
    if (shellBehavior_ == CallOnQuit)
        runShellStep();
}

void Manager::runShellStep()
{
    if (state_ == InstallingState && autoUpdateAvailable_ && autoUpdateEnabled_)
        sendEvent(QStringLiteral("Requested"),
            QStringLiteral("From %1 to %2").arg(QCoreApplication::applicationVersion(), patch_.version));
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
    patch_ = Patch();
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

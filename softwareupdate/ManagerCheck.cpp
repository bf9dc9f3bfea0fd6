// The update manager: the appcast check.

#include "softwareupdate/Manager.h"

#include "softwareupdate/AppcastReader.h"
#include "softwareupdate/ManagerRules.h"

#include "base/Process.h"
#include "base/StoredSettings.h"

#include "lumora/Uri.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"
#include "lumora/http/HttpUtils.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>

namespace SoftwareUpdate {

using namespace ManagerRules;

namespace {

// The version the user skipped, empty for none: one skipped in this run, or
// the stored one. None when the settings cannot be read or the stored value
// holds no single text (a list of several).
std::optional<QString> skippedVersion()
{
    const Base::StoredSettings settings;
    const QString key = QLatin1String(skipVersionKey);
    if (!settings.readable() && !settings.hasPreference(key))
        return std::nullopt;
    return Base::StoredSettings::text(settings.preference(key, QString()));
}

} // namespace

bool Manager::parseAppcast(
    const QByteArray& data, bool silent, bool beta, const QString& skipVersion, QString& errorText)
{
    AppcastReader::Options options;
    options.appVersion = appVersion_;
    options.platform = platform_;
    options.runPlatform = runPlatform_;
    options.skipVersion = skipVersion;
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
    // Read as the HTTP client reads the text it is handed.
    const std::string address = appcastUrl_.toStdString();
    const auto parts = lumora::uri::parse(address);
    if (!parts)
        return false;
    return lumora::uri::hasScheme(*parts, "file") || DownloadRules::isWebAddressAllowed(*parts);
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
    const QString errorText = QString::fromStdString(response.error.message());
    QString description;
    // A proxy's refusal of the tunnel is its own answer, not the site's. The
    // description, which analytics and support mail carry, leaves out the
    // proxy's address.
    if (const auto refusal = lumora::http::ProxyRefusal(response)) {
        const QString answer = QString::fromStdString(refusal->message());
        logger_.error(QStringLiteral("check failed, error code: %1, proxy %2 refused the tunnel: %3")
                          .arg(errorText, QString::fromStdString(response.proxy), answer)
                          .toStdString());
        description = QStringLiteral("code %1, proxy code %2").arg(response.error.value()).arg(answer);
    } else {
        const QString httpError = httpErrorText(response);
        logger_.error(
            QStringLiteral("check failed, error code: %1, http error code: %2").arg(errorText, httpError).toStdString());
        description = QStringLiteral("code %1, http code %2").arg(response.error.value()).arg(httpError);
    }
    if (silent)
        reset();
    else
        fail(NetworkError, description);
}

void Manager::onAppcast(bool silent, const QByteArray& data)
{
    logger_.info("parsing");
    // Silent checks pass the skipped version over: where it cannot be read,
    // they offer nothing, which could be that version.
    const std::optional<QString> skipVersion = skippedVersion();
    if (silent && !skipVersion) {
        logger_.warning("silent check offers no update: the skipped version cannot be read from the settings");
        setState(NoUpdateState);
        return;
    }
    QString errorText;
    bool found = false;
    if (data.size() > maxAppcastSize) {
        logger_.error("appcast too large: ", data.size(), " bytes");
        errorText = AppcastReader::notXmlText();
    } else {
        found = parseAppcast(data, silent, false, skipVersion.value_or(QString()), errorText);
        if (!found && betaAccessEnabled_)
            found = parseAppcast(data, silent, true, skipVersion.value_or(QString()), errorText);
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

} // namespace SoftwareUpdate

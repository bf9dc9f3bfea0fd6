/*
 * Keeps one process-wide service that reports events to a statistics server. Creation builds the
 * URL with the shared query and reads the stored switch; an event then has to pass the switch and
 * a check for a sender before its own parameters go out, without waiting for the answer. Failures
 * are logged and not retried here. initialize has to come before instance.
 */
#include "recommendation/RecommendationService.h"

#include "recommendation/StatisticsHost.h"

#include "base/Platform.h"
#include "base/StoredSettings.h"
#include "feedback/Analytics.h"

#include "lumora/http/HttpSimpleResponse.h"
#include "lumora/http/HttpUtils.h"

#include <stdexcept>

namespace Recommendation {

namespace {

const QString enabledKey = QStringLiteral("Settings/recoStatSendingEnabled");

// Function-local, so the owner is built at first use, whatever the order of static initialization.
std::unique_ptr<RecommendationService>& holder()
{
    static std::unique_ptr<RecommendationService> service;
    return service;
}

bool& initializedFlag()
{
    static bool initialized = false;
    return initialized;
}

} // namespace

RecommendationService::RecommendationService(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool,
    const QString& clientId, const QString& applicationName, const QString& applicationVersion)
{
    // An empty client id is one the settings could not give: events without
    // it would be unattributable, and the switch-off may be unreadable too.
    if (pool && !clientId.isEmpty()) {
        // Without a sender the service still exists and keeps its switch; sendEvent then returns
        // early.
        std::string url =
            buildServerUrl(clientId.toStdString(), applicationName.toStdString(), applicationVersion.toStdString());
        if (!url.empty())
            sender_ = std::make_unique<EventSender>(std::move(url), pool);
    }
    // Sent on a known yes or while the switch was never set: a switch-off
    // that cannot be read (hand-edited text, unreadable settings) stays off.
    const Base::StoredSettings settings;
    if (settings.hasPreference(enabledKey))
        enabled_ = settings.preferenceFlag(enabledKey, false);
    else
        enabled_ = settings.readable();
}

void RecommendationService::initialize(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool,
    const QString& clientId, const QString& applicationName, const QString& applicationVersion)
{
    auto& service = holder();
    // Later calls change nothing here: their pool, client id and names are ignored, even if the
    // first call had no pool.
    if (!service)
        service.reset(new RecommendationService(pool, clientId, applicationName, applicationVersion));
    initializedFlag() = true;
}

RecommendationService& RecommendationService::instance()
{
    if (!initializedFlag() || !holder())
        throw std::runtime_error("Cannot get instance of uninitialized Recommendation Service");
    return *holder();
}

std::string RecommendationService::buildServerUrl(
    const std::string& clientId, const std::string& applicationName, const std::string& applicationVersion)
{
    // A test hook taken as it stands: a base that holds "?" gets "/vdr" after its query.
    std::string base = qEnvironmentVariable("RECO_TEST_SERVER").toStdString();
    // An unset variable and one set to nothing both read as empty and fall back to the default
    // host.
    if (base.empty())
        base = std::string("http://") + StatisticsHost::host + ":8018";
    const Parameters parameters{{"cid", clientId}, {"an", applicationName}, {"av", applicationVersion},
        {"_platform", Base::Platform::buildPlatform().toStdString()}, {"_os_name", Base::Platform::os().toStdString()},
        {"_os_version", Base::Platform::version().toStdString()}};
    std::string url = base + "/vdr";
    // A base of h gives h/vdr? and the pairs, while h?x=1 gives h?x=1/vdr& and the pairs. Either
    // way a ? is present, so EventSender can append with &.
    url += url.find('?') != std::string::npos ? '&' : '?';
    return url + EventSender::encodePairs(parameters);
}

void RecommendationService::setEnabled(bool value)
{
    // An unchanged value causes neither a settings write nor an analytics update.
    if (enabled_.load() == value)
        return;
    enabled_ = value;
    Base::StoredSettings().setPreference(enabledKey, value);
    Feedback::Analytics::scheduleUserProperties({{QStringLiteral("recommendations-enabled"), value}});
}

void RecommendationService::sendEvent(const Event& event)
{
    if (!enabled_.load() || !sender_)
        return;
    // The callback keeps a bare this, so the service has to outlive the requests it starts.
    sender_->send(event.parameters(), [this](lumora::http::HttpSimpleResponse&& response) { onEventSent(response); });
}

void RecommendationService::onEventSent(const lumora::http::HttpSimpleResponse& response)
{
    if (lumora::http::IsHttpOk(response.error) && !response.httpError)
        return;
    logger_.warning("Recommendation service event sending failed. ", lumora::http::FormatRequestError(response));
}

} // namespace Recommendation

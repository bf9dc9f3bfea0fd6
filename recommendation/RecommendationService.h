#pragma once

#include "recommendation/Event.h"
#include "recommendation/EventSender.h"
#include "recommendation/RecommendationChannel.h"

#include "base/Logger.h"

#include <QString>

#include <atomic>
#include <memory>
#include <string>

namespace lumora::http {
class HttpRequestsPool;
struct HttpSimpleResponse;
} // namespace lumora::http

namespace Recommendation {

// Sends recommendation-statistics events to the maker's statistics server,
// unless the user switched it off ("Settings/recoStatSendingEnabled"). A
// stored value other than a boolean, or settings that cannot be read, count
// as off.
class RecommendationService {
public:
    // Creates the process-wide service on the first call; every call marks
    // it initialized. Without a pool or a client id it sends nothing.
    static void initialize(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool, const QString& clientId,
        const QString& applicationName, const QString& applicationVersion);
    // Throws std::runtime_error before initialize.
    static RecommendationService& instance();

    bool isEnabled() const { return enabled_.load(); }
    // Stores a changed value and schedules it as the analytics user property
    // "recommendations-enabled".
    void setEnabled(bool value);
    void sendEvent(const Event& event);
    void onEventSent(const lumora::http::HttpSimpleResponse& response);

    // The base ("RECO_TEST_SERVER" when set, else the statistics server) with
    // "/vdr" and the common query; empty for an empty base.
    static std::string buildServerUrl(
        const std::string& clientId, const std::string& applicationName, const std::string& applicationVersion);

    // The sender's URL; empty without a sender.
    std::string serverUrl() const { return sender_ ? sender_->serverUrl() : std::string(); }

private:
    RecommendationService(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool, const QString& clientId,
        const QString& applicationName, const QString& applicationVersion);

    std::unique_ptr<EventSender> sender_;
    Base::Logger<RecommendationChannel, RecommendationService> logger_;
    std::atomic<bool> enabled_{true};
};

} // namespace Recommendation

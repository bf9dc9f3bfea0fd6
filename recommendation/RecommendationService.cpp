#include "recommendation/RecommendationService.h"

#include "lumora/Logger.h"

namespace Recommendation {
namespace {

std::unique_ptr<RecommendationService>& holder()
{
    static std::unique_ptr<RecommendationService> service;
    return service;
}

lumora::logger_t<1>& logger()
{
    static lumora::logger_t<1> log("recommendation", "RecommendationService");
    return log;
}

} // namespace

void RecommendationService::initialize(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool,
    const QString& clientId, const QString& applicationName, const QString& applicationVersion)
{
    auto& service = holder();
    if (!service) {
        service.reset(new RecommendationService);
        service->pool_ = pool;
        service->clientId_ = clientId;
        service->applicationName_ = applicationName;
        service->applicationVersion_ = applicationVersion;
        service->initialized_ = true;
        logger().info("initialized for ", applicationName.toStdString(), " ", applicationVersion.toStdString());
    }
    ++service->initializeCalls_;
}

RecommendationService* RecommendationService::instance()
{
    return holder().get();
}

} // namespace Recommendation

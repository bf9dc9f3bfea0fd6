#pragma once

#include <QString>

#include <memory>

namespace lumora::http {
class HttpRequestsPool;
}

namespace Recommendation {

// The recommendation-statistics service. This form sends nothing: it keeps
// what it was initialized with and counts the calls.
class RecommendationService {
public:
    // Creates the process-wide service on the first call and marks it
    // initialized; later calls are counted and change nothing else.
    static void initialize(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool, const QString& clientId,
        const QString& applicationName, const QString& applicationVersion);
    // The service, or null before initialize.
    static RecommendationService* instance();

    bool isInitialized() const { return initialized_; }
    // The pool is held weakly: the service never keeps it past its owner.
    std::shared_ptr<lumora::http::HttpRequestsPool> pool() const { return pool_.lock(); }
    QString clientId() const { return clientId_; }
    QString applicationName() const { return applicationName_; }
    QString applicationVersion() const { return applicationVersion_; }
    int initializeCalls() const { return initializeCalls_; }

private:
    RecommendationService() = default;

    bool initialized_ = false;
    std::weak_ptr<lumora::http::HttpRequestsPool> pool_;
    QString clientId_;
    QString applicationName_;
    QString applicationVersion_;
    int initializeCalls_ = 0;
};

} // namespace Recommendation

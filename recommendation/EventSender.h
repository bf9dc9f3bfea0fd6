#pragma once

#include "recommendation/Event.h"

#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <functional>
#include <memory>
#include <string>

namespace lumora::http {
class HttpRequestsPool;
}

namespace Recommendation {

// Sends events as GET requests to the server URL (which already holds the
// common query) through the request pool.
class EventSender {
public:
    using Completion = std::function<void(lumora::http::HttpSimpleResponse&&)>;

    // The pool is held weakly: the service outlives the pool's owner.
    EventSender(std::string serverUrl, std::weak_ptr<lumora::http::HttpRequestsPool> pool);

    const std::string& serverUrl() const { return serverUrl_; }

    // The server URL followed by "&" and the encoded pairs.
    lumora::http::HttpSimpleRequest buildRequest(const Parameters& parameters) const;
    // operation_canceled when the pool is gone.
    lumora::http::HttpSimpleResponse sendSync(const Parameters& parameters) const;
    void send(const Parameters& parameters) const;
    void send(const Parameters& parameters, Completion completion) const;

    // "k=v&k=v" with keys and values percent-encoded.
    static std::string encodePairs(const Parameters& parameters);

private:
    std::string serverUrl_;
    std::weak_ptr<lumora::http::HttpRequestsPool> pool_;
};

} // namespace Recommendation

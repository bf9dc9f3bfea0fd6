#pragma once

#include "lumora/http/HttpApplicationContext.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace lumora::http {

// The pooled entry through which features run simple HTTP requests. This
// form only keeps the context and the size it was created with and records
// its creation and stop on the "http" channel; it performs no request.
class HttpRequestsPool : public std::enable_shared_from_this<HttpRequestsPool> {
public:
    // A pool always lives in a shared pointer; count is the number of
    // requests performed at the same time.
    static std::shared_ptr<HttpRequestsPool> create(const HttpApplicationContext& context, std::int64_t count);

    ~HttpRequestsPool();
    HttpRequestsPool(const HttpRequestsPool&) = delete;
    HttpRequestsPool& operator=(const HttpRequestsPool&) = delete;

    // Stops accepting requests; a second call returns at once.
    void stop();

    bool isStopped() const { return stopped_; }
    std::int64_t count() const { return count_; }
    const HttpApplicationContext& context() const { return context_; }

protected:
    HttpRequestsPool(const HttpApplicationContext& context, std::int64_t count);

private:
    const HttpApplicationContext& context_;
    std::int64_t count_;
    std::atomic<bool> stopped_{false};
};

} // namespace lumora::http

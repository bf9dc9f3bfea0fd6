#pragma once

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPerformerQueue.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <boost/function.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lumora::http {

// The entry through which features run simple HTTP requests: queued, at most
// a fixed number at a time, each on a fresh performer of the context's
// factory. Asynchronous callbacks run on the context's executor, synchronous
// ones on the calling thread. The context must outlive the pool.
class HttpRequestsPool : public std::enable_shared_from_this<HttpRequestsPool> {
public:
    using Callback = boost::function<void(HttpSimpleResponse&&)>;
    using Controller = HttpRequestsPerformerQueue::Controller;

    // A pool always lives in a shared pointer; count is the number of
    // requests performed at the same time.
    static std::shared_ptr<HttpRequestsPool> create(const HttpApplicationContext& context, std::int64_t count);

    // Stops as stop does; responses that arrive later are dropped.
    ~HttpRequestsPool();
    HttpRequestsPool(const HttpRequestsPool&) = delete;
    HttpRequestsPool& operator=(const HttpRequestsPool&) = delete;

    void request(const HttpSimpleRequest& request, bool async, Callback callback);
    // Queues the request; the callback runs on the queue's notification
    // thread, or at once when the pool has stopped (the Controller is then
    // empty).
    std::unique_ptr<Controller> perform(const HttpSimpleRequest& request, Callback callback);
    // Runs the request ahead of the queue and waits for it. Called from the
    // context's executor or from the queue's threads, where the wait would
    // never end, it answers resource_deadlock_would_occur at once.
    void performSync(const HttpSimpleRequest& request, Callback callback);
    // The callback posted to the context's executor while the pool lives;
    // dropped once the pool is gone.
    Callback wrapCallback(Callback callback);
    // Cancels every request and waits at most 5000 ms for their answers (on
    // the context's executor not at all); a request still unanswered then
    // gets operation_canceled. A second call returns at once.
    void stop();

    bool isStopped() const { return stopped_.load(); }

protected:
    HttpRequestsPool(const HttpApplicationContext& context, std::int64_t count);

private:
    class SyncWait;

    Callback deliveryWrapper(Callback callback);
    bool waitWouldNeverEnd() const;
    void forgetSyncWait(const std::shared_ptr<SyncWait>& wait);
    void cancelSyncWaits();

    const HttpApplicationContext& context_;
    HttpRequestsPerformerQueue queue_;
    std::atomic<bool> stopped_{false};
    std::mutex syncMutex_;
    std::vector<std::shared_ptr<SyncWait>> syncWaits_;
};

} // namespace lumora::http

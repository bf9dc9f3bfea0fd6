#pragma once

#include "lumora/ExecutionQueue.h"
#include "lumora/Logger.h"
#include "lumora/WaitableSet.h"
#include "lumora/http/HttpRequestsPerformerQueue.h"
#include "lumora/http/RequestPerformerEntity.h"

#include <boost/thread/shared_mutex.hpp>

#include <memory>

namespace lumora::http {

// Lock order: the state lock, then the set of outstanding ids, then a
// handling thread's task mutex.
class HttpRequestsPerformerQueue::Impl : public std::enable_shared_from_this<HttpRequestsPerformerQueue::Impl> {
public:
    using Queue = ExecutionQueue<RequestPerformerEntity, std::shared_ptr>;

    Impl(HttpRequestPerformFactory factory, std::int64_t maximum);
    ~Impl();

    std::unique_ptr<Controller> add(HttpSimpleRequest request, Callback callback, bool performFlag);
    void stop(boost::optional<std::chrono::milliseconds> timeout);
    bool isHandlingThread() const noexcept { return queue_->isHandlingThread(); }

private:
    ExecutionQueueNotifier makeNotifier(Callback callback);
    Queue::CreateFunction makeCreator(HttpSimpleRequest request, bool performFlag);
    std::shared_ptr<RequestPerformerEntity> createEntity(const ExecutionQueueNotifier& notifier,
                                                         const HttpSimpleRequest& request, bool performFlag);
    void answered(const ExecutionOperationResult& result);

    HttpRequestPerformFactory factory_;
    std::shared_ptr<Queue> queue_;
    WaitableSet outstanding_;
    bool running_ = true;
    boost::shared_mutex stateLock_;
    logger_t<0> logger_;
};

} // namespace lumora::http

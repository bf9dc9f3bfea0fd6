#pragma once

#include "lumora/ExecutionQueue.h"
#include "lumora/Logger.h"
#include "lumora/WaitableSet.h"
#include "lumora/http/HttpRequestsPerformerQueue.h"
#include "lumora/http/RequestPerformerEntity.h"

#include <boost/thread/shared_mutex.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace lumora::http {

// Lock order: the state lock, then the set of outstanding ids, then the
// completions' mutex, then a handling thread's task mutex.
class HttpRequestsPerformerQueue::Impl : public std::enable_shared_from_this<HttpRequestsPerformerQueue::Impl> {
public:
    using Queue = ExecutionQueue<RequestPerformerEntity, std::shared_ptr>;

    Impl(HttpRequestPerformFactory factory, std::int64_t maximum);
    ~Impl();

    std::unique_ptr<Controller> add(HttpSimpleRequest request, Callback callback, bool performFlag);
    void stop(boost::optional<std::chrono::milliseconds> timeout);
    bool isHandlingThread() const noexcept { return queue_->isHandlingThread(); }

private:
    // The callback of one request, called at most once: by the queue's
    // notice or, for what the queue left unanswered, by stop.
    struct Completion {
        explicit Completion(Callback callback) : callback(std::move(callback)) {}
        bool claim() { return !done.exchange(true); }
        Callback callback;
        std::atomic<bool> done{false};
    };

    ExecutionQueueNotifier makeNotifier(std::shared_ptr<Completion> completion);
    Queue::CreateFunction makeCreator(HttpSimpleRequest request, bool performFlag);
    std::shared_ptr<RequestPerformerEntity> createEntity(const ExecutionQueueNotifier& notifier,
                                                         const HttpSimpleRequest& request, bool performFlag);
    void answered(const ExecutionOperationResult& result);
    void cancelUnanswered();

    HttpRequestPerformFactory factory_;
    std::shared_ptr<Queue> queue_;
    WaitableSet outstanding_;
    std::mutex completionsMutex_;
    std::unordered_map<std::uint64_t, std::shared_ptr<Completion>> completions_;
    bool running_ = true;
    boost::shared_mutex stateLock_;
    logger_t<0> logger_;
};

} // namespace lumora::http

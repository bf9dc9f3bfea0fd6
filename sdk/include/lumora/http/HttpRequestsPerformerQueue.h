#pragma once

#include "lumora/http/HttpRequestPerform.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <boost/function.hpp>
#include <boost/optional.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace lumora::http {

// Runs simple requests with at most a given number active at once, each on a
// performer of its own. Every request is answered exactly once, on the
// queue's notification thread, except for a request added after stop, which
// is answered at once, and one still unanswered when stop has ended the
// queue's threads, which stop answers operation_canceled.
class HttpRequestsPerformerQueue {
public:
    using Callback = boost::function<void(HttpSimpleResponse&&)>;

    // The handle of one request; dropping it leaves the request running.
    class Controller {
    public:
        virtual ~Controller() = default;
        virtual void cancel() = 0;
        virtual void force() = 0;
    };

    class Impl;

    // maximum: the largest number of active requests, -1 for no limit.
    HttpRequestsPerformerQueue(HttpRequestPerformFactory factory, std::int64_t maximum);
    // Stops without a time-out when not stopped before.
    ~HttpRequestsPerformerQueue();
    HttpRequestsPerformerQueue(const HttpRequestsPerformerQueue&) = delete;
    HttpRequestsPerformerQueue& operator=(const HttpRequestsPerformerQueue&) = delete;

    // Empty when the queue has been stopped; the callback then has already
    // received operation_canceled on the calling thread.
    std::unique_ptr<Controller> add(HttpSimpleRequest request, Callback callback, bool interruptOnHeaders);
    // Cancels the outstanding requests, waits for their answers (at most
    // timeout when given) and ends the queue's threads. Never call it from
    // a callback.
    void stop(boost::optional<std::chrono::milliseconds> timeout = boost::none);
    // Whether the caller is one of the queue's own threads, on which waiting
    // for an answer of this queue would never end.
    bool isHandlingThread() const noexcept;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace lumora::http

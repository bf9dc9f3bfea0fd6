#pragma once

#include "lumora/Logger.h"
#include "lumora/StdInheritableEnableSharedFromThis.h"
#include "lumora/http/HttpApplicationContext.h"

#include <boost/asio/executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/exception_ptr.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <utility>

namespace lumora {

// Two threads that run all posted work one handler at a time, in posting order,
// under exception capture, plus an HTTP application context on the same threads.
// Posters and getters only try the lock shared and never wait for it; stop holds
// it exclusively while the threads drain. Create with std::make_shared; stop and
// release it from a thread that is not one of its own.
class AsyncContext : public std_inheritable_enable_shared_from_this<AsyncContext> {
public:
    explicit AsyncContext(std::function<void(boost::exception_ptr)> onException);
    virtual ~AsyncContext();

    AsyncContext(const AsyncContext&) = delete;
    AsyncContext& operator=(const AsyncContext&) = delete;

    // Queues the handler on the working executor; never runs it inside the call.
    // While a stop is in progress, or once stopped, the handler is logged and
    // destroyed unrun.
    template <class Handler>
    void post(Handler handler)
    {
        std::shared_lock<std::shared_mutex> lock(lock_, std::try_to_lock);
        if (!lock.owns_lock()) {
            logger_.logError("can't lock AsyncContext");
            return;
        }
        if (stopped_) {
            logger_.logError("can't post to a stopped AsyncContext");
            return;
        }
        boost::asio::post(workingExecutor_, std::move(handler));
    }

    // The getters throw std::runtime_error "AsyncContext: deadlock detected" while
    // a stop holds the lock; the HTTP ones throw "AsyncContext: stopped" after stop.
    boost::asio::executor getWorkingService() const;
    boost::asio::executor getHttpService() const;
    http::HttpApplicationContext& getHttpContext();

    bool isStopped() const;
    // True on one of the context's own threads.
    bool runsInThisThread() const;

    // Drains the queued work and joins both threads. Blocks until done.
    void stop();

private:
    void stopOnOwnThread();
    void throwIfStopping(const std::shared_lock<std::shared_mutex>& lock) const;
    void throwIfHttpContextGone() const;

    mutable std::shared_mutex lock_;
    std::unique_ptr<boost::asio::thread_pool> pool_;
    boost::asio::executor workingExecutor_;
    std::optional<http::HttpApplicationContext> httpContext_;
    bool stopped_ = false;
    logger_t<1> logger_;
};

} // namespace lumora

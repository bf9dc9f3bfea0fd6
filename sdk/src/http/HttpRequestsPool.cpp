/*
 * Sends HTTP requests through a performer queue, either asynchronously, with the answer posted to
 * the context's executor, or synchronously, blocking the calling thread. Both ways go through
 * perform, whose wrapper stores the response's cookies before it passes the answer on. Synchronous
 * calls are also listed in syncWaits_, so that stop can release threads the queue did not answer.
 * The pool must be owned by a shared_ptr, since requests take shared or weak pointers to it.
 */
#include "lumora/http/HttpRequestsPool.h"

#include "lumora/Logger.h"
#include "lumora/MakeSharedHelper.h"
#include "lumora/http/HttpFactory.h"

#include <boost/asio/post.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace lumora::http {

namespace {

// Bounds how long stop waits for canceled requests when it is called from outside the executor.
constexpr std::chrono::milliseconds stopTimeout{5000};

logger_t<1>& poolLogger()
{
    static logger_t<1> logger("http", "HttpRequestsPool");
    return logger;
}

HttpSimpleResponse errorResponse(boost::system::errc::errc_t code)
{
    return HttpSimpleResponse(boost::system::errc::make_error_code(code));
}

// Whether the caller runs inside the executor: a dispatch then runs the probe
// at once on this thread. Otherwise the probe is posted and, run later, tells
// nobody anything.
bool runningIn(const boost::asio::executor& executor)
{
    if (!executor)
        return false;
    const auto caller = std::this_thread::get_id();
    // Shared with the probe, which may run after this function has returned.
    auto inside = std::make_shared<std::atomic<bool>>(false);
    executor.dispatch(
        [caller, inside] {
            // Another executor thread may run the probe before the load below; its id differs, so
            // the flag stays false.
            if (std::this_thread::get_id() == caller)
                inside->store(true);
        },
        std::allocator<void>());
    return inside->load();
}

} // namespace

// The answer of one synchronous request; the first answer wins.
class HttpRequestsPool::SyncWait {
public:
    SyncWait() : future_(promise_.get_future()) {}

    void answer(HttpSimpleResponse&& response)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (answered_)
            return;
        // A second set_value would throw std::future_error, for instance when stop cancels a wait
        // the queue has already answered.
        answered_ = true;
        promise_.set_value(std::move(response));
    }

    // Blocks until answer is called, and can be used only once because get() leaves the future
    // without a state.
    HttpSimpleResponse take() { return future_.get(); }

private:
    std::mutex mutex_;
    bool answered_ = false;
    // Must stay declared before future_: members are initialized in declaration order, and future_
    // is obtained from this promise.
    std::promise<HttpSimpleResponse> promise_;
    std::future<HttpSimpleResponse> future_;
};

std::shared_ptr<HttpRequestsPool> HttpRequestsPool::create(const HttpApplicationContext& context, std::int64_t count)
{
    return std::make_shared<MakeSharedHelper<HttpRequestsPool>>(context, count);
}

HttpRequestsPool::HttpRequestsPool(const HttpApplicationContext& context, std::int64_t count)
    : context_(context)
    , queue_(
          [&context]() -> std::shared_ptr<HttpRequestPerform> {
              auto factory = context.factory();
              // The factory is asked for at each creation; with none, the null performer makes the
              // queue's createEntity return null and perform nothing.
              return factory ? factory->create(context, HttpFactory::RedirectCallback(), false) : nullptr;
          },
          count)
{
}

HttpRequestsPool::~HttpRequestsPool()
{
    // Weak pointers to the pool have expired by now, so answers arriving during this stop store no
    // cookies, and callbacks from wrapCallback are dropped.
    stop();
}

void HttpRequestsPool::request(const HttpSimpleRequest& request, bool async, Callback callback)
{
    Callback local = std::move(callback);
    if (async)
        perform(request, wrapCallback(std::move(local)));
    else
        performSync(request, std::move(local));
}

std::unique_ptr<HttpRequestsPool::Controller> HttpRequestsPool::perform(const HttpSimpleRequest& request,
                                                                        Callback callback)
{
    // The callback runs on the thread that delivers the answer, not through the executor. Once the
    // queue is stopped, it is called with operation_canceled within this call and null is
    // returned.
    return queue_.add(request, deliveryWrapper(std::move(callback)), false);
}

void HttpRequestsPool::performSync(const HttpSimpleRequest& request, Callback callback)
{
    // Blocking a queue thread or an executor thread could hold up the very thread the answer
    // needs, so the request fails at once instead.
    if (waitWouldNeverEnd()) {
        if (!callback.empty())
            callback(errorResponse(boost::system::errc::resource_deadlock_would_occur));
        return;
    }

    // Holds the pool while this call uses it, whoever drops the last pointer.
    const auto self = shared_from_this();
    auto wait = std::make_shared<SyncWait>();
    {
        std::lock_guard<std::mutex> lock(syncMutex_);
        // Listed before the request is added: a stop that comes later finds the wait here, and one
        // that has already emptied the list makes the queue refuse the request, which answers the
        // wait too.
        syncWaits_.push_back(wait);
    }
    HttpSimpleResponse response;
    try {
        auto controller = perform(request, [wait](HttpSimpleResponse&& answer) { wait->answer(std::move(answer)); });
        // A null controller means the request was refused and the wait already holds its answer,
        // so take returns at once.
        if (controller)
            controller->force();
        response = wait->take();
    } catch (...) {
        forgetSyncWait(wait);
        throw;
    }
    // Done before the callback, so that one which throws leaves no entry behind.
    forgetSyncWait(wait);
    if (!callback.empty())
        callback(std::move(response));
}

HttpRequestsPool::Callback HttpRequestsPool::wrapCallback(Callback callback)
{
    std::weak_ptr<HttpRequestsPool> pool = shared_from_this();
    return [pool, executor = context_.executor(), callback = std::move(callback)](HttpSimpleResponse&& response) {
        // No strong pointer is taken here: the pool must never be destroyed on
        // one of its own queue's threads.
        if (pool.expired())
            return;
        // post never runs the handler inside this call, so the queue's thread is not held up by
        // the callback, and the queue's stop does not wait for it.
        boost::asio::post(executor, [callback, response = std::move(response)]() mutable {
            if (!callback.empty())
                callback(std::move(response));
        });
    };
}

HttpRequestsPool::Callback HttpRequestsPool::deliveryWrapper(Callback callback)
{
    std::weak_ptr<HttpRequestsPool> pool = shared_from_this();
    return [pool, storage = context_.cookieStorage(), callback = std::move(callback)](HttpSimpleResponse&& response) {
        // Stored before the callback runs, so the callback can already rely on the cookies.
        if (!pool.expired())
            storeResponseCookies(storage, response.url, response.headers);
        if (!callback.empty())
            callback(std::move(response));
    };
}

void HttpRequestsPool::stop()
{
    // Only the first caller does the work; a later or concurrent one returns without waiting for
    // it.
    if (stopped_.exchange(true))
        return;
    // The canceled requests answer through the I/O thread: stopping on it, a
    // wait for them could only run into its time-out.
    queue_.stop(runningIn(context_.executor()) ? std::chrono::milliseconds(0) : stopTimeout);
    // Comes after the queue's stop, so a real answer given by then is kept; only waits still open
    // receive operation_canceled.
    cancelSyncWaits();
    poolLogger().debug("stopped");
}

bool HttpRequestsPool::waitWouldNeverEnd() const
{
    return queue_.isHandlingThread() || runningIn(context_.executor());
}

void HttpRequestsPool::forgetSyncWait(const std::shared_ptr<SyncWait>& wait)
{
    std::lock_guard<std::mutex> lock(syncMutex_);
    // Finds nothing if cancelSyncWaits has already taken the list, which is harmless.
    syncWaits_.erase(std::remove(syncWaits_.begin(), syncWaits_.end(), wait), syncWaits_.end());
}

void HttpRequestsPool::cancelSyncWaits()
{
    std::vector<std::shared_ptr<SyncWait>> waits;
    {
        std::lock_guard<std::mutex> lock(syncMutex_);
        // The list is taken over under the lock and answered outside it, so woken threads can
        // enter forgetSyncWait without waiting for this loop.
        waits.swap(syncWaits_);
    }
    for (const auto& wait : waits)
        wait->answer(errorResponse(boost::system::errc::operation_canceled));
}

} // namespace lumora::http

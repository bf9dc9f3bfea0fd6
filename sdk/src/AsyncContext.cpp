#include "lumora/AsyncContext.h"

#include "lumora/ExceptionCapturingExecutor.h"

#include <boost/asio/strand.hpp>
#include <boost/throw_exception.hpp>

#include <future>
#include <stdexcept>
#include <thread>

namespace lumora {

namespace {

using PoolExecutor = boost::asio::thread_pool::executor_type;
using CapturingExecutor = ExceptionCapturingExecutor<PoolExecutor>;

boost::asio::executor makeStrand(boost::asio::thread_pool& pool,
    const std::function<void(boost::exception_ptr)>& onException)
{
    return boost::asio::executor(
        boost::asio::strand<CapturingExecutor>(CapturingExecutor(pool.get_executor(), onException)));
}

std::function<void(boost::exception_ptr)> checked(std::function<void(boost::exception_ptr)> onException)
{
    // The hook runs where nothing can handle a failure: an empty one would end the process.
    if (!onException)
        BOOST_THROW_EXCEPTION(std::invalid_argument("AsyncContext: empty exception function"));
    return onException;
}

} // namespace

AsyncContext::AsyncContext(std::function<void(boost::exception_ptr)> onException)
    : pool_(std::make_unique<boost::asio::thread_pool>(2))
    , workingExecutor_(makeStrand(*pool_, checked(onException)))
    , httpContext_(std::in_place, makeStrand(*pool_, onException))
    , logger_("async", "AsyncContext", this)
{
}

AsyncContext::~AsyncContext()
{
    if (!runsInThisThread())
        return;
    // Released on one of its own threads: joining would wait for this very thread.
    // Another thread destroys the pool once this handler has returned.
    logger_.logError("AsyncContext released on one of its own threads; its threads are stopped elsewhere");
    httpContext_.reset();
    workingExecutor_ = boost::asio::executor();
    boost::asio::thread_pool* pool = pool_.get();
    try {
        std::thread([pool] { delete pool; }).detach();
        pool_.release();
    } catch (...) {
        // Without a thread to destroy it, the pool is left running rather than joined here.
        logger_.logError("can't start a thread to stop AsyncContext; its threads are left running");
        pool_->stop();
        pool_.release();
    }
}

boost::asio::executor AsyncContext::getWorkingService() const
{
    std::shared_lock<std::shared_mutex> lock(lock_, std::try_to_lock);
    throwIfStopping(lock);
    return workingExecutor_;
}

boost::asio::executor AsyncContext::getHttpService() const
{
    std::shared_lock<std::shared_mutex> lock(lock_, std::try_to_lock);
    throwIfStopping(lock);
    throwIfHttpContextGone();
    return httpContext_->executor();
}

http::HttpApplicationContext& AsyncContext::getHttpContext()
{
    std::shared_lock<std::shared_mutex> lock(lock_, std::try_to_lock);
    throwIfStopping(lock);
    throwIfHttpContextGone();
    return *httpContext_;
}

bool AsyncContext::isStopped() const
{
    std::shared_lock<std::shared_mutex> lock(lock_, std::try_to_lock);
    return lock.owns_lock() && stopped_;
}

bool AsyncContext::runsInThisThread() const
{
    return pool_ && pool_->get_executor().running_in_this_thread();
}

void AsyncContext::stop()
{
    // Runs on a thread of its own: never the caller's, never one of the pool's.
    std::async(std::launch::async, [this] { stopOnOwnThread(); }).get();
}

void AsyncContext::stopOnOwnThread()
{
    std::unique_lock<std::shared_mutex> lock(lock_);
    httpContext_.reset();
    // Withdraws the pool's own work: the threads run what is queued, then end.
    pool_->join();
    stopped_ = true;
}

void AsyncContext::throwIfStopping(const std::shared_lock<std::shared_mutex>& lock) const
{
    if (!lock.owns_lock())
        BOOST_THROW_EXCEPTION(std::runtime_error("AsyncContext: deadlock detected"));
}

void AsyncContext::throwIfHttpContextGone() const
{
    if (!httpContext_)
        BOOST_THROW_EXCEPTION(std::runtime_error("AsyncContext: stopped"));
}

} // namespace lumora

/*
 * Runs one io_context on a group of worker threads that can be resized. Each worker loops in
 * run(), which survives exceptions from handlers and ends when the context stops or the worker is
 * told to leave. Shrinking only marks workers: a marked one leaves when it next finishes a
 * blocking wait, through an exception thrown by endBlockingWait() and caught in run(). mutex_
 * guards the thread group, the matching list of entries, the busy count and the stopped flag. A
 * stop is final, as no worker starts after it.
 */
#include "lumora/ThreadPool.h"

#include "lumora/Logger.h"

#include <boost/bind/bind.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/system/system_error.hpp>
#include <boost/throw_exception.hpp>

#include <iostream>
#include <string>
#include <vector>

namespace lumora {

namespace {

logger_t<1>& poolLogger()
{
    static logger_t<1> logger("async", "thread_pool");
    return logger;
}

} // namespace

thread_pool::thread_pool(std::size_t threadCount, boost::function<void(boost::exception_ptr)> onException)
    : work_(std::make_unique<boost::asio::io_context::work>(ioContext_))
    , onException_(std::move(onException))
{
    try {
        start(threadCount);
    } catch (...) {
        // No destructor will run: the workers already started must not outlive the io_context.
        beginStop();
        joinWorkersOnDestruction();
        throw;
    }
}

thread_pool::~thread_pool()
{
    beginStop();
    joinWorkersOnDestruction();
}

void thread_pool::start(std::size_t count)
{
    boost::lock_guard<boost::mutex> lock(mutex_);
    startLocked(count);
}

// The caller holds mutex_, so a new worker that reaches endBlockingWait() at once waits there
// until its entry is in the list.
void thread_pool::startLocked(std::size_t count)
{
    if (stopped_ || count == 0)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        boost::thread* worker = threads_.create_thread(boost::bind(&thread_pool::run, this));
        interruptionEntries_.push_back(InterruptionEntry{worker, false});
    }
}

// Returns true to the first caller only, so work_ is reset once. It does not wait for the workers.
bool thread_pool::beginStop()
{
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        if (stopped_)
            return false;
        stopped_ = true;
    }
    work_.reset();
    ioContext_.stop();
    return true;
}

void thread_pool::stop()
{
    if (!beginStop())
        return;
    // Throws "boost thread: trying joining itself" when called on a worker.
    threads_.join_all();
}

// Joins every worker still in the group, also after a stop that failed half-way.
// Called on a worker, it cannot join that worker: it detaches it and logs instead
// of throwing out of a destructor.
void thread_pool::joinWorkersOnDestruction() noexcept
{
    // The pointers are copied so that the joins run without mutex_, which a worker may need in
    // endBlockingWait() before it can end.
    std::vector<boost::thread*> workers;
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        for (const auto& entry : interruptionEntries_)
            workers.push_back(entry.thread);
    }
    const auto self = boost::this_thread::get_id();
    for (boost::thread* worker : workers) {
        try {
            if (worker->get_id() == self) {
                worker->detach();
                poolLogger().logError("thread_pool destroyed on one of its own workers; that worker is detached");
            } else if (worker->joinable()) {
                worker->join();
            }
        } catch (...) {
            poolLogger().error("can't join a worker of thread_pool: ",
                boost::current_exception_diagnostic_information(true));
        }
    }
}

// Marks are worked out afresh on each call. With 5 workers, resize(3) marks the first two;
// resize(5) before they leave clears both marks and starts nobody.
void thread_pool::resize(std::size_t count)
{
    boost::lock_guard<boost::mutex> lock(mutex_);
    for (auto& entry : interruptionEntries_)
        entry.marked = false;
    const std::size_t current = threads_.size();
    if (current < count) {
        startLocked(count - current);
    } else if (count < current) {
        std::size_t toMark = current - count;
        for (auto it = interruptionEntries_.begin(); it != interruptionEntries_.end() && toMark > 0; ++it, --toMark)
            it->marked = true;
    }
}

void thread_pool::beginBlockingWait()
{
    boost::lock_guard<boost::mutex> lock(mutex_);
    ++busyCount_;
}

void thread_pool::endBlockingWait()
{
    boost::unique_lock<boost::mutex> lock(mutex_);
    --busyCount_;
    // After a stop the entry and its thread object stay in place, because the joining thread still
    // uses them.
    if (stopped_)
        return;
    const auto self = boost::this_thread::get_id();
    for (auto it = interruptionEntries_.begin(); it != interruptionEntries_.end(); ++it) {
        if (!it->marked || it->thread->get_id() != self)
            continue;
        boost::thread* leaving = it->thread;
        // remove_thread takes the object out of the group without deleting it, so it has to be
        // deleted here.
        threads_.remove_thread(leaving);
        interruptionEntries_.erase(it);
        // Nobody joins a departing worker: release its thread object unjoined.
        leaving->detach();
        delete leaving;
        lock.unlock();
        throw interrupt_exeption();
    }
}

void thread_pool::run()
{
    for (;;) {
        try {
            boost::system::error_code ec;
            // While work_ exists this does not return for lack of handlers; it returns without an
            // error once the context is stopped.
            ioContext_.run(ec);
            if (!ec)
                return;
            boost::throw_exception(boost::system::system_error(ec));
        } catch (const interrupt_exeption&) {
            return;
        } catch (...) {
            std::string text = "Unexpected exception in working thread: ";
            text += boost::current_exception_diagnostic_information(true);
            std::cerr << text << std::endl;
            if (onException_)
                onException_(boost::current_exception());
        }
    }
}

} // namespace lumora

#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/function.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <cstddef>
#include <list>
#include <memory>
#include <utility>

namespace lumora {

// A fixed set of boost threads serving one io_context. Jobs are posted to
// getIoContext(); long jobs are bracketed by beginBlockingWait/endBlockingWait,
// which is where a worker marked by a shrinking resize leaves the pool.
// Stop and destroy the pool from a thread that is not one of its workers.
class thread_pool {
public:
    // Thrown by endBlockingWait on a worker that must leave; caught by run.
    struct interrupt_exeption {
    };

    thread_pool(std::size_t threadCount, boost::function<void(boost::exception_ptr)> onException);
    ~thread_pool();

    thread_pool(const thread_pool&) = delete;
    thread_pool& operator=(const thread_pool&) = delete;

    boost::asio::io_context& getIoContext() { return ioContext_; }

    void start(std::size_t count);
    void stop();
    void resize(std::size_t count);

    void beginBlockingWait();
    void endBlockingWait();

    // The body of every worker.
    void run();

    // Posts a job that runs between beginBlockingWait and endBlockingWait on a
    // worker. An exception from the job leaves at once, without the end call.
    template <class Job>
    static void postBlocking(thread_pool& pool, Job job)
    {
        boost::asio::post(pool.ioContext_, PoolItem<Job>{&pool, std::move(job)});
    }

private:
    template <class Job>
    struct PoolItem {
        thread_pool* pool;
        Job job;

        void operator()()
        {
            pool->beginBlockingWait();
            job();
            pool->endBlockingWait();
        }
    };

    struct InterruptionEntry {
        boost::thread* thread;
        bool marked;
    };

    void startLocked(std::size_t count);
    bool beginStop();
    void joinWorkersOnDestruction() noexcept;

    std::list<InterruptionEntry> interruptionEntries_;
    boost::asio::io_context ioContext_;
    std::unique_ptr<boost::asio::io_context::work> work_;
    boost::thread_group threads_;
    std::size_t busyCount_ = 0;
    boost::mutex mutex_;
    bool stopped_ = false;
    boost::function<void(boost::exception_ptr)> onException_;
};

} // namespace lumora

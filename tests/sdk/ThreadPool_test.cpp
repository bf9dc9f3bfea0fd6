/*
 * Drives a pool of worker threads that run jobs posted to a boost asio context, covering throwing
 * jobs, stopping, destruction and resizing. Rendezvous and Gate hold jobs at known points so that
 * the order of events does not depend on luck, and the process's thread count shows how many
 * workers live. Shrinking just marks workers; a marked one leaves when it ends a blocking wait.
 * That is why some jobs go through postBlocking, or call beginBlockingWait and endBlockingWait
 * themselves.
 */
#include "lumora/ThreadPool.h"

#include "AsyncTestSupport.h"

#include <boost/asio/post.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/thread/exceptions.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace lumora;
using test::Gate;
using test::kTimeout;
using test::Rendezvous;
using test::waitUntil;

namespace {

// Counts hits that do not overlap, since the search goes on behind each one. The searched text
// must not be empty, or the position would not advance and the loop would not end.
std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++n;
    return n;
}

// Posts one job to every worker at once; true when all of them met.
bool everyWorkerMeets(thread_pool& pool, std::size_t workers)
{
    // The jobs hold these by value through shared pointers, so a job that runs late still finds
    // them after this function has timed out and returned.
    auto meeting = std::make_shared<Rendezvous>(workers);
    auto done = std::make_shared<Rendezvous>(workers);
    auto met = std::make_shared<std::atomic<std::size_t>>(0);
    // A worker waiting in the meeting cannot take a second job, so all jobs meet only if that many
    // workers are alive.
    for (std::size_t i = 0; i < workers; ++i)
        boost::asio::post(pool.getIoContext(), [=] {
            if (meeting->arriveAndWait())
                ++*met;
            done->arrive();
        });
    // A job leaves the meeting before it counts itself. Waiting for done first makes sure the
    // counts are in before met is read.
    return done->waitForAll() && *met == workers;
}

struct ThrowingJobCase {
    const char* name;
    std::size_t threads;
    bool withHandler;
};

// GoogleTest finds this function through the type's namespace and shows the case name in place of
// raw bytes.
void PrintTo(const ThrowingJobCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThreadPoolThrowingJob : public ::testing::TestWithParam<ThrowingJobCase> {
};

} // namespace

TEST_P(ThreadPoolThrowingJob, IsReportedOnStandardErrorAndEveryWorkerGoesOn)
{
    const auto param = GetParam();
    std::atomic<int> handlerCalls{0};
    std::promise<boost::exception_ptr> caught;
    boost::function<void(boost::exception_ptr)> handler;
    if (param.withHandler)
        handler = [&](boost::exception_ptr e) {
            // A promise takes one value; a second set_value would throw inside the handler.
            // Further calls are therefore just counted and fail the check below.
            if (handlerCalls++ == 0)
                caught.set_value(e);
        };

    // Capturing starts before the pool exists and ends after it is destroyed, so no worker can
    // still be writing when the text is read.
    testing::internal::CaptureStderr();
    bool workersWentOn = false;
    {
        thread_pool pool(param.threads, handler);
        boost::asio::post(pool.getIoContext(), [] { throw std::runtime_error("job failed on purpose"); });
        // A one-worker pool can only run this after the throwing job, on the same worker.
        workersWentOn = everyWorkerMeets(pool, param.threads);
        pool.stop();
    }
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(workersWentOn);
    EXPECT_EQ(err.rfind("Unexpected exception in working thread: ", 0), 0u) << err;
    EXPECT_EQ(occurrences(err, "Unexpected exception in working thread: "), 1u) << err;
    EXPECT_NE(err.find("job failed on purpose"), std::string::npos) << err;
    EXPECT_EQ(err.back(), '\n');
    if (param.withHandler) {
        EXPECT_EQ(handlerCalls, 1);
        auto future = caught.get_future();
        // The pool is gone, so the value must be there without waiting. If the handler was not
        // called, the test stops here instead of blocking in get().
        ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        try {
            boost::rethrow_exception(future.get());
            ADD_FAILURE() << "nothing rethrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "job failed on purpose");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ThreadPoolThrowingJob,
    ::testing::Values(ThrowingJobCase{"OneWorkerWithHandler", 1, true},
        ThrowingJobCase{"TwoWorkersWithHandler", 2, true},
        ThrowingJobCase{"TwoWorkersWithoutHandler", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadPool, StopFinishesRunningJobsAndDropsQueuedOnes)
{
    auto pool = std::make_unique<thread_pool>(2, boost::function<void(boost::exception_ptr)>());
    Rendezvous started(2);
    Gate release;
    std::atomic<int> finished{0};
    for (int i = 0; i < 2; ++i)
        boost::asio::post(pool->getIoContext(), [&] {
            started.arrive();
            release.wait();
            ++finished;
        });
    std::atomic<bool> queuedRan{false};
    // The queued job takes over the sole owning reference, so the weak pointer tells when the job
    // itself is destroyed, whether or not it ran.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> queued = token;
    boost::asio::post(pool->getIoContext(), [token = std::move(token), &queuedRan] { queuedRan = true; });
    // From here on both workers are held at the gate, and the third job can only wait in the
    // queue.
    ASSERT_TRUE(started.waitForAll());

    // Runs on a thread of its own because stop waits for the held jobs, which this thread has yet
    // to release.
    auto stopping = std::async(std::launch::async, [&] { pool->stop(); });
    ASSERT_TRUE(waitUntil([&] { return pool->getIoContext().stopped(); }));
    // Both workers are still inside their jobs, so stop cannot have returned.
    EXPECT_EQ(stopping.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.open();
    ASSERT_EQ(stopping.wait_for(kTimeout), std::future_status::ready);

    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(queuedRan);
    EXPECT_FALSE(queued.expired()) << "a dropped job lives until the pool is destroyed";
    pool.reset();
    EXPECT_FALSE(queuedRan);
    EXPECT_TRUE(queued.expired());
}

TEST(ThreadPool, StopEndsEveryWorker)
{
    const auto before = test::threadCount();
    thread_pool pool(2, {});
    EXPECT_EQ(test::threadCount(), before + 2);
    pool.stop();
    // A joined thread may linger in /proc for a moment after join returns.
    EXPECT_TRUE(waitUntil([&] { return test::threadCount() <= before; }));
}

TEST(ThreadPool, SecondStopAndDestructorAfterStopReturnAtOnce)
{
    std::atomic<bool> ran{false};
    {
        thread_pool pool(2, {});
        pool.stop();
        pool.stop();
        // Had start(1) created a worker that ran jobs, this one would set the flag. The block ends
        // before the check, so the destructor has finished too.
        boost::asio::post(pool.getIoContext(), [&] { ran = true; });
        pool.start(1); // a stopped pool starts nothing
    }
    EXPECT_FALSE(ran);
}

TEST(ThreadPool, PoolWithoutThreadsNeverRunsJobsAndDropsThemOnDestruction)
{
    std::atomic<bool> ran{false};
    auto token = std::make_shared<int>(0);
    // Follows the job's life as in the stop test: the job owns the token, and the pool's
    // destruction has to free it.
    std::weak_ptr<int> job = token;
    {
        thread_pool pool(0, {});
        boost::asio::post(pool.getIoContext(), [token = std::move(token), &ran] { ran = true; });
        EXPECT_FALSE(job.expired());
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(job.expired());
}

TEST(ThreadPool, StopOnAWorkerFailsWithTryingJoiningItself)
{
    const auto before = test::threadCount();
    std::promise<std::string> failure;
    {
        thread_pool pool(2, {});
        // stop joins the workers, and the thread calling it is one of them. The exception is
        // caught inside the job and its text handed over through the promise, so the pool does not
        // see a throwing job.
        boost::asio::post(pool.getIoContext(), [&] {
            try {
                pool.stop();
                failure.set_value("no exception");
            } catch (const boost::thread_resource_error& e) {
                EXPECT_EQ(e.code(), boost::system::errc::resource_deadlock_would_occur);
                failure.set_value(e.what());
            } catch (...) {
                failure.set_value("another exception");
            }
        });
        auto text = failure.get_future();
        ASSERT_EQ(text.wait_for(kTimeout), std::future_status::ready);
        EXPECT_NE(text.get().find("boost thread: trying joining itself"), std::string::npos);
    }
    // The destructor joins whatever the failed stop left behind.
    EXPECT_TRUE(waitUntil([&] { return test::threadCount() <= before; }));
}

TEST(ThreadPool, PostBlockingRunsTheJobOnAWorker)
{
    thread_pool pool(1, {});
    std::promise<bool> onWorker;
    const auto caller = std::this_thread::get_id();
    // The ids differ only if the job ran on a pool thread and not directly within this call.
    thread_pool::postBlocking(pool, [&] { onWorker.set_value(std::this_thread::get_id() != caller); });
    auto result = onWorker.get_future();
    ASSERT_EQ(result.wait_for(kTimeout), std::future_status::ready);
    EXPECT_TRUE(result.get());
}

TEST(ThreadPool, GrowingStartsOneMoreWorker)
{
    const auto before = test::threadCount();
    thread_pool pool(2, {});
    pool.resize(3);
    EXPECT_EQ(test::threadCount(), before + 3);
    // Three jobs can meet only if the added worker takes jobs like the first two.
    EXPECT_TRUE(everyWorkerMeets(pool, 3));
}

TEST(ThreadPool, ShrinkingLetsTheOldestWorkersLeaveAfterTheirNextBracketedJob)
{
    const auto before = test::threadCount();
    thread_pool pool(3, {});
    pool.resize(1);
    EXPECT_EQ(test::threadCount(), before + 3) << "marking ends nobody";

    // Each worker is held until all three have arrived, so each runs exactly one bracketed job and
    // none can take two. The two marked ones then leave, and 3 - 2 = 1 remains.
    Rendezvous meeting(3);
    Rendezvous done(3);
    std::mutex idsLock;
    std::set<std::thread::id> bracketed;
    for (int i = 0; i < 3; ++i)
        thread_pool::postBlocking(pool, [&] {
            {
                std::lock_guard<std::mutex> lock(idsLock);
                bracketed.insert(std::this_thread::get_id());
            }
            meeting.arriveAndWait();
            done.arrive();
        });
    ASSERT_TRUE(done.waitForAll());
    ASSERT_EQ(bracketed.size(), 3u);
    EXPECT_TRUE(waitUntil([&] { return test::threadCount() <= before + 1; }));

    // Everything afterwards runs on the one worker left.
    std::set<std::thread::id> later;
    Rendezvous laterDone(10);
    for (int i = 0; i < 10; ++i)
        boost::asio::post(pool.getIoContext(), [&] {
            {
                std::lock_guard<std::mutex> lock(idsLock);
                later.insert(std::this_thread::get_id());
            }
            laterDone.arrive();
        });
    ASSERT_TRUE(laterDone.waitForAll());
    ASSERT_EQ(later.size(), 1u);
    // The worker left is one of the first three, not a new one started in their place.
    EXPECT_EQ(bracketed.count(*later.begin()), 1u);
}

TEST(ThreadPool, LaterResizeClearsTheMarksOfAnEarlierOne)
{
    const auto before = test::threadCount();
    thread_pool pool(3, {});
    pool.resize(1);
    pool.resize(3);
    EXPECT_EQ(test::threadCount(), before + 3) << "equal size starts nothing";
    // One round would not be enough: a worker still marked would run its first bracketed job and
    // leave after it. The second round would then lack a partner and fail to meet.
    for (int round = 0; round < 2; ++round) {
        Rendezvous meeting(3);
        Rendezvous done(3);
        std::atomic<int> met{0};
        for (int i = 0; i < 3; ++i)
            thread_pool::postBlocking(pool, [&] {
                if (meeting.arriveAndWait())
                    ++met;
                done.arrive();
            });
        ASSERT_TRUE(done.waitForAll()) << "round " << round;
        EXPECT_EQ(met, 3) << "round " << round;
    }
    EXPECT_EQ(test::threadCount(), before + 3);
}

TEST(ThreadPool, EndBlockingWaitAfterStopReturnsNormallyOnAMarkedWorker)
{
    thread_pool pool(2, {});
    pool.resize(1); // marks the older worker
    Rendezvous started(2);
    Gate release;
    std::atomic<int> returned{0};
    std::atomic<int> interrupted{0};
    for (int i = 0; i < 2; ++i)
        boost::asio::post(pool.getIoContext(), [&] {
            // The job brackets its wait itself instead of using postBlocking, so it can see
            // whether endBlockingWait returns or throws.
            pool.beginBlockingWait();
            started.arrive();
            release.wait();
            try {
                pool.endBlockingWait();
                ++returned;
            } catch (const thread_pool::interrupt_exeption&) {
                ++interrupted;
                // Counted and then thrown on, so the worker meets the exception just as if the job
                // had not caught it.
                throw;
            }
        });
    ASSERT_TRUE(started.waitForAll());
    auto stopping = std::async(std::launch::async, [&] { pool.stop(); });
    ASSERT_TRUE(waitUntil([&] { return pool.getIoContext().stopped(); }));
    // Opened only after the context has stopped, so both calls to endBlockingWait come later than
    // the stop. Both must return normally, the marked worker's included.
    release.open();
    ASSERT_EQ(stopping.wait_for(kTimeout), std::future_status::ready);
    EXPECT_EQ(returned, 2);
    EXPECT_EQ(interrupted, 0);
}

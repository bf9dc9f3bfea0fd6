/*
 * Tests an executor wrapper over a Boost.Asio thread pool that catches what a handler throws, logs
 * it and hands it to an optional hook as a boost::exception_ptr. Handlers are posted to one-thread
 * pools, so they run in posting order, and the test thread waits through drain or pool.join before
 * it checks results written by them. The cases also cover use behind the type-erased
 * boost::asio::executor and under a strand, inline dispatch, and equality.
 */
#include "lumora/ExceptionCapturingExecutor.h"

#include "LogCapture.h"

#include <boost/asio/executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace lumora;
using Executor = ExceptionCapturingExecutor<boost::asio::thread_pool::executor_type>;

namespace {

// Waits until a posted marker has run, so earlier handlers of a one-thread pool have run too.
template <class Ex>
void drain(const Ex& ex)
{
    // The marker holds this local promise by reference, so the function must not return before the
    // wait ends.
    std::promise<void> done;
    boost::asio::post(ex, [&] { done.set_value(); });
    done.get_future().wait();
}

} // namespace

TEST(ExceptionCapturingExecutor, ThrowingHandlerIsLoggedAndTheNextHandlerRuns)
{
    test::LogCapture capture;
    boost::asio::thread_pool pool(1);
    std::vector<boost::exception_ptr> seen;
    std::mutex m;
    Executor ex(pool.get_executor(), [&](boost::exception_ptr e) {
        std::lock_guard<std::mutex> lock(m);
        // The hook checks the order of steps: on the first exception seen is still empty, so one
        // record must already be logged when the hook is called.
        EXPECT_EQ(capture.count("exception at asynchronous task: "), seen.size() + 1);
        seen.push_back(e);
    });
    std::atomic<bool> nextRan{false};
    boost::asio::post(ex, [] { throw std::runtime_error("known failure text"); });
    boost::asio::post(ex, [&] { nextRan = true; });
    drain(ex);
    EXPECT_TRUE(nextRan);
    auto records = capture.containing("exception at asynchronous task: ");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, severity_level::error);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this prefix.
    EXPECT_EQ(records[0].message.rfind("exception at asynchronous task: ", 0), 0u);
    EXPECT_NE(records[0].message.find("known failure text"), std::string::npos);
    EXPECT_EQ(records[0].channel, "async");
    EXPECT_EQ(records[0].className, "ExceptionCapturingExecutor");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0]);
    pool.join();
}

TEST(ExceptionCapturingExecutor, NonExceptionValueIsCapturedToo)
{
    test::LogCapture capture;
    boost::asio::thread_pool pool(1);
    boost::exception_ptr got;
    Executor ex(pool.get_executor(), [&](boost::exception_ptr e) { got = e; });
    // An int has no std::exception base, so a handler for that type alone would let it through.
    boost::asio::post(ex, [] { throw 42; });
    drain(ex);
    EXPECT_TRUE(got);
    EXPECT_EQ(capture.count("exception at asynchronous task: "), 1u);
    pool.join();
}

TEST(ExceptionCapturingExecutor, DefaultHookDropsTheException)
{
    test::LogCapture capture;
    boost::asio::thread_pool pool(1);
    Executor ex(pool.get_executor());
    boost::asio::executor poly(ex);
    boost::asio::post(poly, [] { throw std::logic_error("dropped"); });
    drain(poly);
    EXPECT_EQ(capture.count("dropped"), 1u);
    pool.join();
}

TEST(ExceptionCapturingExecutor, DispatchRunsInlineOnlyOnAPoolThread)
{
    boost::asio::thread_pool pool(1);
    Executor ex(pool.get_executor());
    std::promise<bool> inlineOnPool;
    boost::asio::post(ex, [&] {
        // ran turns true before set_value only if dispatch called the handler before returning; a
        // queued handler would leave false in the promise.
        bool ran = false;
        boost::asio::dispatch(ex, [&] { ran = true; });
        inlineOnPool.set_value(ran);
    });
    EXPECT_TRUE(inlineOnPool.get_future().get());

    std::promise<void> release;
    auto released = release.get_future().share();
    // Occupies the single thread until release is set. The release must come before drain, whose
    // marker would otherwise wait behind this handler for good.
    boost::asio::post(ex, [released] { released.wait(); });
    std::atomic<bool> ran{false};
    boost::asio::dispatch(ex, [&] { ran = true; });
    EXPECT_FALSE(ran); // the only pool thread is blocked, so it cannot have run
    release.set_value();
    drain(ex);
    EXPECT_TRUE(ran);
    pool.join();
}

TEST(ExceptionCapturingExecutor, ExecutorsOverOnePoolCompareEqualWhateverTheirHooks)
{
    boost::asio::thread_pool pool(1), other(1);
    Executor a(pool.get_executor());
    Executor b(pool.get_executor(), [](boost::exception_ptr) {});
    Executor c(other.get_executor());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
    // Type-erased executors compare their targets when the target types match, so the wrapper's
    // own equality decides here too.
    EXPECT_TRUE(boost::asio::executor(a) == boost::asio::executor(b));
    EXPECT_FALSE(boost::asio::executor(a) == boost::asio::executor(c));
    pool.join();
    other.join();
}

TEST(ExceptionCapturingExecutor, StrandKeepsOrderAfterAThrowingHandler)
{
    test::LogCapture capture;
    // One thread: the strand re-posts its remaining handlers before the
    // exception reaches the guard, so a second thread could finish them first.
    boost::asio::thread_pool pool(1);
    int hookCalls = 0;
    Executor ex(pool.get_executor(), [&](boost::exception_ptr) { ++hookCalls; });
    auto strand = boost::asio::make_strand(ex);
    std::vector<int> order;
    boost::asio::post(strand, [&] { order.push_back(1); });
    boost::asio::post(strand, [&] { throw std::runtime_error("strand failure"); });
    boost::asio::post(strand, [&] { order.push_back(2); });
    boost::asio::post(strand, [&] { order.push_back(3); });
    // join returns once the queued work is done, including what the strand re-posts, so the plain
    // int and the vector can then be read without a lock.
    pool.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(capture.count("strand failure"), 1u);
}

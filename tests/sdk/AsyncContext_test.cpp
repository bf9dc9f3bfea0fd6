/*
 * Exercises the life of an AsyncContext: posting to its two strands, stopping it, and destroying
 * it from outside or from one of its own threads. Most of the stop tests follow one order: a
 * handler blocks the working strand, stop starts on another thread, a poll sees that it holds the
 * lock, and only then is the handler released. What happens in between is judged by flags, by
 * tokens that expire with their handler, and by captured log records. Waits on gates and futures
 * are bounded by kTimeout, so a missing event shows up as a failed check.
 */
#include "lumora/AsyncContext.h"

#include "AsyncTestSupport.h"
#include "LogCapture.h"
#include "RefusedCalls.h"

#include <boost/asio/detail/scheduler.hpp>
#include <boost/asio/post.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace lumora;
using test::Gate;
using test::kTimeout;
using test::LogCapture;
using test::Rendezvous;
using test::waitUntil;

namespace {

std::shared_ptr<AsyncContext> makeContext()
{
    return std::make_shared<AsyncContext>([](boost::exception_ptr) {});
}

// True once stop holds the lock exclusively: a getter is refused then.
bool stopHoldsTheLock(AsyncContext& context)
{
    try {
        // The getter works again after stop has returned, so this is true only while stop is in
        // progress. Callers keep the working strand blocked while they poll, or the moment could
        // pass unseen.
        context.getWorkingService();
        return false;
    } catch (const std::runtime_error&) {
        return true;
    }
}

// Occupies the working strand until the gate opens.
void blockWorkingStrand(AsyncContext& context, Gate& entered, Gate& release)
{
    // The handler holds both gates by reference, so they must live until it has ended. If release
    // is never opened, its wait gives up after kTimeout.
    context.post([&] {
        entered.open();
        release.wait();
    });
    // From here the handler is running and not merely queued, so whatever is posted next has to
    // wait behind it.
    ASSERT_TRUE(entered.wait());
}

} // namespace

TEST(AsyncContext, HandlersFromFourThreadsNeverOverlapAndHaveAllRunWhenStopReturns)
{
    constexpr int kPosters = 4;
    constexpr int kPerPoster = 500;
    auto context = makeContext();
    // Counts the handlers between their fetch_add and fetch_sub. fetch_add returns the value
    // before the addition, so anything but 0 means another handler is inside at the same time.
    std::atomic<int> inFlight{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> outOfOrder{false};
    std::atomic<int> ran{0};
    // Plain ints, since the strand is what keeps handlers apart. Slot p holds the last index run
    // for poster p; it starts at -1 so that index 0 passes the i - 1 check. If 5 ran straight
    // after 3, the slot would hold 3 instead of 4 and set outOfOrder.
    std::array<int, kPosters> lastSeen;
    lastSeen.fill(-1);

    Gate go;
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([&, p] {
            // Holds the posters back until all of them exist, so that their posts compete.
            go.wait();
            for (int i = 0; i < kPerPoster; ++i)
                context->post([&, p, i] {
                    if (inFlight.fetch_add(1) != 0)
                        overlapped = true;
                    if (lastSeen[p] != i - 1)
                        outOfOrder = true;
                    lastSeen[p] = i;
                    // Gives other threads a chance to run while this handler is counted, which
                    // makes an overlap more likely to show.
                    std::this_thread::yield();
                    inFlight.fetch_sub(1);
                    ++ran;
                });
        });
    go.open();
    for (auto& t : posters)
        t.join();
    // No separate wait for the handlers: stop itself must run all that is queued, here 4 * 500 =
    // 2000.
    context->stop();

    EXPECT_EQ(ran, kPosters * kPerPoster);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(outOfOrder);
}

TEST(AsyncContext, PostRefusedWhileStopHoldsTheLockLogsOnceAndNeverRuns)
{
    LogCapture capture;
    auto context = makeContext();
    Gate entered, release;
    blockWorkingStrand(*context, entered, release);

    // Runs on its own thread because stop cannot return while the working strand is blocked.
    auto stopping = std::async(std::launch::async, [&] { context->stop(); });
    ASSERT_TRUE(waitUntil([&] { return stopHoldsTheLock(*context); }));
    // Holding the lock is not yet being stopped: the flag turns true only once the blocked handler
    // has been let go and stop has finished.
    EXPECT_FALSE(context->isStopped());

    std::atomic<bool> ran{false};
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> handler = token;
    // The move leaves the handler as the only owner of the int, so the weak pointer expires
    // exactly when the handler is destroyed.
    context->post([token = std::move(token), &ran] { ran = true; });
    EXPECT_TRUE(handler.expired()) << "a refused handler is destroyed at once";

    release.open();
    ASSERT_EQ(stopping.wait_for(kTimeout), std::future_status::ready);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(context->isStopped());

    auto records = capture.containing("can't lock AsyncContext");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "can't lock AsyncContext");
    EXPECT_EQ(records[0].severity, severity_level::error);
    EXPECT_EQ(records[0].channel, "async");
    EXPECT_EQ(records[0].className, "AsyncContext");
    EXPECT_EQ(records[0].tag, static_cast<const void*>(context.get()));
}

TEST(AsyncContext, HandlersQueuedBeforeStopRunInOrderWhileTheirOwnPostsAreRefused)
{
    LogCapture capture;
    auto context = makeContext();
    AsyncContext* raw = context.get();
    Gate entered, release;
    // With the strand blocked, the four handlers below are all queued before stop begins.
    blockWorkingStrand(*context, entered, release);

    std::vector<int> order;
    std::atomic<bool> lateRan{false};
    std::string getterError;
    bool getterErrorHasLocation = false;
    for (int i = 0; i < 3; ++i)
        context->post([&, i] { order.push_back(i); });
    // Runs while stop waits for it. Waiting for the lock here would leave both waiting for each
    // other, so the post is refused with a log record and the getter throws.
    context->post([&, raw] {
        raw->post([&] { lateRan = true; });
        try {
            raw->getWorkingService();
        } catch (const std::runtime_error& e) {
            getterError = e.what();
            // boost::throw_exception with a source location adds a boost::exception base that
            // carries the file. After a plain throw the cast gives null and the flag stays false.
            auto* info = dynamic_cast<const boost::exception*>(&e);
            getterErrorHasLocation = info && boost::get_error_info<boost::throw_file>(*info);
        }
    });

    auto stopping = std::async(std::launch::async, [&] { context->stop(); });
    ASSERT_TRUE(waitUntil([&] { return stopHoldsTheLock(*context); }));
    // Must follow the poll: released earlier, the last handler could post before stop has the
    // lock, and lateRan would become true.
    release.open();
    ASSERT_EQ(stopping.wait_for(kTimeout), std::future_status::ready);

    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(lateRan);
    EXPECT_EQ(capture.count("can't lock AsyncContext"), 1u);
    EXPECT_EQ(getterError, "AsyncContext: deadlock detected");
    EXPECT_TRUE(getterErrorHasLocation);
}

TEST(AsyncContext, ThrowingHandlerIsLoggedHandedToOnExceptionAndTheNextOneRuns)
{
    LogCapture capture;
    std::promise<boost::exception_ptr> caught;
    std::atomic<int> calls{0};
    auto context = std::make_shared<AsyncContext>([&](boost::exception_ptr e) {
        // A promise takes one value and throws on a second, so only the first exception is stored,
        // while calls still counts any further ones.
        if (calls++ == 0)
            caught.set_value(e);
    });
    Gate next;
    context->post([] { throw std::runtime_error("handler failed on purpose"); });
    context->post([&] { next.open(); });
    ASSERT_TRUE(next.wait());
    context->stop();

    EXPECT_EQ(calls, 1);
    auto records = capture.containing("exception at asynchronous task: ");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].message.find("handler failed on purpose"), std::string::npos);
    auto future = caught.get_future();
    // A zero wait is enough, because stop has returned and the exception function must have run by
    // then.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    try {
        // Rethrowing shows that the stored exception keeps its type and text and is not replaced
        // by a general one.
        boost::rethrow_exception(future.get());
        ADD_FAILURE() << "nothing rethrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "handler failed on purpose");
    }
}

TEST(AsyncContext, ThrowingHttpHandlerReachesOnExceptionToo)
{
    LogCapture capture;
    std::promise<void> caught;
    auto context = std::make_shared<AsyncContext>([&](boost::exception_ptr) { caught.set_value(); });
    // Goes straight to the executor and not through context->post, so the exception has to be
    // caught on the executor's side.
    boost::asio::post(context->getHttpService(), [] { throw std::runtime_error("http handler failed"); });
    ASSERT_EQ(caught.get_future().wait_for(kTimeout), std::future_status::ready);
    context->stop();
    EXPECT_EQ(capture.count("http handler failed"), 1u);
}

TEST(AsyncContext, HttpStrandRunsWhileTheWorkingStrandIsBusy)
{
    auto context = makeContext();
    Gate entered, release;
    blockWorkingStrand(*context, entered, release);
    // The blocked working handler and the test both wait for this gate. On a shared strand this
    // handler would queue behind the blocked one, nothing would open the gate, and the wait below
    // would return false after kTimeout.
    boost::asio::post(context->getHttpService(), [&] { release.open(); });
    EXPECT_TRUE(release.wait()) << "the HTTP strand waited for the working strand";
    context->stop();
}

TEST(AsyncContext, GettersWhileRunning)
{
    auto context = makeContext();
    // A type-erased executor converts to true when it holds a target. Comparing two of them
    // compares what they hold, which tells the HTTP strand from the working one.
    EXPECT_TRUE(context->getWorkingService());
    EXPECT_TRUE(context->getHttpService());
    EXPECT_TRUE(context->getHttpService() == context->getHttpContext().executor());
    EXPECT_FALSE(context->getHttpService() == context->getWorkingService());
    EXPECT_EQ(context->shared_from_this(), context);
    context->stop();
}

TEST(AsyncContext, StopTwiceAndIsStopped)
{
    auto context = makeContext();
    EXPECT_FALSE(context->isStopped());
    context->stop();
    EXPECT_TRUE(context->isStopped());
    // A second stop must return normally and leave the context stopped.
    context->stop();
    EXPECT_TRUE(context->isStopped());
}

TEST(AsyncContext, AfterStopPostsAreLoggedAndDestroyedAndHttpGettersFail)
{
    LogCapture capture;
    auto context = makeContext();
    context->stop();

    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> handler = token;
    std::atomic<bool> ran{false};
    context->post([token = std::move(token), &ran] { ran = true; });
    EXPECT_TRUE(handler.expired());
    EXPECT_FALSE(ran);
    auto records = capture.containing("can't post to a stopped AsyncContext");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, severity_level::error);
    EXPECT_EQ(records[0].className, "AsyncContext");

    // Only the HTTP getters fail after stop; the working executor can still be fetched.
    EXPECT_TRUE(context->getWorkingService());
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one initializer list.
    for (auto getter : {+[](AsyncContext& c) { c.getHttpService(); }, +[](AsyncContext& c) { c.getHttpContext(); }}) {
        try {
            getter(*context);
            ADD_FAILURE() << "HTTP getter after stop did not throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "AsyncContext: stopped");
        }
    }
}

TEST(AsyncContext, EmptyExceptionFunctionIsRejected)
{
    // The constructor itself throws, so a missing function is noticed before any handler can fail.
    EXPECT_THROW(std::make_shared<AsyncContext>(std::function<void(boost::exception_ptr)>()), std::invalid_argument);
}

TEST(AsyncContext, DestroyingARunningContextFinishesTheRunningHandlerAndDropsQueuedOnes)
{
    // Taken before the context exists, so that the threads it starts can be seen to have gone
    // again at the end.
    const auto before = test::threadCount();
    auto context = makeContext();
    std::weak_ptr<AsyncContext> watch = context;
    // The scheduler behind the pool tells when the destructor has stopped it.
    auto& scheduler = boost::asio::use_service<boost::asio::detail::scheduler>(
        context->getWorkingService().context());

    std::atomic<bool> firstFinished{false};
    std::atomic<bool> sawStop{false};
    Gate entered;
    context->post([&] {
        entered.open();
        // Stays in the handler until the destructor has stopped the scheduler. The queued handler
        // therefore gets no chance to run first, and firstFinished shows that the destructor
        // waited for this one.
        sawStop = waitUntil([&] { return scheduler.stopped(); });
        firstFinished = true;
    });
    std::atomic<bool> queuedRan{false};
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> queued = token;
    context->post([token = std::move(token), &queuedRan] { queuedRan = true; });
    ASSERT_TRUE(entered.wait());

    // The destructor blocks until the running handler ends, so it gets a thread of its own and the
    // test can limit the wait.
    auto destroying = std::async(std::launch::async, [&] { context.reset(); });
    ASSERT_EQ(destroying.wait_for(kTimeout), std::future_status::ready);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(firstFinished);
    EXPECT_FALSE(queuedRan);
    EXPECT_TRUE(queued.expired());
    EXPECT_TRUE(waitUntil([&] { return test::threadCount() <= before; }));
}

TEST(AsyncContext, ReleasedOnItsOwnThreadIsLoggedAndStoppedElsewhere)
{
    LogCapture capture;
    const auto before = test::threadCount();
    // The exception function holds a copy of this token. Once the test drops its own, the token
    // expires when the last copy of that function is destroyed.
    auto hook = std::make_shared<int>(0);
    std::weak_ptr<int> hookCopies = hook;
    std::shared_ptr<AsyncContext> owner =
        std::make_shared<AsyncContext>([hook](boost::exception_ptr) {});
    hook.reset();
    AsyncContext* raw = owner.get();
    Gate posted, released;
    raw->post([&] {
        posted.wait(); // post must have left the context before it goes
        // Drops the last reference, so the destructor runs on a thread of the context, which
        // cannot join itself.
        owner.reset();
        released.open();
    });
    posted.open();
    ASSERT_TRUE(released.wait());
    // Polled, since the clean-up goes on elsewhere after the handler has opened the gate.
    EXPECT_TRUE(waitUntil([&] { return hookCopies.expired(); }));
    // Every thread of the context, and the one that stopped them, has ended.
    EXPECT_TRUE(waitUntil([&] { return test::threadCount() <= before; }));
    auto records = capture.containing("AsyncContext released on one of its own threads");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, severity_level::error);
}

// With no thread to be had, the context released on its own thread is
// stopped where it is and left unjoined, and says so.
TEST(AsyncContext, ReleasedOnItsOwnThreadWithoutThreadsLeftIsLoggedAndStopped)
{
    // The threadsafe style runs the test binary again for the child, so it does not start from a
    // copy of a process with threads. The refusal of new threads stays within that child. Exit
    // code 1 means it could not be set up, 2 that the handler never got past the release, 3 that
    // the message was not logged exactly once. _exit ends the child without destructors while
    // threads of the context may still run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LogCapture capture;
            auto owner = std::make_shared<AsyncContext>([](boost::exception_ptr) {});
            if (!test::refuseNewThreads())
                ::_exit(1);
            AsyncContext* raw = owner.get();
            Gate posted;
            Gate released;
            raw->post([&] {
                // As in the test before, post has to return before the context may go.
                posted.wait();
                owner.reset();
                released.open();
            });
            posted.open();
            if (!released.wait())
                ::_exit(2);
            const auto said
                = capture.containing("can't start a thread to stop AsyncContext; its threads are left running");
            ::_exit(said.size() == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

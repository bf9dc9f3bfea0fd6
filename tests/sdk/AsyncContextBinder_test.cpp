/*
 * Checks what becomes of a completion that is tied to an AsyncContext and then called like a plain
 * function: it runs later on the context's working strand, or is dropped when the context is gone,
 * stopping or stopped. Each test builds a context, wraps a lambda with bindTo, calls the result
 * and looks at what arrived or was logged. Gates, promises and bounded waits join the test thread
 * to the context's threads, so a lost delivery fails a test after kTimeout.
 */
#include "lumora/AsyncContextBinder.h"
#include "lumora/ExceptionCapturingExecutor.h"

#include "AsyncTestSupport.h"
#include "LogCapture.h"

#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace lumora;
using test::Gate;
using test::kTimeout;
using test::LogCapture;
using test::waitUntil;

namespace {

using Completion = std::function<void(std::error_code, std::string)>;
using WorkingStrand = boost::asio::strand<ExceptionCapturingExecutor<boost::asio::thread_pool::executor_type>>;

// The context rejects an empty exception function, so one that ignores its argument is passed.
std::shared_ptr<AsyncContext> makeContext()
{
    return std::make_shared<AsyncContext>([](boost::exception_ptr) {});
}

// The form in which the engine passes a binder on: a plain completion function.
Completion bindTo(const std::shared_ptr<AsyncContext>& context, Completion completion)
{
    // The conversion to Completion compiles only while the binder can be copied and called with an
    // error code and a string.
    return AsyncContextBinder<Completion>(context, std::move(completion));
}

// What the completion saw, recorded on the thread it ran on and passed through a promise to be
// checked on the test thread.
struct Delivery {
    std::thread::id thread;
    bool onWorkingStrand = false;
    std::error_code error;
    std::string text;
};

} // namespace

TEST(AsyncContextBinder, CompletionRunsOnTheWorkingStrandNeverOnTheCallingThread)
{
    auto context = makeContext();
    {
        // target returns a pointer into working, so working must outlive the completion that uses
        // strand. The pointer is null if the executor holds another type.
        const auto working = context->getWorkingService();
        const WorkingStrand* strand = working.target<WorkingStrand>();
        ASSERT_NE(strand, nullptr);
        std::promise<Delivery> delivered;
        Completion binder = bindTo(context, [&](std::error_code ec, std::string text) {
            delivered.set_value(Delivery{std::this_thread::get_id(), strand->running_in_this_thread(), ec, text});
        });

        std::thread::id caller;
        // The join orders the write to caller before the comparison below.
        std::thread([&] {
            caller = std::this_thread::get_id();
            binder(std::make_error_code(std::errc::no_space_on_device), "result.jpg");
        }).join();

        auto future = delivered.get_future();
        ASSERT_EQ(future.wait_for(kTimeout), std::future_status::ready);
        const Delivery d = future.get();
        EXPECT_NE(d.thread, caller);
        EXPECT_NE(d.thread, std::this_thread::get_id());
        EXPECT_TRUE(d.onWorkingStrand);
        EXPECT_EQ(d.error, std::make_error_code(std::errc::no_space_on_device));
        EXPECT_EQ(d.text, "result.jpg");
    }
    context->stop();
}

TEST(AsyncContextBinder, CallsFromOneThreadAreDeliveredInOrder)
{
    auto context = makeContext();
    // Needs no lock: the strand runs the completions one at a time, and the test reads the vector
    // only after stop.
    std::vector<std::string> seen;
    Gate all;
    Completion binder = bindTo(context, [&](std::error_code, std::string text) {
        seen.push_back(text);
        // True for one delivery only; a Gate opened twice would throw from its promise.
        if (seen.size() == 100)
            all.open();
    });
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i) {
        expected.push_back(std::to_string(i));
        binder({}, std::to_string(i));
    }
    ASSERT_TRUE(all.wait());
    context->stop();
    EXPECT_EQ(seen, expected);
}

TEST(AsyncContextBinder, ContextGoneBeforeTheCallDoesNothing)
{
    auto context = makeContext();
    std::atomic<bool> called{false};
    Completion binder = bindTo(context, [&](std::error_code, std::string) { called = true; });
    context->stop();
    // Drops the test's own reference. If the binder owned the context, the call would reach a
    // stopped one and log, as the last but one test expects.
    context.reset();

    LogCapture capture;
    binder({}, "dropped");
    EXPECT_FALSE(called);
    EXPECT_TRUE(capture.records().empty());
}

TEST(AsyncContextBinder, ContextStoppingLogsOnceAndNeverCalls)
{
    LogCapture capture;
    auto context = makeContext();
    Gate entered, release;
    // Keeps the working strand busy, so that stop has to wait and the binder is called in the
    // middle of it.
    context->post([&] {
        entered.open();
        release.wait();
    });
    ASSERT_TRUE(entered.wait());
    auto stopping = std::async(std::launch::async, [&] { context->stop(); });
    ASSERT_TRUE(waitUntil([&] {
        try {
            context->getWorkingService();
            return false;
        } catch (const std::runtime_error&) {
            return true;
        }
    }));

    std::atomic<bool> called{false};
    auto token = std::make_shared<int>(0);
    Completion binder = bindTo(context, [&, token](std::error_code, std::string) { called = true; });
    // The baseline is measured because it depends on how the binder stores the completion. A
    // delivery still queued would hold one more copy of token and raise the count.
    const auto heldByBinderOnly = token.use_count();
    binder({}, "refused");
    EXPECT_EQ(token.use_count(), heldByBinderOnly) << "the refused delivery is destroyed at once";

    // Opened only after the call, or stop could finish first and the refusal would be the one for
    // a stopped context.
    release.open();
    ASSERT_EQ(stopping.wait_for(kTimeout), std::future_status::ready);
    EXPECT_FALSE(called);
    auto records = capture.containing("can't lock AsyncContext");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].tag, static_cast<const void*>(context.get()));
}

TEST(AsyncContextBinder, ContextStoppedBeforeTheCallDropsTheDelivery)
{
    LogCapture capture;
    auto context = makeContext();
    // stop has returned here, so the refusal is logged with another message than while stop is in
    // progress.
    context->stop();
    std::atomic<bool> called{false};
    auto token = std::make_shared<int>(0);
    Completion binder = bindTo(context, [&, token](std::error_code, std::string) { called = true; });
    const auto heldByBinderOnly = token.use_count();
    binder({}, "late");
    EXPECT_EQ(token.use_count(), heldByBinderOnly);
    EXPECT_FALSE(called);
    EXPECT_EQ(capture.count("can't post to a stopped AsyncContext"), 1u);
}

TEST(AsyncContextBinder, ThrowingCompletionIsLoggedAndHandedToOnException)
{
    LogCapture capture;
    // Declared before the context, whose exception function refers to it, so it is destroyed after
    // the context.
    std::promise<void> caught;
    auto context = std::make_shared<AsyncContext>([&](boost::exception_ptr) { caught.set_value(); });
    Completion binder = bindTo(context, [](std::error_code, std::string) { throw std::runtime_error("completion failed"); });
    binder({}, "x");
    ASSERT_EQ(caught.get_future().wait_for(kTimeout), std::future_status::ready);
    // Lets the throwing task end before the log is read, whichever of logging and onException
    // comes first.
    context->stop();
    auto records = capture.containing("exception at asynchronous task: ");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].message.find("completion failed"), std::string::npos);
}

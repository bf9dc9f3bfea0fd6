/*
 * Runs BaseExecutionQueue::HandlingThread on real threads and checks task order, stop modes,
 * failing tasks and log lines. Where a test needs tasks to be pending, it posts a Blocker first
 * and waits until that has started, so whatever is posted next stays queued until release. The
 * stop tests then call stop from a helper thread, wait for isRunning to turn false, and only then
 * release the blocker. Journal shows which tasks ran, LogCapture what was logged.
 */
#include "lumora/BaseExecutionQueue.h"

#include "ExecutionQueueTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace lumora;
using lumora::test::eventually;
using lumora::test::LogCapture;
using HandlingThread = BaseExecutionQueue::HandlingThread;
using StopMode = BaseExecutionQueue::StopMode;

namespace {

// Collects the names of the tasks that ran, in order.
class Journal {
public:
    // The returned task keeps a pointer to this journal, so the journal must outlive the thread
    // that runs it; the tests declare it before the HandlingThread for that reason.
    std::function<void()> task(std::string name)
    {
        return [this, name] { append(name); };
    }
    void append(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back(name);
    }
    // Returns a copy made under the lock, so a test can poll it while the handling thread is still
    // appending.
    std::vector<std::string> entries() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Holds the thread inside one task until released.
class Blocker {
public:
    // Good for one run: a second set_value or get_future on the same promise throws
    // std::future_error, so each test makes its own Blocker and calls waitStarted and release
    // once.
    std::function<void()> task()
    {
        return [this] {
            started_.set_value();
            released_.get_future().wait();
        };
    }
    void waitStarted() { started_.get_future().wait(); }
    void release() { released_.set_value(); }

private:
    std::promise<void> started_;
    std::promise<void> released_;
};

std::vector<std::string> messagesOf(const LogCapture& capture, const std::string& className)
{
    std::vector<std::string> out;
    for (auto& r : capture.records())
        if (r.className == className)
            out.push_back(r.message);
    return out;
}

// Only its address matters: it is passed to each HandlingThread and compared with the tag of the
// log records.
int owner = 0;

} // namespace

TEST(HandlingThreadTest, RunsTasksInPostingOrderOnItsOwnThread)
{
    Journal journal;
    std::promise<std::thread::id> ranOn;
    {
        // The inner scope destroys the thread before the checks, which count on all six tasks
        // having run by then.
        HandlingThread thread("async", "QueueHandlingThread", &owner);
        for (int i = 0; i < 5; ++i)
            thread.post(journal.task("t" + std::to_string(i)));
        thread.post([&] { ranOn.set_value(std::this_thread::get_id()); });
    }
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"t0", "t1", "t2", "t3", "t4"}));
    // get would block for good if the last task had not run, as nothing else sets the promise.
    EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
}

struct StopCase {
    const char* name;
    StopMode mode;
    bool pendingRun;
};

class HandlingThreadStopTest : public ::testing::TestWithParam<StopCase> {
};

TEST_P(HandlingThreadStopTest, PendingTasksFollowTheStopMode)
{
    LogCapture capture;
    Journal journal;
    Blocker blocker;
    HandlingThread thread("async", "NotificationHandlingThread", &owner);
    thread.post(blocker.task());
    blocker.waitStarted();
    thread.post([&] { journal.append("pending-1"); });
    thread.post([&] { journal.append("pending-2"); });

    // stop joins the handling thread, which sits in the blocker until this thread releases it;
    // calling stop here directly would deadlock.
    std::thread stopper([&] { thread.stop(GetParam().mode); });
    // Releasing before the stop has taken effect could let the pending tasks run as ordinary ones,
    // whatever the mode.
    ASSERT_TRUE(eventually([&] { return !thread.isRunning(); }));
    blocker.release();
    stopper.join();

    const std::vector<std::string> expectedRun = GetParam().pendingRun
        ? std::vector<std::string>{"pending-1", "pending-2"}
        : std::vector<std::string>{};
    EXPECT_EQ(journal.entries(), expectedRun);
    EXPECT_EQ(messagesOf(capture, "NotificationHandlingThread"),
              (std::vector<std::string>{"started", "finishing", "finished"}));
}

// The cast value 7 is expected to act like DiscardPending: the journal stays empty and the same
// three messages are logged.
INSTANTIATE_TEST_SUITE_P(Modes, HandlingThreadStopTest,
                         ::testing::Values(StopCase{"FinishPending", StopMode::FinishPending, true},
                                           StopCase{"DiscardPending", StopMode::DiscardPending, false},
                                           StopCase{"AnyOtherValue", static_cast<StopMode>(7), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HandlingThreadTest, FinishPendingRunsPendingTasksBetweenFinishingAndFinished)
{
    LogCapture capture;
    Blocker blocker;
    HandlingThread thread("async", "QueueHandlingThread", &owner);
    thread.post(blocker.task());
    blocker.waitStarted();
    thread.post([] { BOOST_LOG_TRIVIAL(info) << "pending task"; });
    std::thread stopper([&] { thread.stop(StopMode::FinishPending); });
    ASSERT_TRUE(eventually([&] { return !thread.isRunning(); }));
    blocker.release();
    stopper.join();

    // Not filtered by class name, because the position of the task's own line among the thread's
    // messages is what is checked.
    std::vector<std::string> messages;
    for (auto& r : capture.records())
        messages.push_back(r.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"started", "finishing", "pending task", "finished"}));
}

TEST(HandlingThreadTest, SecondStopReturnsAtOnceAndKeepsTheFirstMode)
{
    Journal journal;
    Blocker blocker;
    HandlingThread thread("async", "QueueHandlingThread", &owner);
    thread.post(blocker.task());
    blocker.waitStarted();
    thread.post(journal.task("pending"));

    std::thread stopper([&] { thread.stop(StopMode::DiscardPending); });
    ASSERT_TRUE(eventually([&] { return !thread.isRunning(); }));
    // The first stop is still joining; a second one must not wait for it.
    thread.stop(StopMode::FinishPending);
    // Reached only if the second stop did not wait for the join. Had it replaced the mode with
    // FinishPending, "pending" would now run and fill the journal.
    blocker.release();
    stopper.join();
    EXPECT_TRUE(journal.entries().empty());
}

TEST(HandlingThreadTest, TaskPostedAfterStopIsDroppedWithItsCaptures)
{
    LogCapture capture;
    HandlingThread thread("async", "QueueHandlingThread", &owner);
    thread.stop(StopMode::FinishPending);
    // Drops what the start and stop logged, so the last check covers post alone.
    capture.clear();

    auto capture_ = std::make_shared<int>(1);
    std::weak_ptr<int> watch = capture_;
    bool ran = false;
    thread.post([held = std::move(capture_), &ran] { ran = true; });
    // The closure held the only strong reference, so expiry right after post shows that the task
    // was destroyed and not kept in a queue.
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(capture.records().empty());
}

TEST(HandlingThreadTest, FailingTasksAreLoggedAndTheBatchGoesOn)
{
    LogCapture capture;
    Journal journal;
    Blocker blocker;
    {
        HandlingThread thread("http", "QueueHandlingThread", &owner);
        thread.post(blocker.task());
        blocker.waitStarted();
        thread.post([] { throw std::runtime_error("task failure"); });
        thread.post(journal.task("after-throw"));
        // Calling an empty std::function throws std::bad_function_call, which gives the second of
        // the two warnings expected below.
        thread.post(std::function<void()>());
        thread.post(journal.task("after-empty"));
        blocker.release();
    }
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"after-throw", "after-empty"}));
    auto lines = capture.containing("Error occurred while processing event. Error: ");
    ASSERT_EQ(lines.size(), 2u);
    for (auto& line : lines) {
        EXPECT_EQ(line.severity, severity_level::warning);
        EXPECT_EQ(line.channel, "http");
        EXPECT_EQ(line.className, "QueueHandlingThread");
        EXPECT_EQ(line.tag, static_cast<const void*>(&owner));
    }
    EXPECT_NE(lines[0].message.find("task failure"), std::string::npos);
    EXPECT_NE(lines[1].message.find("bad_function_call"), std::string::npos);
}

TEST(HandlingThreadTest, TasksPostedDuringABatchRunInTheNextBatch)
{
    Journal journal;
    Blocker blocker;
    {
        HandlingThread thread("async", "QueueHandlingThread", &owner);
        thread.post(blocker.task());
        blocker.waitStarted();
        thread.post([&] {
            journal.append("first");
            thread.post(journal.task("posted-by-first"));
        });
        thread.post(journal.task("second"));
        // "first" and "second" are both queued by now, so they belong to one batch and
        // "posted-by-first" has to come after them.
        blocker.release();
        // Without this wait the scope could end before "first" has posted its task, and a task
        // posted after a stop is dropped.
        ASSERT_TRUE(eventually([&] { return journal.entries().size() == 3; }));
    }
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"first", "second", "posted-by-first"}));
}

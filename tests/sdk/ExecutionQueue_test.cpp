/*
 * Exercises the queue as a whole: ids, ownership, the thread on which results arrive, shutdown,
 * pre-checks and post-checks, failing creation, slot limits and forcing. A typical test adds
 * elements, waits for the threads with settle or eventually, lets an entity report its final
 * result and looks at which element starts next. The wait has to come before each look at the
 * outcome, because the work happens on the queue's own threads. Ids and labels are separate
 * numbers that agree where a test adds labels 1, 2, 3 in that order to a new queue.
 */
#include "lumora/ExecutionQueue.h"
#include "lumora/StdInheritableEnableSharedFromThis.h"

#include "ExecutionQueueTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace lumora;
using namespace lumora::test;
using State = ExecutionElementState;
using StopMode = BaseExecutionQueue::StopMode;

namespace {

class ExecutionQueueTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Null in tests that build their own queue or have already destroyed this one.
        if (queue)
            queue->stopThreads(StopMode::DiscardPending);
    }

    // Without an owner the element gets an empty notification function, so nobody is told about
    // its results.
    std::shared_ptr<ExecutionController> add(int label, Owner* owner = nullptr)
    {
        return queue->add(TestQueue::describe(label, log, owner ? owner->function() : ExecutionQueueNotifier()));
    }

    LogCapture capture;
    EntityLog log;
    // Declared after the log so that it is destroyed first; the create functions refer to the log.
    std::shared_ptr<TestQueue> queue;
};

// The labels come in creation order, so the result shows the order in which elements were started.
std::vector<int> labelsOf(const EntityLog& log)
{
    std::vector<int> labels;
    for (auto& e : log.all())
        labels.push_back(e->label);
    return labels;
}

} // namespace

TEST_F(ExecutionQueueTest, IdsStartAtOneAndFollowTheAddCalls)
{
    // With no slot nothing starts, which shows that ids are given out by add and not by the start
    // of an element.
    queue = TestQueue::create(0);
    EXPECT_EQ(add(1)->id(), 1u);
    EXPECT_EQ(add(2)->id(), 2u);
    EXPECT_EQ(add(3)->id(), 3u);
}

TEST_F(ExecutionQueueTest, QueueWithoutSharedOwnerRefusesOperationsWithBadWeakPtr)
{
    // An object on the stack has no shared_ptr behind it, so asking it for a shared reference to
    // itself throws.
    TestQueue unowned(1);
    EXPECT_THROW(unowned.add(TestQueue::describe(1, log)), std::bad_weak_ptr);
    EXPECT_THROW(unowned.pause(1), std::bad_weak_ptr);
    EXPECT_THROW(unowned.cancel(1), std::bad_weak_ptr);
    // Stopping works without a shared owner and is done here because TearDown knows only the
    // fixture's queue.
    unowned.stopThreads(StopMode::FinishPending);
    EXPECT_EQ(log.size(), 0u);
}

namespace {

// A queue that is also another class with its own typed self-reference.
class SelfReferencingQueue : public TestQueue, public std_inheritable_enable_shared_from_this<SelfReferencingQueue> {
public:
    using TestQueue::TestQueue;
};

} // namespace

TEST_F(ExecutionQueueTest, QueueSharesOneSelfReferenceWithAnotherSelfReferencingBase)
{
    // Both bases offer a reference to the object itself. The lines below use each of them, the
    // typed one directly and the queue's own through add, and both must find the same owner.
    auto both = std::make_shared<SelfReferencingQueue>(-1);
    queue = both;
    EXPECT_EQ(both->std_inheritable_enable_shared_from_this<SelfReferencingQueue>::shared_from_this(), both);
    EXPECT_EQ(add(1)->id(), 1u);
    queue->settle();
    EXPECT_EQ(queue->stateOf(1), State::Active);
}

TEST_F(ExecutionQueueTest, HandlingThreadsLogUnderTheQueueTag)
{
    queue = TestQueue::create(1, "http");
    // The tag is the address of the BaseExecutionQueue part. The cast matters because a base part
    // may lie at another address than the whole object.
    const void* tag = static_cast<BaseExecutionQueue*>(queue.get());
    // Each of the two threads logs "started" once; stopping earlier could mix the start of a
    // thread with its end.
    ASSERT_TRUE(eventually([&] { return capture.count("started") == 2; }));
    // Has to come before the records are read, since "finishing" and "finished" are logged while
    // the threads end.
    queue->stopThreads(StopMode::DiscardPending);
    for (const char* thread : {"QueueHandlingThread", "NotificationHandlingThread"}) {
        std::vector<std::string> lines;
        for (auto& r : capture.records()) {
            if (r.className != thread)
                continue;
            EXPECT_EQ(r.channel, "http");
            EXPECT_EQ(r.tag, tag);
            EXPECT_EQ(r.severity, severity_level::info);
            lines.push_back(r.message);
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"started", "finishing", "finished"})) << thread;
    }
}

TEST_F(ExecutionQueueTest, ResultsReachTheOwnerOnTheNotificationThread)
{
    queue = TestQueue::create(-1);
    Owner owner;
    auto controller = add(7, &owner);
    ASSERT_TRUE(eventually([&] { return log.size() == 1; }));

    // Reporting from a third thread separates the reporter from the test thread, the queue thread
    // and the notification thread, so each can be ruled out below.
    std::thread reporter([&] { log.byLabel(7)->report(State::Finished); });
    // Read before join(), after which the thread object no longer has an id.
    const auto reporterId = reporter.get_id();
    reporter.join();
    ASSERT_TRUE(eventually([&] { return owner.results().size() == 1; }));

    auto result = owner.results()[0];
    EXPECT_EQ(result.state, State::Finished);
    // The entity named only Finished, and the queue passes that on without putting the element's
    // former state, Active, in its place.
    EXPECT_EQ(result.previousState, State::Finished);
    EXPECT_FALSE(result.error);
    ASSERT_TRUE(result.id.has_value());
    // The id is filled in by the queue and is 1 here, while the payload carries the label 7.
    EXPECT_EQ(*result.id, controller->id());
    EXPECT_EQ(boost::any_cast<int>(result.payload), 7);

    const auto deliveredOn = owner.threads()[0];
    EXPECT_EQ(deliveredOn, queue->notificationThreadId());
    EXPECT_NE(deliveredOn, std::this_thread::get_id());
    EXPECT_NE(deliveredOn, reporterId);
    EXPECT_NE(deliveredOn, queue->queueThreadId());

    // The owner may have been told before the queue thread has finished with the result, so the
    // list is read only after this wait.
    queue->settle();
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_EQ(capture.count("notify element:1 state:Finished"), 1u);
    // A final result triggers a check even when it leaves the list empty.
    EXPECT_EQ(capture.count("Checking queue: state: Initial; force: no; size: 0"), 1u);
}

TEST_F(ExecutionQueueTest, StopThreadsClearsElementsAndReleasesEntitiesWithoutNotifying)
{
    queue = TestQueue::create(-1);
    Owner owner;
    for (int i = 1; i <= 3; ++i)
        add(i, &owner);
    ASSERT_TRUE(eventually([&] { return log.size() == 3; }));
    std::vector<std::weak_ptr<TestEntity>> watched;
    for (auto& e : log.all())
        watched.push_back(e);
    // A copy, since the entity that holds the original is about to be destroyed.
    auto oldNotifier = log.byLabel(1)->notifier;
    // From here on the queue alone keeps the entities alive, so an expired pointer proves that the
    // queue let go of them.
    log.clear();

    queue->stopThreads(StopMode::DiscardPending);
    EXPECT_EQ(queue->sizeAfterStop(), 0u);
    for (auto& w : watched)
        EXPECT_TRUE(w.expired());

    // A stopped queue still gives out the next id, but the element is not started and canceling it
    // tells the owner nothing.
    auto late = add(4, &owner);
    EXPECT_EQ(late->id(), 4u);
    late->cancel();
    // A result that arrives after the stop is dropped and does not reach the owner.
    oldNotifier(ExecutionOperationResult(State::Finished, State::Finished));
    EXPECT_TRUE(owner.results().empty());
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(ExecutionQueueTest, DestroyingTheQueueReleasesEntitiesAndNotifiesNoOwner)
{
    queue = TestQueue::create(-1);
    Owner owner;
    // The controller stays alive to the end, yet the use count below must fall to 1, so it must
    // not own the queue.
    auto controller = add(1, &owner);
    ASSERT_TRUE(eventually([&] { return log.size() == 1; }));
    std::weak_ptr<TestEntity> entity = log.byLabel(1);
    log.clear();

    // The handling threads hold the queue only while they work on it; the last
    // reference must go here, since a queue cannot join its own threads.
    ASSERT_TRUE(eventually([&] { return queue.use_count() == 1; }));
    // There is no stopThreads call before this: destruction alone has to end the threads and
    // release the entity.
    queue.reset();
    EXPECT_TRUE(entity.expired());
    EXPECT_TRUE(owner.results().empty());

    // A controller that outlives its queue answers id() and does nothing else.
    EXPECT_EQ(controller->id(), 1u);
    controller->pause();
    controller->resume();
    controller->force();
    controller->cancel();
    controller->remove();
}

TEST_F(ExecutionQueueTest, FailingPreCheckReportsItsOwnResultAndErasesTheElement)
{
    queue = TestQueue::create(-1);
    Owner owner;
    auto description = TestQueue::describe(1, log, owner.function());
    description.preChecks.emplace_back(); // empty checks are skipped
    description.preChecks.emplace_back(
        [] { return ExecutionOperationResult(State::Error, true, std::string("refused")); });
    bool laterCheckRan = false;
    description.preChecks.emplace_back([&] {
        laterCheckRan = true;
        return ExecutionOperationResult(State::Active, State::Active);
    });
    // The checks run in the order they were added: the empty one is passed over, the second fails,
    // and the third must then not run.
    auto controller = queue->add(std::move(description));
    queue->settle();

    // Pre-checks come before creation, so a refused element leaves no entity behind.
    EXPECT_EQ(log.size(), 0u);
    EXPECT_FALSE(laterCheckRan);
    EXPECT_EQ(queue->size(), 0u);
    ASSERT_EQ(owner.results().size(), 1u);
    auto result = owner.results()[0];
    // The check returned Error as its state, but the owner sees Initial twice: the queue puts in
    // the element's own state and keeps the error flag and the payload of the check.
    EXPECT_EQ(result.previousState, State::Initial);
    EXPECT_EQ(result.state, State::Initial);
    EXPECT_TRUE(result.error);
    EXPECT_EQ(boost::any_cast<std::string>(result.payload), "refused");
    EXPECT_EQ(result.id, controller->id());
    auto lines = capture.containing("Queue element:1 failed pre-check function");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, severity_level::warning);
}

TEST_F(ExecutionQueueTest, FailingPostCheckReleasesTheNewEntity)
{
    queue = TestQueue::create(-1);
    Owner owner;
    auto description = TestQueue::describe(1, log, owner.function());
    description.postChecks.emplace_back();
    // The states look like success; the third argument alone marks the result as failed.
    description.postChecks.emplace_back(
        [](std::shared_ptr<TestEntity>&) { return ExecutionOperationResult(State::Active, State::Active, true); });
    queue->add(std::move(description));
    queue->settle();

    // Post-checks receive the created entity, so unlike with a failed pre-check there is one in
    // the log.
    ASSERT_EQ(log.size(), 1u);
    std::weak_ptr<TestEntity> entity = log.byLabel(1);
    log.clear();
    // Once the log has let go, nothing else may hold the entity, which shows that the queue
    // dropped it after the failed check.
    EXPECT_TRUE(entity.expired());
    EXPECT_EQ(queue->size(), 0u);
    ASSERT_EQ(owner.results().size(), 1u);
    EXPECT_EQ(owner.results()[0].state, State::Initial);
    EXPECT_TRUE(owner.results()[0].error);
    EXPECT_EQ(capture.count("Queue element:1 failed post-check function"), 1u);
}

TEST_F(ExecutionQueueTest, CreateFunctionWithoutEntityReportsErrorAndTheCheckGoesOn)
{
    queue = TestQueue::create(1);
    Owner owner;
    // Element 1 takes the only slot, so the failing element 2 and element 3 behind it both wait.
    add(1);
    auto description = TestQueue::describe(2, log, owner.function());
    description.create = [](ExecutionQueueNotifier, KeyValueMap&&) { return std::shared_ptr<TestEntity>(); };
    queue->add(std::move(description));
    add(3);
    queue->settle();
    ASSERT_EQ(queue->stateOf(2), State::Initial);

    // One check meets the failing element and then starts the one behind it.
    log.byLabel(1)->report(State::Finished);
    queue->settle();
    EXPECT_EQ(labelsOf(log), (std::vector<int>{1, 3}));
    EXPECT_EQ(queue->stateOf(3), State::Active);
    EXPECT_EQ(queue->stateOf(2), std::nullopt);
    ASSERT_EQ(owner.results().size(), 1u);
    auto result = owner.results()[0];
    EXPECT_EQ(result.previousState, State::Initial);
    // Here the state does become Error, whereas a failed pre-check or post-check leaves it at
    // Initial.
    EXPECT_EQ(result.state, State::Error);
    EXPECT_TRUE(result.error);
    EXPECT_TRUE(result.payload.empty());
    EXPECT_EQ(result.id, 2u);
    auto lines = capture.containing("Queue element:2 was NOT created");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, severity_level::warning);
}

TEST_F(ExecutionQueueTest, ThrowingCreateFunctionDoesNotBlockTheElementsBehindIt)
{
    queue = TestQueue::create(1);
    Owner owner;
    add(1);
    auto description = TestQueue::describe(2, log, owner.function());
    description.create = [](ExecutionQueueNotifier, KeyValueMap&&) -> std::shared_ptr<TestEntity> {
        throw std::runtime_error("cannot create");
    };
    queue->add(std::move(description));
    add(3);
    // Shows that the failing element uses up no slot and frees none in addition: when element 1
    // finishes, element 3 starts and element 4 still has to wait.
    add(4);
    queue->settle();
    ASSERT_EQ(queue->stateOf(2), State::Initial);

    log.byLabel(1)->report(State::Finished);
    queue->settle();
    EXPECT_EQ(labelsOf(log), (std::vector<int>{1, 3}));
    EXPECT_EQ(queue->stateOf(2), std::nullopt);
    EXPECT_EQ(queue->stateOf(3), State::Active);
    EXPECT_EQ(queue->stateOf(4), State::Initial);
    ASSERT_EQ(owner.results().size(), 1u);
    EXPECT_EQ(owner.results()[0].state, State::Error);
    EXPECT_TRUE(owner.results()[0].error);
    // The exception text goes to the log; the owner learns only that creation ended in Error.
    auto failure = capture.containing("Queue element:2 create function failed. Error: ");
    ASSERT_EQ(failure.size(), 1u);
    EXPECT_NE(failure[0].message.find("cannot create"), std::string::npos);
    EXPECT_EQ(capture.count("Queue element:2 was NOT created"), 1u);
    // The exception must be caught around the create function. If it reached the thread's general
    // handler, the check would end before element 3 was started.
    EXPECT_EQ(capture.count("Error occurred while processing event"), 0u);
}

TEST_F(ExecutionQueueTest, OnlyAForcedCreationFindsTheForceOption)
{
    queue = TestQueue::create(0);
    add(1);
    add(2);
    queue->settle();
    EXPECT_EQ(log.size(), 0u);

    // With a maximum of 0, force is the one way to get an entity created, so the option cannot
    // come from an ordinary start.
    queue->force(2);
    queue->settle();
    ASSERT_EQ(labelsOf(log), std::vector<int>{2});
    EXPECT_EQ(log.byLabel(2)->options, (KeyValueMap{{"__force__", "1"}}));
    // Force moved element 2 ahead of element 1, which is still waiting.
    EXPECT_EQ(queue->order(), (std::vector<std::uint64_t>{2, 1}));

    // The counterpart: an ordinary start on a queue without a limit must pass no options.
    auto unlimited = TestQueue::create(-1);
    EntityLog otherLog;
    unlimited->add(TestQueue::describe(3, otherLog));
    unlimited->settle();
    ASSERT_EQ(otherLog.size(), 1u);
    EXPECT_TRUE(otherLog.byLabel(3)->options.empty());
    // TearDown does not know this queue, and otherLog is destroyed before it, so the threads have
    // to stop here.
    unlimited->stopThreads(StopMode::DiscardPending);
}

TEST_F(ExecutionQueueTest, OwnerWithoutNotificationFunctionStillLeavesTheListOnFinish)
{
    queue = TestQueue::create(1);
    add(1);
    add(2);
    queue->settle();
    EXPECT_EQ(queue->stateOf(2), State::Initial);

    // The element has no notification function, but its final result must still remove it and pass
    // the slot on.
    log.byLabel(1)->report(State::Finished);
    queue->settle();
    EXPECT_EQ(queue->stateOf(1), std::nullopt);
    EXPECT_EQ(queue->stateOf(2), State::Active);
}

TEST_F(ExecutionQueueTest, FinalResultForAnElementAlreadyGoneStillRunsTheChecks)
{
    queue = TestQueue::create(1);
    add(1);
    add(2);
    queue->settle();
    // Keeps the entity and its notifier usable after element 1 has left the list.
    auto first = log.byLabel(1);
    first->report(State::Finished);
    queue->settle();
    ASSERT_EQ(queue->stateOf(2), State::Active);

    add(3);
    queue->pause(2); // frees the slot without a check
    queue->settle();
    ASSERT_EQ(queue->stateOf(3), State::Initial);

    // A second final result for id 1, which is no longer listed. It removes nothing, but the check
    // it causes gives the slot freed by the pause to element 3.
    first->report(State::Finished);
    queue->settle();
    EXPECT_EQ(queue->stateOf(3), State::Active);
    EXPECT_EQ(queue->stateOf(2), State::Paused);
}

TEST_F(ExecutionQueueTest, AtMostTheMaximumIsActiveAndEachFinalResultStartsTheNext)
{
    // With 25 elements and 20 slots, elements 21 to 25 have to wait.
    queue = TestQueue::create(20);
    for (int i = 1; i <= 25; ++i)
        add(i);
    queue->settle();
    ASSERT_EQ(log.size(), 20u);
    for (std::uint64_t id = 21; id <= 25; ++id)
        EXPECT_EQ(queue->stateOf(id), State::Initial);

    for (int done = 1; done <= 5; ++done) {
        log.byLabel(done)->report(State::Finished);
        queue->settle();
        // Each finished element lets exactly one more start: after the first there are 21 entities
        // and element 21 is Active.
        EXPECT_EQ(log.size(), 20u + done);
        EXPECT_EQ(queue->stateOf(20 + done), State::Active);
    }
    // Entities must have been created in the order of the add calls, including the five that
    // waited.
    auto labels = labelsOf(log);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(labels[i], i + 1);
}

TEST_F(ExecutionQueueTest, WithoutLimitEveryElementStartsAndResumeIsImmediate)
{
    queue = TestQueue::create(-1);
    for (int i = 1; i <= 30; ++i)
        add(i);
    queue->settle();
    EXPECT_EQ(log.size(), 30u);
    queue->pause(5);
    // With no limit there is a free slot at any time, so the element goes straight back to Active
    // and is not pended.
    queue->resume(5);
    queue->settle();
    EXPECT_EQ(queue->stateOf(5), State::Active);
    EXPECT_EQ(capture.count("resume: element:5 is resumed"), 1u);
}

TEST_F(ExecutionQueueTest, PendedElementGetsASlotOnlyAfterWaitingInitialElements)
{
    queue = TestQueue::create(1);
    Owner owner;
    add(1, &owner);
    queue->settle();
    queue->pause(1);
    add(2);
    queue->settle();
    ASSERT_EQ(queue->stateOf(2), State::Active);

    // Element 2 holds the only slot, so element 1 can only be pended.
    queue->resume(1);
    add(3);
    queue->settle();
    EXPECT_EQ(queue->stateOf(1), State::Pending);
    // Element 1 stands before element 3 in the list, yet element 3 gets the next slot: a check
    // serves waiting Initial elements before pended ones, whatever their position.
    EXPECT_EQ(queue->order(), (std::vector<std::uint64_t>{2, 1, 3}));

    log.byLabel(2)->report(State::Finished);
    queue->settle();
    EXPECT_EQ(queue->stateOf(3), State::Active);
    EXPECT_EQ(queue->stateOf(1), State::Pending);

    log.byLabel(3)->report(State::Finished);
    queue->settle();
    EXPECT_EQ(queue->stateOf(1), State::Active);
    EXPECT_EQ(capture.count("Queue element:1 was pended, resume it"), 1u);
    EXPECT_EQ(log.size(), 3u); // the pended element kept its entity
}

TEST_F(ExecutionQueueTest, ForcingAnActiveElementMovesItToTheFrontWithoutACheck)
{
    queue = TestQueue::create(-1);
    add(1);
    add(2);
    add(3);
    queue->settle();
    // The adds have logged checks of their own, which would spoil the count of 0 below.
    capture.clear();
    queue->force(3);
    queue->settle();
    EXPECT_EQ(queue->order(), (std::vector<std::uint64_t>{3, 1, 2}));
    EXPECT_EQ(capture.count("force: element:3 was put to front"), 1u);
    EXPECT_EQ(capture.count("Checking queue"), 0u);
}

TEST_F(ExecutionQueueTest, ForcedCheckStartsTheFrontElementWhenTheMaximumIsReached)
{
    queue = TestQueue::create(1);
    add(1);
    add(2);
    add(3);
    queue->settle();
    // Element 1 already fills the maximum of 1. The forced check starts element 3 all the same, so
    // two are Active, but it does not extend to element 2.
    queue->force(3);
    queue->settle();
    EXPECT_EQ(queue->stateOf(1), State::Active);
    EXPECT_EQ(queue->stateOf(3), State::Active);
    EXPECT_EQ(queue->stateOf(2), State::Initial);
    EXPECT_EQ(capture.count("Checking queue: state: Initial; force: yes; size: 3"), 1u);
}

TEST_F(ExecutionQueueTest, ThrowingOwnerFunctionIsLoggedByTheNotificationThread)
{
    queue = TestQueue::create(0);
    auto description = TestQueue::describe(1, log, [](ExecutionOperationResult) {
        throw std::runtime_error("owner failure");
    });
    queue->add(std::move(description));
    // An element that has not started leaves at once on cancel, which makes the queue call the
    // throwing owner function.
    queue->cancel(1);
    queue->settle();
    auto lines = capture.containing("Error occurred while processing event. Error: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].className, "NotificationHandlingThread");
    EXPECT_NE(lines[0].message.find("owner failure"), std::string::npos);
    EXPECT_EQ(queue->size(), 0u); // the erase was posted before the owner ran
}

TEST_F(ExecutionQueueTest, ControllerOperationsReachTheQueue)
{
    // With no slot the resume below ends in Initial, and only force can start the element.
    queue = TestQueue::create(0);
    Owner owner;
    auto controller = add(1, &owner);
    controller->pause();
    queue->settle();
    EXPECT_EQ(queue->stateOf(1), State::InitialPaused);
    controller->resume();
    queue->settle();
    EXPECT_EQ(queue->stateOf(1), State::Initial);
    controller->force();
    queue->settle();
    EXPECT_EQ(queue->stateOf(1), State::Active);
    controller->remove();
    queue->settle();
    // Force gave the element an entity, so remove only marks it; it leaves the list with the
    // Finished result reported next.
    EXPECT_EQ(queue->stateOf(1), State::Removed);
    log.byLabel(1)->report(State::Finished);
    queue->settle();
    EXPECT_EQ(queue->stateOf(1), std::nullopt);
    // The element has gone, so the controller's call reaches the queue but finds nothing to
    // cancel.
    controller->cancel();
    queue->settle();
    auto lines = capture.containing("cancel: element:1 is not found");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, severity_level::error);
}

TEST_F(ExecutionQueueTest, StartedElementLeavesOnlyWithItsFinalResultAndFreesItsSlotAtTheNextCheck)
{
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "remove");
        // Looking up a label returns the first match, so the second pass would otherwise get the
        // entity of the first pass.
        log.clear();
        queue = TestQueue::create(1);
        add(1);
        add(2);
        queue->settle();
        auto first = log.byLabel(1);
        if (cancel)
            queue->cancel(1);
        else
            queue->remove(1);
        queue->settle();
        EXPECT_EQ(queue->stateOf(1), cancel ? State::Canceled : State::Removed);
        // Cancel is handed on to the entity, while remove leaves it running.
        EXPECT_EQ(first->cancels.load(), cancel ? 1 : 0);
        EXPECT_EQ(queue->stateOf(2), State::Initial); // no check has run yet

        // After a remove the entity was not told to stop, so it ends with Finished; either state
        // counts as final and frees the slot for element 2.
        first->report(cancel ? State::Canceled : State::Finished);
        queue->settle();
        EXPECT_EQ(queue->stateOf(1), std::nullopt);
        EXPECT_EQ(queue->stateOf(2), State::Active);
        // Each pass makes a new queue, and TearDown would stop only the last one.
        queue->stopThreads(StopMode::DiscardPending);
    }
}

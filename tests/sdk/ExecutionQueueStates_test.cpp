/*
 * Checks, one table row at a time, what pause, resume, force, cancel and remove do to a queue
 * element that is in a given state. The fixture builds a queue, brings element 1 into the start
 * state and applies the operation; the test then compares the resulting state, the log line, the
 * owner's notifications and the cancel calls on the entity. Preparation itself logs and notifies,
 * so the recorders have to be cleared between the two steps. A separate test pins the state names,
 * the started flag and the numeric layout of the state type.
 */
#include "lumora/ExecutionQueue.h"

#include "ExecutionQueueTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace lumora;
using namespace lumora::test;
using State = ExecutionElementState;
using StopMode = BaseExecutionQueue::StopMode;

namespace {

enum class Operation { Pause, Resume, Force, Cancel, Remove };

// How element 1 is brought into the state a row starts from.
enum class Start {
    // Nothing is added to the queue, so id 1 has no element behind it.
    NotFound,
    Initial,
    InitialPaused,
    Pending,
    Active,
    Paused,
    PausedNoSlot, // Paused while another element holds the only slot
    Canceled,
    Removed,
    Finished,
    Error,
    // The element is in the list but holds a state value without a name.
    Unknown,
};

// The text also becomes the first half of the generated test name, so it must keep to letters,
// digits and underscores, which is what GoogleTest accepts there.
const char* nameOf(Operation op)
{
    switch (op) {
    case Operation::Pause: return "Pause";
    case Operation::Resume: return "Resume";
    case Operation::Force: return "Force";
    case Operation::Cancel: return "Cancel";
    case Operation::Remove: return "Remove";
    }
    // Reached only by a value outside the enumerators; a generated test name with '?' in it would
    // be refused.
    return "?";
}

// Two starts must not share a text: operation and start together form the test name, and
// GoogleTest requires those names to be unique.
const char* nameOf(Start start)
{
    switch (start) {
    case Start::NotFound: return "NotFound";
    case Start::Initial: return "Initial";
    case Start::InitialPaused: return "InitialPaused";
    case Start::Pending: return "Pending";
    case Start::Active: return "Active";
    case Start::Paused: return "Paused";
    case Start::PausedNoSlot: return "PausedNoSlot";
    case Start::Canceled: return "Canceled";
    case Start::Removed: return "Removed";
    case Start::Finished: return "Finished";
    case Start::Error: return "Error";
    case Start::Unknown: return "Unknown";
    }
    return "?";
}

using Change = std::pair<State, State>;

// One case: the operation, where it starts from and everything that must be seen afterwards. The
// members are filled by position in rows(), so their order matters.
struct Row {
    Operation op;
    Start start;
    std::optional<State> after; // nullopt: not in the list afterwards
    // Used both as the search text and as the exact message expected.
    std::string line;
    severity_level severity;
    // Pairs of previous and new state in order of arrival; an empty list means that the owner must
    // hear nothing.
    std::vector<Change> notified;
    // True demands exactly one cancel() call on the entity during the operation, false demands
    // none.
    bool entityCanceled;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row;
// failures then show "Pause on Active" instead of raw bytes.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << nameOf(row.op) << " on " << nameOf(row.start);
}

constexpr auto info = severity_level::info;
constexpr auto warning = severity_level::warning;
constexpr auto error = severity_level::error;
// A value the queue has no name for. Pause, resume, cancel and remove must leave it alone and log
// "is in unknown state".
constexpr auto unknownState = static_cast<State>(42);

// Builds the row for an operation that leaves the state as it was: logged as info, with no
// notification and no cancel call on the entity. A refused operation is thus not treated as an
// error unless the element is missing.
Row unchanged(Operation op, Start start, State state, std::string line)
{
    return Row{op, start, state, std::move(line), info, {}, false};
}

// Cancel and remove split on whether the element has an entity. Without one it leaves the list at
// once and the owner is told: Cancel on Initial expects nullopt and the pair Initial, Canceled.
// With one it stays listed until its final result: Cancel on Active expects Canceled, no
// notification and one cancel call. Remove on Active differs in that the entity is not canceled.
std::vector<Row> rows()
{
    using O = Operation;
    using S = Start;
    // A missing element is a warning for pause and force but an error for resume, cancel and
    // remove. Pausing an Active element and resuming straight to Active change the state without a
    // notification, whereas changes into or out of Pending by pause and resume do notify.
    std::vector<Row> r = {
        {O::Pause, S::NotFound, std::nullopt, "pause: element:1 is not found", warning, {}, false},
        {O::Pause, S::Initial, State::InitialPaused, "pause: element:1 is paused and was not started", info,
         {{State::Initial, State::InitialPaused}}, false},
        {O::Pause, S::Pending, State::Paused, "pause: element:1 is paused and was pended", info,
         {{State::Pending, State::Paused}}, false},
        {O::Pause, S::Active, State::Paused, "pause: element:1 is paused", info, {}, false},
        unchanged(O::Pause, S::Paused, State::Paused, "pause: element:1 was in 'Paused' state"),
        unchanged(O::Pause, S::InitialPaused, State::InitialPaused, "pause: element:1 was in 'InitialPaused' state"),
        unchanged(O::Pause, S::Canceled, State::Canceled, "pause: element:1 was in 'Canceled' state"),
        unchanged(O::Pause, S::Removed, State::Removed, "pause: element:1 was in 'Removed' state"),
        unchanged(O::Pause, S::Finished, State::Finished, "pause: element:1 was in 'Finished' state"),
        unchanged(O::Pause, S::Error, State::Error, "pause: element:1 was in 'Error' state"),
        unchanged(O::Pause, S::Unknown, unknownState, "pause: element:1 is in unknown state"),

        {O::Resume, S::NotFound, std::nullopt, "resume: element:1 is not found", error, {}, false},
        {O::Resume, S::Paused, State::Active, "resume: element:1 is resumed", info, {}, false},
        {O::Resume, S::PausedNoSlot, State::Pending, "resume: element:1 is pended to start", info,
         {{State::Paused, State::Pending}}, false},
        {O::Resume, S::InitialPaused, State::Initial, "resume: element:1 is resumed but was not started", info,
         {{State::InitialPaused, State::Initial}}, false},
        unchanged(O::Resume, S::Initial, State::Initial, "resume: element:1 is in 'Initial' state"),
        unchanged(O::Resume, S::Pending, State::Pending, "resume: element:1 is in 'Pending' state"),
        unchanged(O::Resume, S::Active, State::Active, "resume: element:1 is in 'Active' state"),
        unchanged(O::Resume, S::Canceled, State::Canceled, "resume: element:1 is in 'Canceled' state"),
        unchanged(O::Resume, S::Removed, State::Removed, "resume: element:1 is in 'Removed' state"),
        unchanged(O::Resume, S::Finished, State::Finished, "resume: element:1 is in 'Finished' state"),
        unchanged(O::Resume, S::Error, State::Error, "resume: element:1 is in 'Error' state"),
        unchanged(O::Resume, S::Unknown, unknownState, "resume: element:1 is in unknown state"),

        {O::Cancel, S::NotFound, std::nullopt, "cancel: element:1 is not found", error, {}, false},
        {O::Cancel, S::Initial, std::nullopt, "cancel: element:1 is canceled and was in 'Initial' state", info,
         {{State::Initial, State::Canceled}}, false},
        {O::Cancel, S::InitialPaused, std::nullopt, "cancel: element:1 is canceled and was in 'InitialPaused' state",
         info, {{State::InitialPaused, State::Canceled}}, false},
        {O::Cancel, S::Pending, State::Canceled, "cancel: element:1 is canceled and was in 'Pending' state", info, {},
         true},
        {O::Cancel, S::Active, State::Canceled, "cancel: element:1 is canceled and was in 'Active' state", info, {},
         true},
        {O::Cancel, S::Paused, State::Canceled, "cancel: element:1 is canceled and was in 'Paused' state", info, {},
         true},
        unchanged(O::Cancel, S::Canceled, State::Canceled, "cancel: element:1 is in 'Canceled' state"),
        unchanged(O::Cancel, S::Removed, State::Removed, "cancel: element:1 is in 'Removed' state"),
        unchanged(O::Cancel, S::Finished, State::Finished, "cancel: element:1 is in 'Finished' state"),
        unchanged(O::Cancel, S::Error, State::Error, "cancel: element:1 is in 'Error' state"),
        unchanged(O::Cancel, S::Unknown, unknownState, "cancel: element:1 is in unknown state"),

        {O::Remove, S::NotFound, std::nullopt, "remove: element:1 is not found", error, {}, false},
        {O::Remove, S::Initial, std::nullopt, "remove: element:1 is removed and was in 'Initial' state", info,
         {{State::Initial, State::Removed}}, false},
        {O::Remove, S::InitialPaused, std::nullopt, "remove: element:1 is removed and was in 'InitialPaused' state",
         info, {{State::InitialPaused, State::Removed}}, false},
        {O::Remove, S::Pending, State::Removed, "remove: element:1 is removed and was in 'Pending' state", info, {},
         false},
        {O::Remove, S::Active, State::Removed, "remove: element:1 is removed and was in 'Active' state", info, {},
         false},
        {O::Remove, S::Paused, State::Removed, "remove: element:1 is removed and was in 'Paused' state", info, {},
         false},
        unchanged(O::Remove, S::Canceled, State::Canceled, "remove: element:1 is in 'Canceled' state"),
        unchanged(O::Remove, S::Removed, State::Removed, "remove: element:1 is in 'Removed' state"),
        unchanged(O::Remove, S::Finished, State::Finished, "remove: element:1 is in 'Finished' state"),
        unchanged(O::Remove, S::Error, State::Error, "remove: element:1 is in 'Error' state"),
        unchanged(O::Remove, S::Unknown, unknownState, "remove: element:1 is in unknown state"),

        {O::Force, S::NotFound, std::nullopt, "force: element:1 was't put to front, it is not found", warning, {},
         false},
        // Not started: a forced check starts it although no slot is free.
        {O::Force, S::Initial, State::Active, "force: element:1 was put to front", info, {}, false},
        {O::Force, S::InitialPaused, State::Active, "force: element:1 was put to front", info, {}, false},
        {O::Force, S::Pending, State::Active, "force: element:1 was put to front", info, {}, false},
        unchanged(O::Force, S::Active, State::Active, "force: element:1 was put to front"),
        unchanged(O::Force, S::Paused, State::Paused, "force: element:1 was put to front"),
        unchanged(O::Force, S::Canceled, State::Canceled, "force: element:1 was put to front"),
        unchanged(O::Force, S::Removed, State::Removed, "force: element:1 was put to front"),
        unchanged(O::Force, S::Unknown, unknownState, "force: element:1 was put to front"),
    };
    return r;
}

class ExecutionQueueStatesTest : public ::testing::TestWithParam<Row> {
protected:
    // An ASSERT that fails ends the test body early, but TearDown still runs, so the threads are
    // stopped before the members they use are destroyed.
    void TearDown() override
    {
        if (queue)
            queue->stopThreads(StopMode::DiscardPending);
    }

    // Brings element 1 into the row's start state; element 2, when there is
    // one, holds the only slot.
    void prepare(Start start)
    {
        // With a maximum of 0 there is no slot, so element 1 stays Initial and gets no entity. The
        // last three starts overwrite the state directly and need no running element. The other
        // starts get one slot, which element 1 takes as soon as it is added.
        const bool neverStarted = start == Start::Initial || start == Start::InitialPaused
            || start == Start::Unknown || start == Start::Finished || start == Start::Error;
        queue = TestQueue::create(neverStarted ? 0 : 1);
        if (start == Start::NotFound)
            return;
        queue->add(TestQueue::describe(1, log, owner.function()));
        // The cases below build on the outcome of the add: Active when there is one slot, Initial
        // when there is none.
        queue->settle();
        switch (start) {
        case Start::InitialPaused:
        case Start::Paused:
            // The same call gives InitialPaused with a maximum of 0 and Paused with a maximum of
            // 1.
            queue->pause(1);
            break;
        case Start::PausedNoSlot:
        case Start::Pending:
            // Pausing element 1 frees the only slot, which lets element 2 start in it.
            queue->pause(1);
            queue->add(TestQueue::describe(2, log));
            // Element 2 must hold the slot before element 1 is resumed; with the slot still free,
            // the resume would lead to Active instead of Pending.
            queue->settle();
            if (start == Start::Pending)
                queue->resume(1);
            break;
        case Start::Canceled:
            // The entity only counts the cancel call and reports no final result, so element 1
            // stays in the list as Canceled.
            queue->cancel(1);
            break;
        case Start::Removed:
            queue->remove(1);
            break;
        case Start::Finished:
            // Written straight into the element, because a Finished result reported by an entity
            // would take the element out of the list.
            queue->setState(1, State::Finished);
            break;
        case Start::Error:
            queue->setState(1, State::Error);
            break;
        case Start::Unknown:
            queue->setState(1, unknownState);
            break;
        // Initial and Active need no further step; the maximum chosen above has already decided
        // between them.
        default:
            break;
        }
        queue->settle();
    }

    void apply(Operation op)
    {
        switch (op) {
        case Operation::Pause: queue->pause(1); break;
        case Operation::Resume: queue->resume(1); break;
        case Operation::Force: queue->force(1); break;
        case Operation::Cancel: queue->cancel(1); break;
        case Operation::Remove: queue->remove(1); break;
        }
        // On return the state, the log and the notifications are complete and can be compared
        // without polling.
        queue->settle();
    }

    // Yields 0 when no entity was created, as with a maximum of 0, so callers need no special
    // case. Label 1 stands for element 1 because it is the first one added.
    int entityCancels() const
    {
        auto entity = log.byLabel(1);
        return entity ? entity->cancels.load() : 0;
    }

    LogCapture capture;
    EntityLog log;
    Owner owner;
    // Last member, so it is destroyed first, while the log and the owner that its callbacks refer
    // to still exist.
    std::shared_ptr<TestQueue> queue;
};

} // namespace

TEST_P(ExecutionQueueStatesTest, OperationGivesStateLogLineAndNotification)
{
    const Row& row = GetParam();
    prepare(row.start);
    // Bringing the element into InitialPaused has already notified the owner with the pair
    // Initial, InitialPaused; without clearing, a row that expects no notification would fail.
    owner.clear();
    capture.clear();
    // The counter in the entity is not reset, so the difference is compared. Cancel on Canceled
    // begins at 1 and must stay at 1, which gives 0.
    const int cancelsBefore = entityCancels();

    apply(row.op);

    EXPECT_EQ(queue->stateOf(1), row.after);

    auto lines = capture.containing(row.line);
    // An ASSERT, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    // Matching part of a line is not enough: "pause: element:1 is paused" is also the beginning of
    // the line for a pended element.
    EXPECT_EQ(lines[0].message, row.line);
    EXPECT_EQ(lines[0].severity, row.severity);
    EXPECT_EQ(lines[0].className, "TestQueue");

    std::vector<Change> notified;
    for (auto& result : owner.results()) {
        notified.emplace_back(result.previousState, result.state);
        EXPECT_EQ(result.id, 1u);
        EXPECT_FALSE(result.error);
    }
    // Comparing whole vectors checks the number and order of the notifications as well as their
    // states.
    EXPECT_EQ(notified, row.notified);

    EXPECT_EQ(entityCancels() - cancelsBefore, row.entityCanceled ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ExecutionQueueStatesTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // Gives names such as Pause_NotFound. The first part must become a
                             // std::string, since two plain character pointers cannot be added.
                             return std::string(nameOf(info.param.op)) + "_" + nameOf(info.param.start);
                         });

// Works on static functions only, so no queue and no threads are needed.
TEST(ExecutionQueueStateNamesTest, NamesAndStartedFlagFollowTheStateTable)
{
    // The flag is false for Initial, Pending and InitialPaused alone; values without a name count
    // as started. The values 9 and 255 are the first one after Error and the largest that fits in
    // a byte.
    const std::vector<std::tuple<State, const char*, bool>> table = {
        {State::Initial, "Initial", false},
        {State::Pending, "Pending", false},
        {State::Active, "Active", true},
        {State::Paused, "Paused", true},
        {State::InitialPaused, "InitialPaused", false},
        {State::Canceled, "Canceled", true},
        {State::Removed, "Removed", true},
        {State::Finished, "Finished", true},
        {State::Error, "Error", true},
        {static_cast<State>(9), "Unknown", true},
        {static_cast<State>(255), "Unknown", true},
    };
    for (auto& [state, name, started] : table) {
        EXPECT_STREQ(TestQueue::stateName(state), name);
        EXPECT_EQ(TestQueue::isStarted(state), started) << name;
    }
    // Together with the next check this guards the numeric layout: a new state inserted before
    // Error would shift its value away from 8.
    static_assert(sizeof(State) == 1);
    EXPECT_EQ(static_cast<int>(State::Error), 8);
}

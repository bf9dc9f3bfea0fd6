// The decode queue: how many jobs hold a slot at once, the order of the
// waiting ones, slots given back from any thread, and its default budget.
#include "app/DecodeQueue.h"

#include "FakeCgroupRoot.h"
#include "FileAccessChecks.h"
#include "ParamName.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using ViewModel::DecodeQueue;
using lumora::test::FakeCgroupRoot;

namespace {

// Joins threads that slots given back start as they are added; each one
// starts at most one more.
void joinAsTheyAppear(std::vector<std::thread>& threads, std::mutex& threadsMutex)
{
    for (std::size_t joined = 0;;) {
        std::thread next;
        {
            std::lock_guard<std::mutex> lock(threadsMutex);
            if (joined == threads.size())
                break;
            next = std::move(threads[joined++]);
        }
        next.join();
    }
}

TEST(DecodeQueue, RunsUpToCapacityAtOnceAndTheRestInOrder)
{
    auto queue = DecodeQueue::create(2);
    std::vector<int> started;
    std::vector<DecodeQueue::Slot> held;
    for (int i = 0; i < 5; ++i) {
        queue->post([i, &started, &held](DecodeQueue::Slot slot) {
            started.push_back(i);
            held.push_back(std::move(slot));
        });
    }
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_EQ(queue->running(), 2u);
    EXPECT_EQ(queue->waiting(), 3u);

    // Each slot given back lets exactly the next one in.
    held[1].reset();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    held[0].reset();
    held[2].reset();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4}));
    held.clear();
    EXPECT_EQ(queue->running(), 0u);
    EXPECT_EQ(queue->waiting(), 0u);
}

TEST(DecodeQueue, CopiesOfASlotHoldItUntilTheLastGoes)
{
    auto queue = DecodeQueue::create(1);
    DecodeQueue::Slot first;
    DecodeQueue::Slot copy;
    bool secondRan = false;
    queue->post([&](DecodeQueue::Slot slot) {
        first = slot;
        copy = slot;
    });
    queue->post([&](DecodeQueue::Slot) { secondRan = true; });
    first.reset();
    EXPECT_FALSE(secondRan);
    copy.reset();
    EXPECT_TRUE(secondRan);
}

// Jobs that give their slot back at once (items removed while waiting) run
// one after the other in one loop, not nested, however many wait.
TEST(DecodeQueue, ManyJobsGivingTheirSlotBackAtOnceDoNotNest)
{
    auto queue = DecodeQueue::create(1);
    DecodeQueue::Slot blocker;
    queue->post([&](DecodeQueue::Slot slot) { blocker = std::move(slot); });
    int ran = 0;
    for (int i = 0; i < 200000; ++i)
        queue->post([&ran](DecodeQueue::Slot) { ++ran; });
    EXPECT_EQ(ran, 0);
    blocker.reset();
    EXPECT_EQ(ran, 200000);
    EXPECT_EQ(queue->running(), 0u);
}

TEST(DecodeQueue, AThrowingJobGivesItsSlotBack)
{
    auto queue = DecodeQueue::create(1);
    bool nextRan = false;
    queue->post([](DecodeQueue::Slot) { throw std::runtime_error("job failed"); });
    queue->post([&](DecodeQueue::Slot) { nextRan = true; });
    EXPECT_TRUE(nextRan);
    EXPECT_EQ(queue->running(), 0u);
}

// Slots given back on other threads, as engine workers do: every job runs
// exactly once and never more than the capacity at a time.
TEST(DecodeQueue, SlotsGivenBackOnOtherThreads)
{
    constexpr int jobs = 2000;
    constexpr std::size_t capacity = 3;
    auto queue = DecodeQueue::create(capacity);
    std::atomic<int> ran{0};
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    std::vector<std::thread> threads;
    std::mutex threadsMutex;
    for (int i = 0; i < jobs; ++i) {
        queue->post([&](DecodeQueue::Slot slot) {
            const int now = ++inFlight;
            int most = mostInFlight.load();
            while (now > most && !mostInFlight.compare_exchange_weak(most, now)) {
            }
            ++ran;
            std::lock_guard<std::mutex> lock(threadsMutex);
            threads.emplace_back([&inFlight, slot = std::move(slot)]() mutable {
                --inFlight;
                slot.reset();
            });
        });
    }
    joinAsTheyAppear(threads, threadsMutex);
    EXPECT_EQ(ran.load(), jobs);
    EXPECT_LE(mostInFlight.load(), static_cast<int>(capacity));
    EXPECT_EQ(queue->running(), 0u);
    EXPECT_EQ(queue->waiting(), 0u);
}

TEST(DecodeQueue, CloseDropsTheWaitingAndTheLaterJobs)
{
    auto queue = DecodeQueue::create(1);
    DecodeQueue::Slot slot;
    int ran = 0;
    queue->post([&](DecodeQueue::Slot given) {
        ++ran;
        slot = std::move(given);
    });
    queue->post([&](DecodeQueue::Slot) { ++ran; });
    queue->close();
    EXPECT_EQ(queue->waiting(), 0u);
    slot.reset();
    queue->post([&](DecodeQueue::Slot) { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(queue->running(), 0u);
}

TEST(DecodeQueue, ASlotKeepsTheQueueAlive)
{
    auto queue = DecodeQueue::create(1);
    DecodeQueue::Slot slot;
    bool laterRan = false;
    queue->post([&](DecodeQueue::Slot given) { slot = std::move(given); });
    queue->post([&](DecodeQueue::Slot) { laterRan = true; });
    std::weak_ptr<DecodeQueue> weak = queue;
    queue.reset();
    EXPECT_FALSE(weak.expired());
    slot.reset();
    EXPECT_TRUE(laterRan);
    EXPECT_TRUE(weak.expired());
}

// Jobs name the bytes of their pictures: those holding slots stay within the
// budget, in the order they were posted; one larger than the budget runs
// alone, and smaller ones behind it do not overtake it.
TEST(DecodeQueue, BytesInFlightStayWithinTheBudget)
{
    auto queue = DecodeQueue::create(6, 100);
    std::vector<int> started;
    std::vector<DecodeQueue::Slot> held(6);
    const std::vector<uint64_t> bytes{40, 40, 30, 150, 10, 0};
    for (int i = 0; i < 6; ++i) {
        queue->post(
            [i, &started, &held](DecodeQueue::Slot slot) {
                started.push_back(i);
                held[i] = std::move(slot);
            },
            bytes[i]);
    }
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_EQ(queue->runningBytes(), 80u);
    held[0].reset();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue->runningBytes(), 70u);
    // The large one waits for everything before it to end, then runs alone.
    held[1].reset();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    held[2].reset();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(queue->runningBytes(), 150u);
    EXPECT_EQ(queue->waiting(), 2u);
    held[3].reset();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(queue->runningBytes(), 10u);
    held.clear();
    EXPECT_EQ(queue->running(), 0u);
    EXPECT_EQ(queue->runningBytes(), 0u);
}

TEST(DecodeQueue, ALargerBudgetLetsTheWaitingIn)
{
    auto queue = DecodeQueue::create(6, 50);
    std::vector<DecodeQueue::Slot> held;
    for (int i = 0; i < 4; ++i)
        queue->post([&held](DecodeQueue::Slot slot) { held.push_back(std::move(slot)); }, 40);
    EXPECT_EQ(held.size(), 1u);
    queue->setBudget(120);
    EXPECT_EQ(held.size(), 3u);
    // A smaller budget stops nothing that runs; the next waits for room.
    queue->setBudget(10);
    EXPECT_EQ(queue->running(), 3u);
    held.erase(held.begin(), held.begin() + 2);
    EXPECT_EQ(held.size(), 1u);
    // The last slot's release starts the waiting job, which adds its slot to
    // held: the slot is given back from another vector.
    std::vector<DecodeQueue::Slot> released;
    released.swap(held);
    released.clear();
    EXPECT_EQ(held.size(), 1u);
    EXPECT_EQ(queue->running(), 1u);
}

// Slots given back on other threads, with bytes: the bytes in flight never
// pass the budget except for one job alone.
TEST(DecodeQueue, BudgetHoldsWithSlotsGivenBackOnOtherThreads)
{
    constexpr int jobs = 1000;
    constexpr uint64_t budget = 100;
    auto queue = DecodeQueue::create(6, budget);
    std::atomic<int> ran{0};
    std::atomic<uint64_t> inFlight{0};
    std::atomic<int> jobsInFlight{0};
    std::atomic<bool> overBudget{false};
    std::vector<std::thread> threads;
    std::mutex threadsMutex;
    for (int i = 0; i < jobs; ++i) {
        const uint64_t bytes = static_cast<uint64_t>((i * 37) % 130);
        queue->post(
            [&, bytes](DecodeQueue::Slot slot) {
                const uint64_t now = inFlight += bytes;
                const int count = ++jobsInFlight;
                if (now > budget && count > 1)
                    overBudget = true;
                ++ran;
                std::lock_guard<std::mutex> lock(threadsMutex);
                threads.emplace_back([&inFlight, &jobsInFlight, bytes, slot = std::move(slot)]() mutable {
                    inFlight -= bytes;
                    --jobsInFlight;
                    slot.reset();
                });
            },
            bytes);
    }
    joinAsTheyAppear(threads, threadsMutex);
    EXPECT_EQ(ran.load(), jobs);
    EXPECT_FALSE(overBudget.load());
    EXPECT_EQ(queue->runningBytes(), 0u);
}

} // namespace

// A place reserved before a job's bytes are known holds up no job whose
// bytes are known: those start while it is unposted. Posted, it waits ahead
// of the jobs posted after it was reserved, so jobs are admitted in the
// order their places were taken.
TEST(DecodeQueue, UnpostedPlaceHoldsUpNothingAndAPostedOneKeepsItsTurn)
{
    auto queue = DecodeQueue::create(1);
    std::vector<int> started;
    // Slots given back start jobs that add theirs: no reallocation meanwhile.
    std::vector<DecodeQueue::Slot> held;
    held.reserve(8);
    auto job = [&started, &held](int i) {
        return [i, &started, &held](DecodeQueue::Slot slot) {
            started.push_back(i);
            held.push_back(std::move(slot));
        };
    };
    DecodeQueue::Place first = queue->reserve();
    DecodeQueue::Place second = queue->reserve();
    DecodeQueue::Place third = queue->reserve();
    // Posted while the two before it still learn their bytes: it starts.
    queue->post(third, job(3), 0);
    EXPECT_EQ(started, (std::vector<int>{3}));
    // Behind the running one, the earlier places go first however late
    // they are posted, and a job posted without a place after them all.
    queue->post(job(4), 0);
    queue->post(second, job(2), 0);
    queue->post(first, job(1), 0);
    EXPECT_EQ(queue->waiting(), 3u);
    for (std::size_t running = 0; running < 3; ++running)
        held[running].reset();
    EXPECT_EQ(started, (std::vector<int>{3, 1, 2, 4}));
    held.clear();

    // An unposted place at the front holds nothing up, nor does dropping it.
    DecodeQueue::Place dropped = queue->reserve();
    queue->post(job(5), 0);
    EXPECT_EQ(started.size(), 5u);
    held.clear();
    dropped.reset();
    EXPECT_EQ(queue->running(), 0u);
    // Posting in a place already used, or after its queue closed, runs nothing.
    queue->post(first, job(6), 0);
    DecodeQueue::Place late = queue->reserve();
    queue->close();
    queue->post(late, job(7), 0);
    EXPECT_EQ(started.size(), 5u);
}

// The budget's order among posted jobs: an unposted place before a large
// job does not let smaller ones overtake the large one.
TEST(DecodeQueue, UnpostedPlaceLeavesTheBudgetsOrder)
{
    auto queue = DecodeQueue::create(4, 100);
    std::vector<int> started;
    std::vector<DecodeQueue::Slot> held(4);
    auto job = [&started, &held](int i) {
        return [i, &started, &held](DecodeQueue::Slot slot) {
            started.push_back(i);
            held[i] = std::move(slot);
        };
    };
    DecodeQueue::Place slow = queue->reserve();
    queue->post(job(0), 60);
    queue->post(job(1), 80);
    queue->post(job(2), 10);
    EXPECT_EQ(started, (std::vector<int>{0}));
    held[0].reset();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    // Posted at last, it waits for room as any other.
    queue->post(slow, job(3), 50);
    EXPECT_EQ(started.size(), 3u);
    held[1].reset();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3}));
}

namespace {

constexpr uint64_t MiB = uint64_t(1) << 20;
constexpr uint64_t GiB = uint64_t(1) << 30;

// The budget of a program in a control group: a quarter of the least of the
// machine's memory and the groups' limits, within the floor and the ceiling.
struct BudgetCase {
    const char* name;
    uint64_t physical;
    // Limit files below /sys/fs/cgroup; the program is in user.slice/app.scope.
    std::vector<std::pair<const char*, QByteArray>> limits;
    uint64_t budget;
};

std::ostream& operator<<(std::ostream& out, const BudgetCase& c)
{
    return out << c.name;
}

class DecodeBudgetTest : public ::testing::TestWithParam<BudgetCase> {
};

TEST_P(DecodeBudgetTest, IsAQuarterOfTheLeastMemoryWithinTheFloorAndCeiling)
{
    const BudgetCase& c = GetParam();
    FakeCgroupRoot root;
    root.unifiedGroup("/user.slice/app.scope");
    for (const auto& [file, text] : c.limits)
        root.write(QStringLiteral("sys/fs/cgroup/") + QLatin1String(file), text);
    EXPECT_EQ(DecodeQueue::budgetFor(c.physical, root.path()), c.budget);
}

INSTANTIATE_TEST_SUITE_P(Groups, DecodeBudgetTest,
    ::testing::Values(
        BudgetCase{"GroupOfTwoGiBOnALargeMachine", 32 * GiB, {{"user.slice/app.scope/memory.max", "2147483648\n"}},
            512 * MiB},
        BudgetCase{"NoLimitLargeMachine", 32 * GiB,
            {{"user.slice/memory.max", "max\n"}, {"user.slice/app.scope/memory.max", "max\n"},
                {"user.slice/app.scope/memory.high", "max\n"}},
            8 * GiB},
        BudgetCase{"NoLimitMidMachine", 8 * GiB, {{"user.slice/app.scope/memory.max", "max\n"}}, 2 * GiB},
        BudgetCase{"NoLimitSmallMachine", 2 * GiB, {{"user.slice/app.scope/memory.max", "max\n"}}, GiB},
        BudgetCase{"NestedTheLeastCounts", 64 * GiB,
            {{"user.slice/memory.max", "6442450944\n"}, {"user.slice/app.scope/memory.high", "12884901888\n"},
                {"user.slice/app.scope/memory.max", "max\n"}},
            1536 * MiB},
        BudgetCase{"LimitAboveTheMachine", 16 * GiB, {{"user.slice/app.scope/memory.max", "68719476736\n"}},
            4 * GiB}),
    [](const auto& info) { return lumora::test::paramName(info.param.name); });

QStringList budgetWarnings;
void recordBudgetWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        budgetWarnings.append(message);
}

// A limit that cannot be read may be any size: the budget is the floor, with
// a log line that names the file.
TEST(DecodeQueue, AnUnreadableLimitGivesTheFloorAndALogLine)
{
    for (const bool permission : {true, false}) {
        SCOPED_TRACE(permission ? "no read permission" : "no number");
        FakeCgroupRoot root;
        root.unifiedGroup("/user.slice/app.scope");
        const QString limitFile = root.filePath(QStringLiteral("sys/fs/cgroup/user.slice/app.scope/memory.max"));
        root.write(QStringLiteral("sys/fs/cgroup/user.slice/app.scope/memory.max"), permission ? "max\n" : "2G\n");
        if (permission) {
            ASSERT_EQ(::chmod(QFile::encodeName(limitFile).constData(), 0), 0);
        }

        budgetWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(&recordBudgetWarning);
        uint64_t budget = 0;
        bool checked = false;
        {
            lumora::test::FileAccessChecks checks;
            checked = checks.active();
            budget = DecodeQueue::budgetFor(32 * GiB, root.path());
        }
        qInstallMessageHandler(previous);
        ASSERT_TRUE(checked);
        EXPECT_EQ(budget, GiB);
        ASSERT_EQ(budgetWarnings.size(), 1) << budgetWarnings.join('\n').toStdString();
        EXPECT_TRUE(budgetWarnings[0].contains(limitFile)) << budgetWarnings[0].toStdString();
    }
}

} // namespace

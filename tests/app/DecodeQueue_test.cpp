// The decode queue: how many jobs hold a slot at once, the order of the
// waiting ones, and slots given back from any thread.
#include "app/DecodeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using ViewModel::DecodeQueue;

namespace {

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
    // Threads are joined as they appear; each one starts at most one more.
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

} // namespace

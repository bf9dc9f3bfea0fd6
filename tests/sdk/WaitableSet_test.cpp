/*
 * Tests a set of 64-bit values that threads can wait on: a waiter blocks until the set is empty,
 * and an inserter blocks while the set holds as many values as its constructor allows. The
 * blocking cases pair the test thread with a helper thread, and short sleeps give one side time to
 * block before the other changes the set. What a call reports is then checked against the contents
 * or the time taken.
 */
#include "lumora/WaitableSet.h"

#include "ExecutionQueueTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using lumora::WaitableSet;
using lumora::test::eventually;
using namespace std::chrono_literals;

namespace {

std::set<std::uint64_t> contents(WaitableSet& set)
{
    std::set<std::uint64_t> values;
    set.forEach([&](std::uint64_t v) { values.insert(v); });
    return values;
}

} // namespace

TEST(WaitableSetTest, InsertKeepsEachValueOnceAndEraseSaysWhetherItRemoved)
{
    WaitableSet set;
    set.insert(3);
    set.insert(3);
    set.insert(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(contents(set), (std::set<std::uint64_t>{3, std::numeric_limits<std::uint64_t>::max()}));
    EXPECT_TRUE(set.erase(3));
    // contents() collects into a std::set, which would hide a value visited twice, so this second
    // erase is what shows that 3 was held once.
    EXPECT_FALSE(set.erase(3));
    EXPECT_EQ(contents(set), (std::set<std::uint64_t>{std::numeric_limits<std::uint64_t>::max()}));
    set.forEach({}); // an empty function is not called
}

TEST(WaitableSetTest, InsertWithInsertsTheProducedValue)
{
    WaitableSet set;
    set.insertWith([] { return std::uint64_t{42}; });
    EXPECT_EQ(contents(set), std::set<std::uint64_t>{42});
}

TEST(WaitableSetTest, EraseWaitsForAnInsertWithInProgress)
{
    WaitableSet set;
    std::atomic<bool> erased{false};
    std::thread eraser;
    set.insertWith([&] {
        // The eraser starts while the producer is still running, and the sleep gives it time to
        // reach erase(9) before 9 is in the set. An erase that did not wait would return false and
        // leave 9 behind, failing both checks below.
        eraser = std::thread([&] { erased = set.erase(9); });
        std::this_thread::sleep_for(50ms);
        return std::uint64_t{9};
    });
    eraser.join();
    EXPECT_TRUE(erased);
    EXPECT_TRUE(set.waitEmptyFor(0ms));
}

TEST(WaitableSetTest, ZeroOrNegativeTimeTestsOnce)
{
    WaitableSet set;
    EXPECT_TRUE(set.waitEmptyFor(0ms));
    set.insert(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(set.waitEmptyFor(0ms));
    EXPECT_FALSE(set.waitEmptyFor(-5ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(WaitableSetTest, WaitEmptyForWakesWhenTheLastValueIsErased)
{
    WaitableSet set;
    set.insert(1);
    set.insert(2);
    std::thread eraser([&] {
        std::this_thread::sleep_for(20ms);
        // This leaves 2 in the set, so the waiter must keep waiting until the second erase.
        set.erase(1);
        std::this_thread::sleep_for(20ms);
        set.erase(2);
    });
    EXPECT_TRUE(set.waitEmptyFor(10s));
    eraser.join();
}

TEST(WaitableSetTest, WaitEmptyForGivesUpAfterTheTime)
{
    WaitableSet set;
    set.insert(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(set.waitEmptyFor(100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

TEST(WaitableSetTest, HugeTimeSaturatesInsteadOfOverflowing)
{
    WaitableSet set;
    set.insert(1);
    std::thread eraser([&] {
        std::this_thread::sleep_for(20ms);
        set.erase(1);
    });
    // Added to the current time, this would overflow the clock; a deadline wrapped into the past
    // would return false before the erase at 20 ms.
    EXPECT_TRUE(set.waitEmptyFor(std::chrono::milliseconds::max()));
    eraser.join();
}

TEST(WaitableSetTest, WaitEmptyReturnsOnceEverythingIsErased)
{
    WaitableSet set;
    set.insert(5);
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        set.waitEmpty();
        done = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(done);
    set.erase(5);
    waiter.join();
    EXPECT_TRUE(done);
}

TEST(WaitableSetTest, InsertWaitsWhileTheCapacityIsReached)
{
    WaitableSet set(2);
    set.insert(1);
    set.insert(2);
    std::atomic<bool> inserted{false};
    std::thread inserter([&] {
        set.insert(3);
        inserted = true;
    });
    std::this_thread::sleep_for(30ms);
    // With 2 of 2 places taken the third insert is still blocked; erasing 1 makes the room it
    // needs.
    EXPECT_FALSE(inserted);
    set.erase(1);
    ASSERT_TRUE(eventually([&] { return inserted.load(); }));
    inserter.join();
    EXPECT_EQ(contents(set), (std::set<std::uint64_t>{2, 3}));
}

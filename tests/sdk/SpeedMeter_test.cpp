/*
 * Exercises a sliding-window meter that takes samples of a running byte total with a time in
 * nanoseconds and gives a speed in bits per second. With the limiter's window the first speed
 * comes at 100 samples or at a span of 1 s, whichever is reached first. The oldest samples leave
 * when there are more than 200 or when the span exceeds 2 s. The speed is the rate between the
 * oldest and the newest sample still held.
 */
#include "lumora/SpeedMeter.h"

#include <gtest/gtest.h>

#include <cstdint>

using lumora::SpeedMeter;

namespace {
constexpr std::int64_t ms = 1000000;
constexpr std::int64_t second = 1000000000;

// The window of the bandwidth limiter.
SpeedMeter limiterWindow()
{
    // Least and greatest number of samples, then least and greatest span in seconds.
    return SpeedMeter(100, 200, 1.0, 2.0);
}

// 1000 bytes over one second give 8000. The byte difference is unsigned, so "to" must not have
// fewer bytes than "from".
double rateBetween(const SpeedMeter::Sample& from, const SpeedMeter::Sample& to)
{
    return static_cast<double>((to.bytes - from.bytes) * 8) / (static_cast<double>(to.time - from.time) / 1e9);
}
} // namespace

TEST(SpeedMeter, NewMeterIsEmptyWithoutSpeed)
{
    const SpeedMeter meter = limiterWindow();
    EXPECT_TRUE(meter.isEmpty());
    EXPECT_FALSE(meter.averageSpeed());
}

TEST(SpeedMeter, OneSampleGivesNoSpeed)
{
    SpeedMeter meter = limiterWindow();
    meter.add({1000, 5 * second});
    EXPECT_FALSE(meter.isEmpty());
    EXPECT_FALSE(meter.averageSpeed());
    EXPECT_EQ(meter.newest().bytes, 1000u);
    EXPECT_EQ(meter.newest().time, 5 * second);
}

TEST(SpeedMeter, FirstSpeedComesWithTheHundredthSample)
{
    SpeedMeter meter = limiterWindow();
    // 99 samples 1 ms apart span just 98 ms, far below the 1 s minimum, so it is the count alone
    // that brings the speed.
    for (std::uint64_t i = 0; i < 99; ++i) {
        meter.add({i * 10, static_cast<std::int64_t>(i) * ms});
        EXPECT_FALSE(meter.averageSpeed()) << "sample " << i + 1;
    }
    meter.add({990, 99 * ms});
    ASSERT_TRUE(meter.averageSpeed());
    EXPECT_EQ(*meter.averageSpeed(), rateBetween({0, 0}, {990, 99 * ms}));
}

TEST(SpeedMeter, FirstSpeedComesAtASpanOfExactlyTheMinimum)
{
    SpeedMeter meter = limiterWindow();
    meter.add({0, 0});
    meter.add({500, second / 2});
    // One nanosecond short of the minimum span, and three samples are far from the minimum count.
    meter.add({900, second - 1});
    EXPECT_FALSE(meter.averageSpeed());
    meter.add({1000, second});
    ASSERT_TRUE(meter.averageSpeed());
    EXPECT_EQ(*meter.averageSpeed(), 8000.0);
}

// The limit is inclusive: 3000 bytes over 2 s give 12000, while dropping the first sample would
// leave 2000 bytes over 1 s, or 16000.
TEST(SpeedMeter, SpanOfExactlyTheMaximumKeepsTheOldestSample)
{
    SpeedMeter meter = limiterWindow();
    meter.add({0, 0});
    meter.add({1000, second});
    meter.add({3000, 2 * second});
    EXPECT_EQ(*meter.averageSpeed(), 12000.0); // from the sample at 0, not from the one at 1 s
}

TEST(SpeedMeter, OneNanosecondBeyondTheMaximumSpanDropsTheOldestSample)
{
    SpeedMeter meter = limiterWindow();
    meter.add({0, 0});
    meter.add({1000, second});
    meter.add({3000, 2 * second + 1});
    EXPECT_EQ(*meter.averageSpeed(), rateBetween({1000, second}, {3000, 2 * second + 1}));
}

TEST(SpeedMeter, TheSampleBeyondTheMaximumCountDropsTheOldest)
{
    // The first sample's bytes are off the line of the others, so the speed
    // shows whether it is still in the window.
    auto sample = [](std::uint64_t i) {
        return SpeedMeter::Sample{i == 0 ? 50 : i * 100, static_cast<std::int64_t>(i) * 5 * ms};
    };
    SpeedMeter meter = limiterWindow();
    // 200 samples 5 ms apart span 995 ms, so the maximum span plays no part and only the count can
    // push a sample out.
    for (std::uint64_t i = 0; i < 200; ++i)
        meter.add(sample(i));
    EXPECT_EQ(*meter.averageSpeed(), rateBetween(sample(0), sample(199)));
    meter.add(sample(200));
    EXPECT_EQ(*meter.averageSpeed(), rateBetween(sample(1), sample(200)));
}

TEST(SpeedMeter, SteadyChunksGiveTheirRateFromTheHundredthSampleOn)
{
    SpeedMeter meter = limiterWindow();
    for (std::uint64_t i = 1; i <= 99; ++i)
        meter.add({i * 10000, static_cast<std::int64_t>(i) * 10 * ms});
    EXPECT_FALSE(meter.averageSpeed());
    meter.add({100 * 10000, 100 * 10 * ms});
    // 99 intervals of 10,000 bytes over 0.99 s: the oldest chunk itself does not count.
    EXPECT_EQ(*meter.averageSpeed(), 8000000.0);
    // At 10 ms a step, 200 samples span 1.99 s, so the count limit trims the window before the
    // span limit does.
    for (std::uint64_t i = 101; i <= 400; ++i) {
        meter.add({i * 10000, static_cast<std::int64_t>(i) * 10 * ms});
        EXPECT_DOUBLE_EQ(*meter.averageSpeed(), 8000000.0) << "sample " << i;
    }
}

TEST(SpeedMeter, SamplesFartherApartThanTheMaximumSpanKeepTheLastSpeed)
{
    SpeedMeter meter = limiterWindow();
    meter.add({0, 0});
    meter.add({1000, second});
    ASSERT_EQ(*meter.averageSpeed(), 8000.0);
    // Each of these comes 3 s after the one before, so no pair fits into 2 s. Without a pair there
    // is no new rate, and the earlier 8000 stays.
    meter.add({5000, 4 * second});
    meter.add({9000, 7 * second});
    EXPECT_EQ(*meter.averageSpeed(), 8000.0);
    EXPECT_EQ(meter.newest().bytes, 9000u);
}

TEST(SpeedMeter, EqualTimesOrFallingBytesGiveRateZero)
{
    // A minimum count of 2 lets two samples give a speed. Equal times would mean dividing by zero
    // and falling bytes a negative rate; both come out as 0.
    SpeedMeter sameTime(2, 200, 1.0, 2.0);
    sameTime.add({100, second});
    sameTime.add({200, second});
    ASSERT_TRUE(sameTime.averageSpeed());
    EXPECT_EQ(*sameTime.averageSpeed(), 0.0);

    SpeedMeter falling(2, 200, 1.0, 2.0);
    falling.add({100, 0});
    falling.add({50, second / 2});
    ASSERT_TRUE(falling.averageSpeed());
    EXPECT_EQ(*falling.averageSpeed(), 0.0);
}

TEST(SpeedMeter, RebaseKeepsTheDifferencesAndTheNextSpeed)
{
    SpeedMeter plain = limiterWindow();
    SpeedMeter rebased = limiterWindow();
    rebased.rebase(); // an empty window stays empty
    EXPECT_TRUE(rebased.isEmpty());
    for (std::uint64_t i = 0; i < 150; ++i) {
        const SpeedMeter::Sample sample{5000 + i * i * 3, static_cast<std::int64_t>(i) * 7 * ms};
        plain.add(sample);
        rebased.add(sample);
    }
    rebased.rebase();
    // The sample at i = 0 is still the oldest, since 150 samples 7 ms apart span 1043 ms. Its 5000
    // bytes are taken off, so the newest total falls from 71603 to 66603.
    const std::uint64_t base = 5000;
    EXPECT_EQ(rebased.newest().bytes, plain.newest().bytes - base);
    plain.add({plain.newest().bytes + 777, 150 * 7 * ms});
    // After a rebase the next total has to continue from the rebased one, not from the old count.
    rebased.add({rebased.newest().bytes + 777, 150 * 7 * ms});
    EXPECT_EQ(*rebased.averageSpeed(), *plain.averageSpeed());
}

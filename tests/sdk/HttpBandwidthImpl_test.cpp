/*
 * Feeds byte counts to a bandwidth limiter and checks the speed it reports and whether that speed
 * exceeds the limit. The timed tests replace its clock with a counter they advance themselves, so
 * the speeds are exact and no test sleeps. The last test compares the limiter with a plain speed
 * meter over a long run.
 */
#include "lumora/http/HttpBandwidthImpl.h"

#include "lumora/SpeedMeter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <memory>

using lumora::SpeedMeter;
using lumora::http::HttpBandwidth;
using lumora::http::HttpBandwidthImpl;

namespace {
// One millisecond in the clock's unit, which is the nanosecond.
constexpr std::int64_t ms = 1000000;

// A limiter with the default window whose clock the test sets.
struct DrivenLimiter {
    // The clock function captures a copy of this pointer, so it reads the same counter the test
    // advances. It must stay above the limiter, whose initializer uses it.
    std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(0);
    HttpBandwidthImpl limiter{100, 200, 1.0, 2.0, [now = now] { return *now; }};
};
} // namespace

TEST(HttpBandwidthImpl, NewLimiterHasNoLimitAndNoSpeed)
{
    const HttpBandwidthImpl limiter;
    EXPECT_EQ(limiter.limit(), DBL_MAX);
    EXPECT_FALSE(limiter.isExceeded());
    EXPECT_EQ(limiter.speed(), 0.0);
}

TEST(HttpBandwidthImpl, ZeroAndNegativeLimitsAreAlwaysExceeded)
{
    // A fresh limiter has speed 0.0, which already reaches 0.0 and lies above -1.0, so both limits
    // are exceeded before a byte arrives.
    for (const double limit : {0.0, -1.0}) {
        HttpBandwidthImpl limiter;
        limiter.setLimit(limit);
        EXPECT_EQ(limiter.limit(), limit);
        EXPECT_TRUE(limiter.isExceeded()) << limit;
    }
}

TEST(HttpBandwidthImpl, ResetLimitRemovesTheLimit)
{
    std::shared_ptr<HttpBandwidth> limiter = std::make_shared<HttpBandwidthImpl>();
    limiter->setLimit(0.0);
    limiter->resetLimit();
    EXPECT_EQ(limiter->limit(), DBL_MAX);
    EXPECT_FALSE(limiter->isExceeded());
}

TEST(HttpBandwidthImpl, SpeedComparesWithTheLimit)
{
    DrivenLimiter driven;
    auto& limiter = driven.limiter;
    // 100 steps of 10 ms with 10000 bytes each make 1000000 bytes in one second, or 8000000 bits
    // per second.
    for (int i = 0; i < 100; ++i) {
        *driven.now += 10 * ms;
        limiter.addBytes(10000);
    }
    ASSERT_EQ(limiter.speed(), 8000000.0);
    limiter.setLimit(8000000.0);
    // A speed equal to the limit counts as exceeded; one bit per second more in the limit is
    // enough to clear it.
    EXPECT_TRUE(limiter.isExceeded());
    limiter.setLimit(8000001.0);
    EXPECT_FALSE(limiter.isExceeded());
}

TEST(HttpBandwidthImpl, PausesWithoutBytesLowerTheSpeedUntilTheLimitIsNoLongerExceeded)
{
    DrivenLimiter driven;
    auto& limiter = driven.limiter;
    for (int i = 0; i < 100; ++i) {
        *driven.now += 10 * ms;
        limiter.addBytes(10000);
    }
    limiter.setLimit(4000000.0);
    ASSERT_TRUE(limiter.isExceeded());
    int pauses = 0;
    // The cap of ten pauses ends the loop should the speed fail to drop; the checks below then
    // report it.
    while (limiter.isExceeded() && pauses < 10) {
        *driven.now += 600 * ms;
        limiter.addBytes(0);
        ++pauses;
    }
    EXPECT_FALSE(limiter.isExceeded());
    EXPECT_GT(pauses, 0);
    EXPECT_LT(pauses, 10);
}

TEST(HttpBandwidthImpl, RebaseAtTheHundredThousandthCallKeepsTheSpeedOfAnUnrebasedWindow)
{
    DrivenLimiter driven;
    auto& limiter = driven.limiter;
    SpeedMeter unrebased(100, 200, 1.0, 2.0);
    std::uint64_t total = 0;
    for (std::uint64_t call = 1; call <= 100010; ++call) {
        // Uneven chunks and steps, so that a wrong base would show.
        const std::uint64_t count = 1000 + (call * 37) % 4096;
        *driven.now += static_cast<std::int64_t>(1 + call % 7) * ms;
        // The meter gets the running total while the limiter gets the single chunk and keeps its
        // own total.
        total += count;
        limiter.addBytes(count);
        unrebased.add({total, *driven.now});
        // Calls 99990 to 100010 cover both sides of the 100000th call, where the two could start
        // to differ.
        if (call >= 99990) {
            ASSERT_EQ(limiter.speed(), *unrebased.averageSpeed()) << "call " << call;
        }
    }
}

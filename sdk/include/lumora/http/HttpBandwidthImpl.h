#pragma once

#include "lumora/SpeedMeter.h"
#include "lumora/http/HttpBandwidth.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace lumora::http {

// Measures the speed over a sliding window of the bytes added and compares it
// with the limit. Safe for any thread; the lock order is this limiter, then
// its meter.
class HttpBandwidthImpl : public HttpBandwidth, public std::enable_shared_from_this<HttpBandwidthImpl> {
public:
    // Nanoseconds of a monotonic clock.
    using Clock = std::function<std::int64_t()>;

    static std::int64_t steadyClockNow();

    // A window of 100 to 200 samples spanning 1.0 to 2.0 s.
    HttpBandwidthImpl();
    HttpBandwidthImpl(std::uint64_t minSamples, std::uint64_t maxSamples, double minSpanSeconds,
                      double maxSpanSeconds, Clock clock = &HttpBandwidthImpl::steadyClockNow);

    void start() override;
    void stop() override;
    void addBytes(std::uint64_t count) override;
    void setLimit(double bitsPerSecond) override;
    double limit() const override;
    bool isExceeded() const override;
    // The last valid average, 0.0 before the first one.
    double speed() const;

private:
    // The running total is rebased this often, so that it cannot overflow.
    static constexpr std::uint64_t rebaseInterval = 100000;

    const Clock clock_;
    mutable std::mutex mutex_;
    std::uint64_t total_ = 0;
    SpeedMeter meter_;
    std::uint64_t calls_ = 0;
    double speed_ = 0.0;
    double limit_;
};

} // namespace lumora::http

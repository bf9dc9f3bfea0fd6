#pragma once

#include <boost/optional.hpp>

#include <cstdint>
#include <deque>
#include <mutex>

namespace lumora {

// Average speed over a sliding window of (running total, time) samples. A
// window is valid once it holds at least two samples and either the minimum
// count or the minimum span; samples beyond the maximum count or older than
// the maximum span (back from the newest) leave it.
class SpeedMeter {
public:
    struct Sample {
        std::uint64_t bytes = 0; // running total at the moment of the sample
        std::int64_t time = 0;   // steady clock, nanoseconds
    };

    SpeedMeter(std::uint64_t minSamples, std::uint64_t maxSamples, double minSpanSeconds, double maxSpanSeconds);

    void add(const Sample& sample);
    // Bits per second; empty until the window was first valid, then the speed
    // of the last valid window.
    boost::optional<double> averageSpeed() const;
    // Counts bytes from the oldest sample on; rates stay the same.
    void rebase();
    bool isEmpty() const;
    // Only for a window that is not empty.
    Sample newest() const;

private:
    static double rate(const Sample& from, const Sample& to);
    static double span(const Sample& from, const Sample& to);

    const std::uint64_t minSamples_;
    const std::uint64_t maxSamples_;
    const double minSpan_;
    const double maxSpan_;
    mutable std::mutex mutex_;
    std::deque<Sample> window_; // oldest first
    boost::optional<double> averageSpeed_;
};

} // namespace lumora

/*
 * Keeps a sliding window of time-stamped byte counts and derives an average speed in bits per
 * second from its oldest and newest samples. One mutex guards the window and the average.
 */
#include "lumora/SpeedMeter.h"

namespace lumora {

SpeedMeter::SpeedMeter(std::uint64_t minSamples, std::uint64_t maxSamples, double minSpanSeconds,
                       double maxSpanSeconds)
    : minSamples_(minSamples), maxSamples_(maxSamples), minSpan_(minSpanSeconds), maxSpan_(maxSpanSeconds)
{
}

double SpeedMeter::span(const Sample& from, const Sample& to)
{
    return static_cast<double>(to.time - from.time) / 1e9;
}

double SpeedMeter::rate(const Sample& from, const Sample& to)
{
    // Equal times would divide by zero and a falling byte count would wrap, so both give 0. Going
    // from 1000 to 251000 bytes in 2 seconds gives 1000000.
    if (from.time == to.time || to.bytes < from.bytes)
        return 0.0;
    const std::uint64_t bits = (to.bytes - from.bytes) * 8;
    return static_cast<double>(bits) / span(from, to);
}

void SpeedMeter::add(const Sample& sample)
{
    std::lock_guard<std::mutex> lock(mutex_);
    window_.push_back(sample);
    // The newest sample always stays.
    while (window_.size() > 1
           && (window_.size() > maxSamples_ || span(window_.front(), sample) > maxSpan_)) {
        window_.pop_front();
    }
    // Either enough samples or a long enough span will do, but two samples are the least; until
    // then the previous average stays.
    if (window_.size() >= 2
        && (window_.size() >= minSamples_ || span(window_.front(), sample) >= minSpan_)) {
        averageSpeed_ = rate(window_.front(), sample);
    }
}

boost::optional<double> SpeedMeter::averageSpeed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return averageSpeed_;
}

void SpeedMeter::rebase()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (window_.empty())
        return;
    // Shifting the counts together keeps their differences. Samples added later must count from
    // the same new base.
    const std::uint64_t base = window_.front().bytes;
    for (auto& sample : window_)
        sample.bytes -= base;
}

bool SpeedMeter::isEmpty() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return window_.empty();
}

SpeedMeter::Sample SpeedMeter::newest() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The window must not be empty, so at least one add has to come first.
    return window_.back();
}

} // namespace lumora

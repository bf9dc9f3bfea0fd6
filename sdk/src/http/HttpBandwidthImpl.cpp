/*
 * Measures transfer speed and compares it with a limit. addBytes() turns byte counts into timed
 * samples of a running total, from which the meter derives an average; isExceeded() checks the
 * last known average against the limit. One mutex guards all of this, so several downloads can
 * share an object.
 */
#include "lumora/http/HttpBandwidthImpl.h"

#include <cfloat>
#include <chrono>

namespace lumora::http {

std::int64_t HttpBandwidthImpl::steadyClockNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

HttpBandwidthImpl::HttpBandwidthImpl() : HttpBandwidthImpl(100, 200, 1.0, 2.0) {}

HttpBandwidthImpl::HttpBandwidthImpl(std::uint64_t minSamples, std::uint64_t maxSamples, double minSpanSeconds,
                                     double maxSpanSeconds, Clock clock)
    : clock_(std::move(clock))
    , meter_(minSamples, maxSamples, minSpanSeconds, maxSpanSeconds)
    , limit_(DBL_MAX)
{
}

void HttpBandwidthImpl::start() {}

void HttpBandwidthImpl::stop() {}

void HttpBandwidthImpl::addBytes(std::uint64_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The samples hold running totals, so after a rebase total_ has to go on from the newest
    // sample, or the next one would not line up with those kept.
    if (++calls_ == rebaseInterval) {
        meter_.rebase();
        if (!meter_.isEmpty())
            total_ = meter_.newest().bytes;
        calls_ = 0;
    }
    total_ += count;
    meter_.add({total_, clock_()});
    // While the meter has no average to give, the previous speed stays in force.
    if (const auto average = meter_.averageSpeed())
        speed_ = *average;
}

void HttpBandwidthImpl::setLimit(double bitsPerSecond)
{
    std::lock_guard<std::mutex> lock(mutex_);
    limit_ = bitsPerSecond;
}

double HttpBandwidthImpl::limit() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return limit_;
}

bool HttpBandwidthImpl::isExceeded() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return speed_ >= limit_;
}

double HttpBandwidthImpl::speed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return speed_;
}

} // namespace lumora::http

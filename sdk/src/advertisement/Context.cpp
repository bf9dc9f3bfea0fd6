/*
 * Picks one of a context's rotations at random, weighted by rate, and returns a copy of it. A
 * fixed seed makes the draws repeatable.
 */
#include "lumora/advertisement/Context.h"

#include <boost/make_shared.hpp>
#include <boost/random/uniform_real_distribution.hpp>

#include <algorithm>
#include <ctime>

namespace lumora::advertisement::details {

context::context()
    : context(static_cast<std::uint32_t>(std::time(nullptr)))
{
}

context::context(std::uint32_t seed)
    : generator_(seed)
{
}

boost::shared_ptr<rotation> context::pick()
{
    if (rotations.empty())
        return {};

    std::uint32_t sum = 0; // wraps modulo 2^32
    for (const auto& candidate : rotations)
        sum += candidate->rate;
    // Also avoids dividing by zero below.
    if (sum == 0)
        return {};

    // Rates 1 and 3 give the totals 0.25 and 1.0, so a draw of 0.6 picks the second.
    std::vector<double> runningTotals;
    runningTotals.reserve(rotations.size());
    double total = 0;
    for (const auto& candidate : rotations) {
        total += static_cast<double>(candidate->rate) / static_cast<double>(sum);
        runningTotals.push_back(total);
    }

    // The upper end is the last total, not 1.0, since rounding or a wrapped sum can move it.
    boost::random::uniform_real_distribution<double> draw(0.0, runningTotals.back());
    const double u = draw(generator_);
    // u stays below the last total, so a rotation is always found.
    const auto chosen = std::lower_bound(runningTotals.begin(), runningTotals.end(), u);
    return boost::make_shared<rotation>(*rotations[static_cast<std::size_t>(chosen - runningTotals.begin())]);
}

} // namespace lumora::advertisement::details

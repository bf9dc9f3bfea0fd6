#pragma once

#include <chrono>

namespace lumora::test {

// A wall-time bound that tells a linear reader from a quadratic one (the
// quadratic took many times the bound), not a speed. The sanitizers slow
// every instruction several times and their runs share the machine, so the
// bound grows with them; the plain build keeps the sharp one.
template <typename Rep, typename Period>
constexpr std::chrono::duration<Rep, Period> complexityBound(std::chrono::duration<Rep, Period> plain)
{
#if defined(__SANITIZE_ADDRESS__)
    return plain * 8;
#else
    return plain;
#endif
}

} // namespace lumora::test

#pragma once

#include <cstdint>

#include <sys/resource.h>

namespace lumora::test {

// Peak resident size of this process so far, in bytes.
inline std::uint64_t peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

} // namespace lumora::test

#pragma once

// A property every input must keep. A broken one stops the run with a line
// naming it, so the fuzzer keeps the input and the replay fails.

#include <cstdio>
#include <cstdlib>

namespace lumora::fuzz {

[[noreturn]] inline void propertyFailed(const char* property, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, property);
    std::abort();
}

} // namespace lumora::fuzz

#define FUZZ_CHECK(property) \
    ((property) ? static_cast<void>(0) : ::lumora::fuzz::propertyFailed(#property, __FILE__, __LINE__))

#pragma once

#include <cstdint>

namespace lumora::http {

// A parsed "Content-Range: bytes first-last/total"; an empty record is invalid.
struct ContentRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t total = 0;
    bool valid = false;
};

} // namespace lumora::http

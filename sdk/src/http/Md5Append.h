#pragma once

#include "lumora/Md5.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace lumora::detail {

// md5::append takes an int count; longer inputs go in pieces.
inline void md5AppendAll(md5::State& state, const void* data, std::uint64_t size)
{
    constexpr std::uint64_t piece = std::numeric_limits<std::int32_t>::max();
    auto bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const auto n = std::min(size, piece);
        md5::append(state, bytes, static_cast<std::int32_t>(n));
        bytes += n;
        size -= n;
    }
}

} // namespace lumora::detail

#pragma once

#include "lumora/Md5.h"
#include "lumora/OutputStream.h"

#include <boost/shared_ptr.hpp>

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

// What the MD5 sinks share: hash every byte offered, then hand it to the
// inner stream when there is one.
inline std::uint64_t md5Write(md5::State& state, const boost::shared_ptr<OutputStream>& inner, std::uint64_t size,
    const void* data)
{
    md5AppendAll(state, data, size);
    return inner ? inner->write(size, data) : size;
}

inline void closeInner(const boost::shared_ptr<OutputStream>& inner)
{
    if (inner)
        inner->close();
}

inline void flushInner(const boost::shared_ptr<OutputStream>& inner)
{
    if (inner)
        inner->flush();
}

} // namespace lumora::detail

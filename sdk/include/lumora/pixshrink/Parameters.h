#pragma once

#include "lumora/pixshrink/ImageFormat.h"

#include <boost/optional.hpp>

#include <cstdint>

namespace lumora::pixshrink {

// Lossy with a quality and/or a desired weight (the quality wins), or
// lossless with neither.
struct Parameters {
    boost::optional<uint64_t> quality;
    boost::optional<uint64_t> desiredWeight; // bytes
    CompressionType compressionType = CompressionType::Lossy;
    // A file that stands at the result path by the time it is written is
    // kept, and the request fails (code 1).
    bool keepExisting = false;
};

} // namespace lumora::pixshrink

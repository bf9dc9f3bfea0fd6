#pragma once

#include "lumora/WrittenFile.h"
#include "lumora/pixshrink/ImageFormat.h"

#include <boost/optional.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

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
    // When set, turned true once the result stands at the result path,
    // whatever the code: a desired weight missed even at quality 0 (code 2)
    // is written, one the search gives up on (code 2 too) is not.
    std::shared_ptr<std::atomic<bool>> written;
    // When set, given the result that stands at the result path before
    // written turns true: read it once written is true.
    std::shared_ptr<WrittenFile> writtenFile;
};

} // namespace lumora::pixshrink

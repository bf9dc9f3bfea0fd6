#pragma once

#include <cstdint>
#include <vector>

namespace lumora::image {

// The complete bytes of one encoded file, exactly as written to disk.
using RawData = std::vector<uint8_t>;

} // namespace lumora::image

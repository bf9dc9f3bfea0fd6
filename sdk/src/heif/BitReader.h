#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora::image::lumheif {

// The bits of a run of bytes, most significant first; every read is checked
// against the end. The bytes stay the caller's.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size);

    // The next count bits (at most 64) as a number; false past the end.
    bool read(unsigned count, uint64_t& value);
    // Passes over count bits; false past the end.
    bool skip(size_t count);

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace lumora::image::lumheif

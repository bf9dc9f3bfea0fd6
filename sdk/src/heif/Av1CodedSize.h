#pragma once

#include "HeifBoxes.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace lumora::image::lumheif {

// The size an AV1 decoder allocates its frames at, read from the sequence
// header OBUs. A file's declared size may be far smaller: the decoder goes
// by these alone.
class Av1CodedSize {
public:
    using Size = HeifBoxes::Size;

    // max_frame_width_minus_1 + 1 and max_frame_height_minus_1 + 1 of one
    // sequence header OBU's payload, and its sample depth (16 when the
    // payload ends before it); none when it is cut short before the size.
    static boost::optional<Size> ofSequenceHeader(const uint8_t* payload, size_t size);

    // A run of OBUs read through `read(offset, length, out)` (false past its
    // end), `size` bytes in all: the size of every sequence header among
    // them is added to `sizes`. An OBU whose header or length cannot be read,
    // or which reaches past the end, stops the decoder, and the walk: true
    // then, with `whole` false. False when a sequence header cannot be read.
    static bool ofObus(uint64_t size, const std::function<bool(uint64_t, size_t, uint8_t*)>& read,
        std::vector<Size>& sizes, bool& whole);

    // Every sequence header among the configuration OBUs of a codec
    // configuration ('av1C' box body); none when it is cut short, when an
    // OBU reaches past its end or when a sequence header cannot be read.
    static boost::optional<std::vector<Size>> ofConfiguration(const uint8_t* av1C, size_t size);

    // The type of a sequence header OBU.
    static constexpr unsigned sequenceHeader = 1;
};

} // namespace lumora::image::lumheif

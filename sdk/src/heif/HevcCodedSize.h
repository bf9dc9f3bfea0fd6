#pragma once

#include "HeifBoxes.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora::image::lumheif {

// The size an HEVC decoder allocates its pictures at, read from the sequence
// parameter sets. A file's declared size may be far smaller: the decoder
// goes by these alone.
class HevcCodedSize {
public:
    using Size = HeifBoxes::Size;

    // pic_width_in_luma_samples and pic_height_in_luma_samples of one
    // sequence parameter set NAL unit (its two-byte header included), and
    // its deeper sample depth (16 when the unit ends before it); none when
    // the unit is cut short or malformed, or names an empty picture.
    static boost::optional<Size> ofParameterSet(const uint8_t* nal, size_t size);

    // The NAL unit type and layer of a unit's header; false when it is too short.
    static bool header(const uint8_t* nal, size_t size, unsigned& type, unsigned& layer);

    // Every sequence parameter set of a codec configuration ('hvcC' box
    // body); none when it is cut short or one of them is malformed.
    static boost::optional<std::vector<Size>> ofConfiguration(const uint8_t* hvcC, size_t size);

    // The type of a sequence parameter set unit.
    static constexpr unsigned sequenceParameterSet = 33;
};

} // namespace lumora::image::lumheif

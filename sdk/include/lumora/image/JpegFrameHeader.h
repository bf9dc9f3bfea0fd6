#pragma once

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora::image {

// The frame header (SOFn) of JPEG data, found as libjpeg finds it before it
// sizes its buffers: the data starts with a start-of-image marker, bytes
// between markers and fill bytes are passed over, segments are skipped by
// their length, and the first frame header is the one it decodes by.
class JpegFrameHeader {
public:
    // The header of the data's first frame; none when the data ends before
    // one, a marker libjpeg refuses (a start of scan or an end of image
    // before the frame, an unknown marker, a second start of image) comes
    // first, or the frame is one libjpeg does not decode (lossless,
    // hierarchical) or is malformed: no lines (the height left to a DNL
    // marker), no columns or components, a length that disagrees with them.
    static boost::optional<JpegFrameHeader> read(const uint8_t* data, size_t size);

    uint8_t marker = 0; // 0xC0, 0xC1, 0xC2, 0xC9 or 0xCA
    uint8_t precision = 0;
    uint16_t height = 0;
    uint16_t width = 0;
    uint8_t components = 0;
    // Each component's sampling factors, as the frame lists them.
    struct Sampling {
        uint8_t horizontal = 0;
        uint8_t vertical = 0;
    };
    std::vector<Sampling> sampling;
    // The offset just past the frame header: it is read from these bytes alone.
    size_t end = 0;

    // The components of the first scan after this frame (found in data as
    // the frame was), as libjpeg reads its header: 0 when the data ends
    // before it, a marker libjpeg refuses comes first, or the header is
    // malformed (no components, more than four, a length that disagrees).
    uint8_t firstScanComponents(const uint8_t* data, size_t size) const;
};

} // namespace lumora::image

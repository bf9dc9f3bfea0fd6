#pragma once

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace lumora::image::lumheif {

// Sizes read from a HEIF file's boxes, without libheif. libheif 1.15
// allocates the canvas of a derived image (a grid or an overlay) as its own
// descriptor says, whatever size the image declares, so the canvases are
// read before anything is decoded.
class HeifBoxes {
public:
    struct Size {
        uint64_t width = 0;
        uint64_t height = 0;
    };

    // Every grid and overlay item of the file in memory, in the order of its
    // item information; none when a grid or overlay's descriptor cannot be
    // found or read (its canvas is then unknown). `data` holds the file from
    // byte `offset` on.
    static boost::optional<std::vector<Size>> derivedCanvases(
        const uint8_t* data, size_t size, uint64_t offset = 0);

    // The spatial extent of the primary item; none when there is none.
    static boost::optional<Size> primaryExtent(const uint8_t* data, size_t size);

    // The file's first top-level 'meta' box and where it starts, read from
    // the start of the file and skipping the boxes before it; empty when
    // there is none or it is larger than `limit` bytes.
    static std::vector<uint8_t> readMetaBox(FILE* file, size_t limit, uint64_t& offset);
};

} // namespace lumora::image::lumheif

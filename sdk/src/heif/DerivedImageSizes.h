#pragma once

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora::image::lumheif {

// The canvas sizes that the derived images of a HEIF file (grids and
// overlays) declare in their own descriptors. libheif 1.15 allocates such a
// canvas as its descriptor says, whatever size the image itself declares, so
// the canvases are read from the file's boxes before anything is decoded.
class DerivedImageSizes {
public:
    struct Size {
        uint64_t width = 0;
        uint64_t height = 0;
    };

    // Every grid and overlay item of the file in memory, in the order of its
    // item information; none when a grid or overlay's descriptor cannot be
    // found or read (its canvas is then unknown).
    static boost::optional<std::vector<Size>> read(const uint8_t* data, size_t size);
};

} // namespace lumora::image::lumheif

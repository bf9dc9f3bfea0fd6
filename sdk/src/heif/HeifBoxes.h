#pragma once

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace lumora::image::lumheif {

// Sizes read from a HEIF file's boxes, without libheif. libheif 1.15
// allocates the canvas of a derived image (a grid or an overlay) as its own
// descriptor says, and the HEVC and AV1 decoders each coded picture as its
// sequence parameter sets or sequence headers say, whatever size the image
// declares: those are read before anything is decoded.
class HeifBoxes {
public:
    struct Size {
        uint64_t width = 0;
        uint64_t height = 0;
        // Of a coded picture: the deeper of its luma and chroma samples.
        unsigned bitDepth = 8;
    };

    // A file read at any offset: held in memory, or open.
    struct Source {
        uint64_t size = 0;
        // Copies `length` bytes from `offset` on; false when the file holds fewer.
        std::function<bool(uint64_t offset, size_t length, uint8_t* out)> read;
    };
    // Over the bytes, which outlive it.
    static Source inMemory(const uint8_t* data, size_t size);
    // Over the open file, which outlives it; reads move its position. None
    // when its end cannot be found (a pipe, a stream that cannot seek): its
    // size is unknown, not 0.
    static boost::optional<Source> inFile(FILE* file);

    // What libheif allocates pictures at when it decodes the file's images.
    // Linear in the file: an association, a configuration or a location
    // given again is read once.
    struct DecodedSizes {
        // The primary image's declared spatial extent, when it has one; the
        // largest when it has several.
        boost::optional<Size> primary;
        // The canvas of every grid and overlay, in the order of the item information.
        std::vector<Size> canvases;
        // The coded size of every HEVC and AV1 picture: each sequence
        // parameter set or sequence header of its codec configuration and of
        // its coded data.
        std::vector<Size> coded;
        // What could not be read (the sizes are then incomplete); null when all was.
        const char* unreadable = nullptr;
        // Why libheif must not be given the file at all (it aborts on it);
        // null when it may. Such a file is unreadable too.
        const char* refused = nullptr;
    };
    static DecodedSizes decodedSizes(const Source& file);

    // Every grid and overlay item of the file in memory, in the order of its
    // item information; none when a grid or overlay's descriptor cannot be
    // found or read (its canvas is then unknown). `data` holds the file from
    // byte `offset` on.
    static boost::optional<std::vector<Size>> derivedCanvases(
        const uint8_t* data, size_t size, uint64_t offset = 0);

    // The spatial extent of the primary item; none when there is none.
    static boost::optional<Size> primaryExtent(const uint8_t* data, size_t size);

    // Whether the file is an image sequence, of which libheif decodes the
    // primary image alone: a brand of sequences (msf1, hevc, hevx, hevm,
    // hevs, avis) in a top-level file type box, or a movie box holding a
    // track of pictures. None when the top-level boxes cannot all be walked
    // or such a box cannot be read whole.
    static boost::optional<bool> isSequence(const Source& file);

    // Far larger than the item information of any picture.
    static constexpr size_t metaLimit = size_t(16) << 20;
};

} // namespace lumora::image::lumheif

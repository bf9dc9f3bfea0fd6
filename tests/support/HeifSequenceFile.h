#pragma once

// An image sequence made of a one-image HEIF file (as the engine's encoder
// writes it): a brand of sequences in its file type box, and a movie box
// after its other boxes with one track. Its items stay where they are, so
// libheif decodes its primary image as before.

#include "HeifGridFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumora::test {

struct HeifSequence {
    // In place of the main brand, of the first compatible brand; empty: as encoded.
    std::string mainBrand;
    std::string compatibleBrand;
    // The media handler of the movie box's track; empty: no movie box.
    std::string trackHandler;
    // The movie box states this many bytes more than it holds: the file ends within it.
    uint32_t cutShortBy = 0;
};

inline std::vector<uint8_t> heifSequenceFile(const std::vector<uint8_t>& encoded, const HeifSequence& sequence)
{
    using namespace heifgrid;
    if (encoded.size() < 20 || std::string(encoded.begin() + 4, encoded.begin() + 8) != "ftyp")
        throw std::runtime_error("no file type box first");
    Bytes file = encoded;
    auto brandAt = [&file](size_t at, const std::string& brand) {
        if (brand.size() != 4)
            throw std::runtime_error("a brand is four characters");
        std::copy(brand.begin(), brand.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (!sequence.mainBrand.empty())
        brandAt(8, sequence.mainBrand);
    if (!sequence.compatibleBrand.empty())
        brandAt(16, sequence.compatibleBrand);
    if (sequence.trackHandler.empty())
        return file;
    Bytes handler;
    put(handler, 0, 4);
    put(handler, sequence.trackHandler.c_str());
    put(handler, 0, 13);
    Bytes header;
    put(header, 0, 92);
    Bytes track = fullBox("tkhd", 0, 3, header);
    put(track, box("mdia", fullBox("hdlr", 0, 0, handler)));
    Bytes movieHeader;
    put(movieHeader, 0, 96);
    Bytes movie = fullBox("mvhd", 0, 0, movieHeader);
    put(movie, box("trak", track));
    Bytes moov = box("moov", movie);
    const uint64_t stated = moov.size() + sequence.cutShortBy;
    for (int i = 0; i < 4; ++i)
        moov[static_cast<size_t>(i)] = static_cast<uint8_t>(stated >> (24 - 8 * i));
    put(file, moov);
    return file;
}

} // namespace lumora::test

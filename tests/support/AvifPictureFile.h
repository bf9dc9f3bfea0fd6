#pragma once

// An AVIF file of one AV1 picture, written box by box so that its sequence
// header can name another coded size than the picture declares, in the
// codec configuration or within the coded data. The coded picture is that of
// a one-image AVIF file as libheif writes it (a reduced still picture
// sequence header).

#include "HeifPictureFile.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace lumora::test {

struct AvifPicture {
    // The size the picture declares (its spatial extent).
    uint32_t width = 0;
    uint32_t height = 0;
    // A sequence header OBU in place of the encoder's; empty: the encoder's own.
    std::vector<uint8_t> sequenceHeader;
    // The OBU goes into the codec configuration instead; the coded data keeps the encoder's.
    bool sequenceHeaderInConfiguration = false;
};

namespace avifpicture {

using Bytes = std::vector<uint8_t>;

struct Obu {
    unsigned type;
    // The whole OBU, its header and length included.
    Bytes bytes;
    size_t payloadAt;
};

// The OBUs of coded data, each with its length.
inline std::vector<Obu> obusOf(const Bytes& data)
{
    std::vector<Obu> obus;
    for (size_t at = 0; at < data.size();) {
        const size_t start = at;
        const uint8_t header = data.at(at++);
        if ((header & 0x04) != 0)
            ++at;
        if ((header & 0x02) == 0)
            throw std::runtime_error("an OBU without its length");
        uint64_t length = 0;
        for (unsigned i = 0;; ++i) {
            const uint8_t byte = data.at(at++);
            length |= uint64_t(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0)
                break;
        }
        const size_t payloadAt = at - start;
        at += static_cast<size_t>(length);
        obus.push_back({(header >> 3) & 0xFu, Bytes(data.begin() + start, data.begin() + at), payloadAt});
    }
    return obus;
}

// A sequence header OBU around the payload.
inline Bytes obuOf(const Bytes& payload)
{
    Bytes obu{0x0A};
    uint64_t length = payload.size();
    do {
        obu.push_back(static_cast<uint8_t>((length & 0x7F) | (length > 0x7F ? 0x80 : 0)));
        length >>= 7;
    } while (length != 0);
    obu.insert(obu.end(), payload.begin(), payload.end());
    return obu;
}

} // namespace avifpicture

// The sequence header of an encoded AVIF file, naming width x height (16-bit
// fields) as the most a frame takes, and 10-bit samples when `high`; the
// rest unchanged.
inline std::vector<uint8_t> sequenceHeaderCoding(
    const std::vector<uint8_t>& encoded, uint32_t width, uint32_t height, bool high = false)
{
    using namespace avifpicture;
    using heifpicture::bitAt;
    const Bytes mdat = heifgrid::findBox(encoded, "mdat");
    for (const Obu& obu : obusOf(Bytes(mdat.begin() + 8, mdat.end()))) {
        if (obu.type != 1)
            continue;
        const Bytes payload(obu.bytes.begin() + obu.payloadAt, obu.bytes.end());
        // seq_profile, still_picture, reduced_still_picture_header, seq_level_idx.
        if (bitAt(payload, 4) == 0)
            throw std::runtime_error("no reduced still picture header");
        constexpr size_t sizeStart = 10;
        size_t at = sizeStart;
        unsigned widthBits = 1;
        unsigned heightBits = 1;
        for (int i = 0; i < 4; ++i)
            widthBits += bitAt(payload, at++) << (3 - i);
        for (int i = 0; i < 4; ++i)
            heightBits += bitAt(payload, at++) << (3 - i);
        at += widthBits + heightBits;
        size_t stop = payload.size() * 8 - 1;
        while (bitAt(payload, stop) == 0)
            --stop;
        heifpicture::BitWriter writer;
        for (size_t i = 0; i < sizeStart; ++i)
            writer.put(bitAt(payload, i), 1);
        writer.put(15, 4);
        writer.put(15, 4);
        writer.put(width - 1, 16);
        writer.put(height - 1, 16);
        // Six flags, then color_config's high_bitdepth.
        const size_t highAt = at + 6;
        for (size_t i = at; i < stop; ++i)
            writer.put(i == highAt ? (high ? 1 : 0) : bitAt(payload, i), 1);
        return obuOf(writer.finish());
    }
    throw std::runtime_error("no sequence header");
}

// The encoder's sequence header OBU cut to its first payload byte.
inline std::vector<uint8_t> sequenceHeaderCutShort(const std::vector<uint8_t>& encoded)
{
    using namespace avifpicture;
    const Bytes mdat = heifgrid::findBox(encoded, "mdat");
    for (const Obu& obu : obusOf(Bytes(mdat.begin() + 8, mdat.end()))) {
        if (obu.type == 1)
            return obuOf(Bytes(obu.bytes.begin() + obu.payloadAt, obu.bytes.begin() + obu.payloadAt + 1));
    }
    throw std::runtime_error("no sequence header");
}

inline std::vector<uint8_t> avifPictureFile(const std::vector<uint8_t>& encoded, const AvifPicture& picture)
{
    using namespace heifgrid;
    using avifpicture::Obu;
    const Bytes av1C = findBox(encoded, "av1C");
    const Bytes mdat = findBox(encoded, "mdat");
    Bytes coded;
    for (const Obu& obu : avifpicture::obusOf(Bytes(mdat.begin() + 8, mdat.end()))) {
        const bool replaced = obu.type == 1 && !picture.sequenceHeader.empty() && !picture.sequenceHeaderInConfiguration;
        put(coded, replaced ? picture.sequenceHeader : obu.bytes);
    }
    // The marker, version and settings; then the configuration OBUs.
    Bytes configuration(av1C.begin() + 8, av1C.begin() + 12);
    if (picture.sequenceHeaderInConfiguration)
        put(configuration, picture.sequenceHeader);

    auto meta = [&](uint64_t codedOffset) {
        Bytes ipco = box("av1C", configuration);
        put(ipco, spatialExtent(picture.width, picture.height));
        return oneExtentPictureMeta(ipco, codedOffset, coded.size(), "av01");
    };
    return fileOf(meta, coded);
}

} // namespace lumora::test

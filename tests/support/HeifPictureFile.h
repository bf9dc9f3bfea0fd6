#pragma once

// A HEIF file of one HEVC picture, written box by box so that its sequence
// parameter set can name another coded size than the picture declares, in
// the codec configuration or within the coded data. The coded picture is
// that of a one-image HEIF file (as the engine's encoder writes it).

#include "HeifGridFile.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lumora::test {

struct HeifPicture {
    // The size the picture declares (its spatial extent).
    uint32_t width = 0;
    uint32_t height = 0;
    // A sequence parameter set NAL unit in place of the encoder's; empty: the encoder's own.
    std::vector<uint8_t> parameterSet;
    // The unit goes before the coded data instead, the configuration keeps the encoder's.
    bool parameterSetInData = false;
    // How often the codec configuration lists its sequence parameter set.
    unsigned parameterSetCopies = 1;
    // How often the picture is associated with its codec configuration.
    unsigned associationCopies = 1;
    // When more than one: the picture's location lists this many extents,
    // each from the coded data's start to the end of the file.
    unsigned extentCopies = 1;
    // NAL units of no bytes after the coded data.
    unsigned emptyUnits = 0;
    // Further spatial extents (width, height), associated after the first.
    std::vector<std::pair<uint32_t, uint32_t>> moreExtents;
};

namespace heifpicture {

using Bytes = std::vector<uint8_t>;

// Bits written most significant first; unsigned exp-Golomb codes.
class BitWriter {
public:
    void put(uint64_t value, unsigned count)
    {
        for (unsigned i = count; i-- > 0;) {
            if (bits_ % 8 == 0)
                bytes_.push_back(0);
            if (i < 64 && ((value >> i) & 1))
                bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
            ++bits_;
        }
    }
    void putGolomb(uint64_t value)
    {
        unsigned length = 0;
        while ((value + 1) >> (length + 1))
            ++length;
        put(0, length);
        put(value + 1, length + 1);
    }
    // The stop bit, then zeros to the byte's end.
    Bytes finish()
    {
        put(1, 1);
        return bytes_;
    }

private:
    Bytes bytes_;
    size_t bits_ = 0;
};

// With emulation prevention bytes: a 3 before any byte up to 3 that follows two zeros.
inline Bytes escaped(const Bytes& payload)
{
    Bytes out;
    int zeros = 0;
    for (uint8_t byte : payload) {
        if (zeros >= 2 && byte <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

inline Bytes unescaped(const uint8_t* data, size_t size)
{
    Bytes out;
    int zeros = 0;
    for (size_t i = 0; i < size; ++i) {
        if (zeros >= 2 && data[i] == 3) {
            zeros = 0;
            continue;
        }
        out.push_back(data[i]);
        zeros = data[i] == 0 ? zeros + 1 : 0;
    }
    return out;
}

inline unsigned bitAt(const Bytes& bytes, size_t at)
{
    return (bytes[at / 8] >> (7 - at % 8)) & 1;
}

inline uint64_t golombAt(const Bytes& bytes, size_t& at)
{
    unsigned zeros = 0;
    while (bitAt(bytes, at++) == 0)
        ++zeros;
    uint64_t value = 1;
    for (unsigned i = 0; i < zeros; ++i)
        value = (value << 1) | bitAt(bytes, at++);
    return value - 1;
}

// The NAL units of an 'hvcC' box, as (array header byte, unit) pairs, after its 22 bytes of settings.
inline std::vector<std::pair<uint8_t, Bytes>> unitsOf(const Bytes& hvcC)
{
    std::vector<std::pair<uint8_t, Bytes>> units;
    size_t at = 8 + 22;
    const unsigned arrays = hvcC.at(at++);
    for (unsigned a = 0; a < arrays; ++a) {
        const uint8_t kind = hvcC.at(at);
        const unsigned count = (hvcC.at(at + 1) << 8) | hvcC.at(at + 2);
        at += 3;
        for (unsigned u = 0; u < count; ++u) {
            const size_t length = (size_t(hvcC.at(at)) << 8) | hvcC.at(at + 1);
            at += 2;
            units.emplace_back(kind, Bytes(hvcC.begin() + at, hvcC.begin() + at + length));
            at += length;
        }
    }
    return units;
}

inline Bytes configurationWith(const Bytes& hvcC, const Bytes& parameterSet, unsigned parameterSetCopies = 1)
{
    using namespace heifgrid;
    Bytes body(hvcC.begin() + 8, hvcC.begin() + 8 + 22);
    const auto units = unitsOf(hvcC);
    put(body, units.size(), 1);
    for (const auto& unit : units) {
        const bool sequence = ((unit.second.at(0) >> 1) & 0x3F) == 33;
        const Bytes& written = sequence && !parameterSet.empty() ? parameterSet : unit.second;
        const unsigned copies = sequence ? parameterSetCopies : 1;
        put(body, unit.first, 1);
        put(body, copies, 2);
        for (unsigned c = 0; c < copies; ++c) {
            put(body, written.size(), 2);
            put(body, written);
        }
    }
    return box("hvcC", body);
}

} // namespace heifpicture

// The sequence parameter set of an encoded file (this encoder writes one
// sub-layer), naming width x height as the coded size; the rest unchanged.
inline std::vector<uint8_t> parameterSetCoding(const std::vector<uint8_t>& encoded, uint32_t width, uint32_t height)
{
    using namespace heifpicture;
    for (const auto& unit : unitsOf(heifgrid::findBox(encoded, "hvcC"))) {
        const Bytes& nal = unit.second;
        if (((nal.at(0) >> 1) & 0x3F) != 33)
            continue;
        const Bytes payload = unescaped(nal.data() + 2, nal.size() - 2);
        if (((payload.at(0) >> 1) & 7) != 0)
            throw std::runtime_error("more than one sub-layer");
        size_t at = 8 + 96;
        golombAt(payload, at);
        if (golombAt(payload, at) == 3)
            ++at;
        const size_t sizeStart = at;
        golombAt(payload, at);
        golombAt(payload, at);
        size_t stop = payload.size() * 8 - 1;
        while (bitAt(payload, stop) == 0)
            --stop;
        BitWriter writer;
        for (size_t i = 0; i < sizeStart; ++i)
            writer.put(bitAt(payload, i), 1);
        writer.putGolomb(width);
        writer.putGolomb(height);
        for (size_t i = at; i < stop; ++i)
            writer.put(bitAt(payload, i), 1);
        Bytes out(nal.begin(), nal.begin() + 2);
        heifgrid::put(out, escaped(writer.finish()));
        return out;
    }
    throw std::runtime_error("no sequence parameter set");
}

inline std::vector<uint8_t> heifPictureFile(const std::vector<uint8_t>& encoded, const HeifPicture& picture)
{
    using namespace heifgrid;
    const Bytes hvcC = findBox(encoded, "hvcC");
    const Bytes mdat = findBox(encoded, "mdat");
    Bytes coded;
    if (picture.parameterSetInData) {
        put(coded, picture.parameterSet.size(), 4);
        put(coded, picture.parameterSet);
    }
    coded.insert(coded.end(), mdat.begin() + 8, mdat.end());
    put(coded, 0, 4 * picture.emptyUnits);

    auto meta = [&](uint64_t codedOffset) {
        Bytes ipco = heifpicture::configurationWith(
            hvcC, picture.parameterSetInData ? Bytes() : picture.parameterSet, picture.parameterSetCopies);
        put(ipco, spatialExtent(picture.width, picture.height));
        for (const auto& extent : picture.moreExtents)
            put(ipco, spatialExtent(extent.first, extent.second));
        // The first entry associates the configuration and the extents, each
        // further one the configuration again up to 255 times.
        const unsigned further = picture.associationCopies - 1;
        const unsigned entries = 1 + (further + 254) / 255;
        Bytes ipma;
        put(ipma, entries, 4);
        put(ipma, 1, 2);
        put(ipma, 2 + picture.moreExtents.size(), 1);
        put(ipma, 0x81, 1);
        for (size_t e = 0; e <= picture.moreExtents.size(); ++e)
            put(ipma, 2 + e, 1);
        for (unsigned left = further; left > 0;) {
            const unsigned count = left < 255 ? left : 255;
            put(ipma, 1, 2);
            put(ipma, count, 1);
            for (unsigned a = 0; a < count; ++a)
                put(ipma, 0x81, 1);
            left -= count;
        }
        Bytes iloc;
        put(iloc, 0x44, 1);
        put(iloc, 0x00, 1);
        put(iloc, 1, 2);
        put(iloc, 1, 2);
        put(iloc, 0, 2);
        put(iloc, 0, 2);
        put(iloc, picture.extentCopies, 2);
        for (unsigned e = 0; e < picture.extentCopies; ++e) {
            put(iloc, codedOffset, 4);
            put(iloc, picture.extentCopies > 1 ? 0 : coded.size(), 4);
        }
        return onePictureMeta(ipco, ipma, iloc);
    };

    return fileOf(meta, coded);
}

} // namespace lumora::test

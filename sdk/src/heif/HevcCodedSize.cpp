/*
 * Finds the picture size and sample depth that an HEVC stream's parameter sets give.
 * ofConfiguration walks the arrays of a codec configuration, asks header for the type and layer of
 * each unit, and passes base-layer sequence parameter sets to ofParameterSet. That reads the
 * fields in stream order through Bits, which first strips the escape bytes, since a field's place
 * depends on the lengths of those before it. Reads are checked against the end, so cut input ends
 * in none or, once the size is known, in the deepest depth.
 */
#include "HevcCodedSize.h"

#include "BitReader.h"

#include <algorithm>

namespace lumora::image::lumheif {

namespace {

// The bits of a NAL unit's payload, emulation prevention bytes left out
// (a 3 after two zero bytes); every read is checked against the end.
class Bits {
public:
    Bits(const uint8_t* data, size_t size)
        : payload_(unescaped(data, size))
        , reader_(payload_.data(), payload_.size())
    {
    }
    // reader_ is built over this object's own payload_ storage, so a member-wise copy would pair a
    // reader with a buffer that is not its own.
    Bits(const Bits&) = delete;
    Bits& operator=(const Bits&) = delete;

    bool read(unsigned count, uint64_t& value) { return reader_.read(count, value); }
    bool skip(size_t count) { return reader_.skip(count); }

    // Unsigned exp-Golomb code: of no more than 32 leading zero bits.
    bool readGolomb(uint64_t& value)
    {
        // The count of leading zeros gives the length of the suffix. For the bits 00101, zeros is
        // 2 and the suffix 01 is 1, so the value is (4 - 1) + 1 = 4.
        unsigned zeros = 0;
        uint64_t bit = 0;
        for (;;) {
            if (!read(1, bit))
                return false;
            if (bit != 0)
                break;
            // The 33rd zero ends the read as malformed, which also keeps the shift below well
            // within 64 bits.
            if (++zeros > 32)
                return false;
        }
        uint64_t suffix = 0;
        if (!read(zeros, suffix))
            return false;
        value = ((uint64_t(1) << zeros) - 1) + suffix;
        return true;
    }

private:
    static std::vector<uint8_t> unescaped(const uint8_t* data, size_t size)
    {
        std::vector<uint8_t> payload;
        payload.reserve(size);
        int zeros = 0;
        for (size_t i = 0; i < size; ++i) {
            if (zeros >= 2 && data[i] == 3) {
                // The count starts again after a dropped byte: 00 00 03 00 00 03 01 becomes 00 00
                // 00 00 01.
                zeros = 0;
                continue;
            }
            zeros = data[i] == 0 ? zeros + 1 : 0;
            payload.push_back(data[i]);
        }
        return payload;
    }

    // Must stay declared before reader_: members are initialised in this order, and reader_ takes
    // the pointer and size of the finished payload.
    const std::vector<uint8_t> payload_;
    BitReader reader_;
};

// profile_tier_level(1, maxSubLayersMinus1): the general profile and level,
// then those present for each sub-layer.
bool skipProfileTierLevel(Bits& bits, unsigned maxSubLayersMinus1)
{
    constexpr unsigned profileBits = 88;
    constexpr unsigned levelBits = 8;
    if (!bits.skip(profileBits + levelBits))
        return false;
    bool profilePresent[8] = {};
    bool levelPresent[8] = {};
    // The caller reads the count from three bits, so it is at most 7 and fits the arrays of 8.
    for (unsigned i = 0; i < maxSubLayersMinus1; ++i) {
        uint64_t profile = 0;
        uint64_t level = 0;
        if (!bits.read(1, profile) || !bits.read(1, level))
            return false;
        profilePresent[i] = profile != 0;
        levelPresent[i] = level != 0;
    }
    // The flag pairs are padded to eight pairs when there are sub-layers: with 2 of them, 4 bits
    // were read and 2 * (8 - 2) = 12 are skipped.
    if (maxSubLayersMinus1 > 0 && !bits.skip(2 * (8 - maxSubLayersMinus1)))
        return false;
    for (unsigned i = 0; i < maxSubLayersMinus1; ++i) {
        if ((profilePresent[i] && !bits.skip(profileBits)) || (levelPresent[i] && !bits.skip(levelBits)))
            return false;
    }
    return true;
}

uint64_t readBigEndian(const uint8_t* data, size_t bytes)
{
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value = (value << 8) | data[i];
    return value;
}

} // namespace

bool HevcCodedSize::header(const uint8_t* nal, size_t size, unsigned& type, unsigned& layer)
{
    if (size < 2)
        return false;
    // The bytes 0x42 0x01 give type 0x21, which is 33, and layer 0; the layer's top bit comes from
    // the first byte.
    type = (nal[0] >> 1) & 0x3F;
    layer = ((nal[0] & 1u) << 5) | (nal[1] >> 3);
    return true;
}

boost::optional<HevcCodedSize::Size> HevcCodedSize::ofParameterSet(const uint8_t* nal, size_t size)
{
    if (size < 2)
        return boost::none;
    Bits bits(nal + 2, size - 2);
    uint64_t videoParameterSet = 0;
    uint64_t maxSubLayersMinus1 = 0;
    uint64_t temporalIdNesting = 0;
    if (!bits.read(4, videoParameterSet) || !bits.read(3, maxSubLayersMinus1) || !bits.read(1, temporalIdNesting)
        || !skipProfileTierLevel(bits, static_cast<unsigned>(maxSubLayersMinus1)))
        return boost::none;
    uint64_t id = 0;
    uint64_t chromaFormat = 0;
    if (!bits.readGolomb(id) || !bits.readGolomb(chromaFormat) || chromaFormat > 3)
        return boost::none;
    uint64_t separateColourPlanes = 0;
    // This bit is in the stream for format 3 alone; reading it for another format would shift the
    // fields after it.
    if (chromaFormat == 3 && !bits.read(1, separateColourPlanes))
        return boost::none;
    Size coded;
    if (!bits.readGolomb(coded.width) || !bits.readGolomb(coded.height) || coded.width == 0 || coded.height == 0)
        return boost::none;
    // The conformance window's four offsets, then bit_depth_luma_minus8 and
    // bit_depth_chroma_minus8 (at most 8 each).
    constexpr unsigned deepest = 16;
    // From here on the size is known, so a failed read returns it with this depth rather than
    // none.
    coded.bitDepth = deepest;
    uint64_t window = 0;
    uint64_t value = 0;
    if (!bits.read(1, window))
        return coded;
    // The offsets are read just to get past them; the size stays the uncropped one.
    for (int i = 0; window != 0 && i < 4; ++i) {
        if (!bits.readGolomb(value))
            return coded;
    }
    uint64_t luma = 0;
    uint64_t chroma = 0;
    if (!bits.readGolomb(luma) || !bits.readGolomb(chroma))
        return coded;
    // Offsets of 2 for luma and 0 for chroma give a depth of 10; larger values are capped at 16.
    coded.bitDepth = static_cast<unsigned>(std::min<uint64_t>(deepest, 8 + std::max(luma, chroma)));
    return coded;
}

boost::optional<std::vector<HevcCodedSize::Size>> HevcCodedSize::ofConfiguration(const uint8_t* hvcC, size_t size)
{
    // Version, profile, tier and level, and the stream's settings: 22 bytes.
    constexpr size_t settings = 22;
    if (size < settings + 1)
        return boost::none;
    std::vector<Size> sizes;
    const uint8_t* const end = hvcC + size;
    const uint8_t* at = hvcC + settings;
    const unsigned arrays = *at++;
    for (unsigned a = 0; a < arrays; ++a) {
        if (end - at < 3)
            return boost::none;
        // The array's first byte is passed over; the next two hold its count of units.
        const uint64_t units = readBigEndian(at + 1, 2);
        at += 3;
        for (uint64_t u = 0; u < units; ++u) {
            if (end - at < 2)
                return boost::none;
            const size_t length = static_cast<size_t>(readBigEndian(at, 2));
            at += 2;
            if (static_cast<size_t>(end - at) < length)
                return boost::none;
            // A decoder goes by each unit's own header, whatever array holds it;
            // it passes over units of other layers than the base one.
            unsigned type = 0;
            unsigned layer = 0;
            if (header(at, length, type, layer) && type == sequenceParameterSet && layer == 0) {
                const auto coded = ofParameterSet(at, length);
                if (!coded)
                    return boost::none;
                sizes.push_back(*coded);
            }
            at += length;
        }
    }
    // Empty when the configuration is well formed but holds no base-layer sequence parameter set.
    return sizes;
}

} // namespace lumora::image::lumheif

/*
 * Finds the coded frame size and bit depth of AV1 data from its sequence headers, without decoding
 * a frame. ofConfiguration takes the OBUs behind the fixed start of an av1C box and hands them to
 * ofObus through a bounds-checked read callback. ofObus steps from one OBU to the next by length
 * and passes the start of a sequence header's payload to ofSequenceHeader. That parser must take
 * the fields strictly in bitstream order, since earlier flags decide which later bits exist. No
 * state is kept between calls.
 */
#include "Av1CodedSize.h"

#include "BitReader.h"

#include <algorithm>

namespace lumora::image::lumheif {

namespace {

// uvlc(): of fewer than 32 leading zero bits. Decoders part ways on longer
// ones, so such a code is not read.
bool skipUvlc(BitReader& bits)
{
    unsigned zeros = 0;
    uint64_t bit = 0;
    for (;;) {
        if (!bits.read(1, bit))
            return false;
        if (bit != 0)
            break;
        if (++zeros >= 32)
            return false;
    }
    // As many value bits follow the 1 as zeros came before it: 00101 has two zeros, so two bits
    // are skipped after the 1, five in all.
    return bits.skip(zeros);
}

// Far more than the fields of a sequence header up to its colour
// configuration take.
constexpr size_t sequenceHeaderBytes = 1024;

// leb128() takes at most eight bytes.
constexpr unsigned lengthBytes = 8;

} // namespace

// Failure means two things here. Up to the width and height it gives none; after them the size is
// known, so running out of bits still returns it, with the depth left at its highest value.
boost::optional<Av1CodedSize::Size> Av1CodedSize::ofSequenceHeader(const uint8_t* payload, size_t size)
{
    BitReader bits(payload, size);
    uint64_t profile = 0;
    uint64_t still = 0;
    uint64_t reduced = 0;
    if (!bits.read(3, profile) || !bits.read(1, still) || !bits.read(1, reduced))
        return boost::none;
    if (reduced != 0) {
        // seq_level_idx[0] alone.
        if (!bits.skip(5))
            return boost::none;
    } else {
        // These stay 0 when their fields are absent, which makes the loop below pass over the
        // fields that depend on them.
        uint64_t timing = 0;
        uint64_t decoderModel = 0;
        uint64_t bufferDelayBits = 0;
        if (!bits.read(1, timing))
            return boost::none;
        if (timing != 0) {
            // num_units_in_display_tick, time_scale, equal_picture_interval.
            uint64_t equalInterval = 0;
            if (!bits.skip(64) || !bits.read(1, equalInterval) || (equalInterval != 0 && !skipUvlc(bits))
                || !bits.read(1, decoderModel))
                return boost::none;
            // buffer_delay_length_minus_1, num_units_in_decoding_tick,
            // buffer_removal_time_length_minus_1 and
            // frame_presentation_time_length_minus_1.
            if (decoderModel != 0 && (!bits.read(5, bufferDelayBits) || !bits.skip(32 + 5 + 5)))
                return boost::none;
        }
        uint64_t displayDelay = 0;
        uint64_t operatingPoints = 0;
        if (!bits.read(1, displayDelay) || !bits.read(5, operatingPoints))
            return boost::none;
        // The field holds the count less one, so 0 still means one operating point and 31 means
        // 32.
        for (uint64_t i = 0; i <= operatingPoints; ++i) {
            uint64_t level = 0;
            // operating_point_idc, seq_level_idx, and seq_tier past level 7.
            if (!bits.skip(12) || !bits.read(5, level) || (level > 7 && !bits.skip(1)))
                return boost::none;
            uint64_t present = 0;
            // decoder_buffer_delay and encoder_buffer_delay, low_delay_mode_flag.
            if (decoderModel != 0
                && (!bits.read(1, present) || (present != 0 && !bits.skip(2 * (bufferDelayBits + 1) + 1))))
                return boost::none;
            // initial_display_delay_minus_1.
            if (displayDelay != 0 && (!bits.read(1, present) || (present != 0 && !bits.skip(4))))
                return boost::none;
        }
    }
    // These hold the field lengths less one, so a size field takes 1 to 16 bits. A length of 10
    // reads 11 bits, and a value of 1919 in them becomes a width of 1920 below.
    uint64_t widthBits = 0;
    uint64_t heightBits = 0;
    Size coded;
    if (!bits.read(4, widthBits) || !bits.read(4, heightBits)
        || !bits.read(static_cast<unsigned>(widthBits + 1), coded.width)
        || !bits.read(static_cast<unsigned>(heightBits + 1), coded.height))
        return boost::none;
    ++coded.width;
    ++coded.height;
    // On to color_config's high_bitdepth (and twelve_bit).
    constexpr unsigned deepest = 16;
    // Set before the remaining fields are read, so each early return below reports a depth no
    // smaller than the 8, 10 or 12 a full read gives.
    coded.bitDepth = deepest;
    uint64_t flag = 0;
    if (reduced == 0) {
        uint64_t frameIds = 0;
        if (!bits.read(1, frameIds) || (frameIds != 0 && !bits.skip(4 + 3)))
            return coded;
    }
    // use_128x128_superblock, enable_filter_intra, enable_intra_edge_filter.
    if (!bits.skip(3))
        return coded;
    if (reduced == 0) {
        // enable_interintra_compound, enable_masked_compound,
        // enable_warped_motion, enable_dual_filter.
        uint64_t orderHint = 0;
        uint64_t chooseScreenContent = 0;
        // Starts at 1 because a set choose flag leaves no explicit value to read, yet the integer
        // motion vector fields still follow. Only an explicit 0 drops them.
        uint64_t screenContent = 1;
        if (!bits.skip(4) || !bits.read(1, orderHint) || (orderHint != 0 && !bits.skip(2))
            || !bits.read(1, chooseScreenContent) || (chooseScreenContent == 0 && !bits.read(1, screenContent)))
            return coded;
        // seq_choose_integer_mv, and seq_force_integer_mv when not chosen.
        if (screenContent != 0) {
            uint64_t chooseIntegerMv = 0;
            if (!bits.read(1, chooseIntegerMv) || (chooseIntegerMv == 0 && !bits.skip(1)))
                return coded;
        }
        // The order hint's own length comes after the screen content fields, so it cannot be
        // skipped together with the two flags above.
        if (orderHint != 0 && !bits.skip(3))
            return coded;
    }
    // enable_superres, enable_cdef, enable_restoration.
    uint64_t high = 0;
    if (!bits.skip(3) || !bits.read(1, high) || profile > 2)
        return coded;
    if (profile == 2 && high != 0) {
        if (!bits.read(1, flag))
            return coded;
        coded.bitDepth = flag != 0 ? 12 : 10;
    } else {
        coded.bitDepth = high != 0 ? 10 : 8;
    }
    return coded;
}

// False means only that a sequence header could not be parsed. Other stops return true with whole
// left false, and sizes keeps what was appended before them, so a caller must look at both
// results.
bool Av1CodedSize::ofObus(uint64_t size, const std::function<bool(uint64_t, size_t, uint8_t*)>& read,
    std::vector<Size>& sizes, bool& whole)
{
    whole = false;
    uint64_t at = 0;
    while (at < size) {
        uint8_t header[2] = {};
        if (!read(at, 1, header))
            return true;
        // obu_forbidden_bit, obu_type, obu_extension_flag, obu_has_size_field.
        const bool forbidden = (header[0] & 0x80) != 0;
        const unsigned type = (header[0] >> 3) & 0xF;
        const bool extension = (header[0] & 0x04) != 0;
        const bool sized = (header[0] & 0x02) != 0;
        if (forbidden)
            return true;
        at += extension ? 2 : 1;
        // An extension byte may lie past the end; without this test the unsigned subtraction below
        // would wrap.
        if (at > size)
            return true;
        uint64_t length = size - at;
        if (sized) {
            length = 0;
            bool ended = false;
            for (unsigned i = 0; i < lengthBytes && !ended; ++i) {
                uint8_t byte = 0;
                if (at >= size || !read(at, 1, &byte))
                    return true;
                ++at;
                // Seven bits a byte, lowest first: 0xE5 0x0E gives 101 + (14 << 7) = 1893. Eight
                // bytes fill at most 56 bits, so the shift stays in range.
                length |= uint64_t(byte & 0x7F) << (7 * i);
                ended = (byte & 0x80) == 0;
            }
            if (!ended || length > size - at)
                return true;
        }
        if (type == sequenceHeader) {
            // Only the copy is capped; the step to the next OBU still uses the full length.
            std::vector<uint8_t> payload(static_cast<size_t>(std::min<uint64_t>(length, sequenceHeaderBytes)));
            if (!read(at, payload.size(), payload.data()))
                return true;
            const auto coded = ofSequenceHeader(payload.data(), payload.size());
            if (!coded)
                return false;
            sizes.push_back(*coded);
        }
        at += length;
    }
    whole = true;
    return true;
}

boost::optional<std::vector<Av1CodedSize::Size>> Av1CodedSize::ofConfiguration(const uint8_t* av1C, size_t size)
{
    // Marker and version, profile and level, the stream's settings, and
    // the presentation delay: 4 bytes, then the configuration OBUs.
    constexpr size_t settings = 4;
    if (size < settings)
        return boost::none;
    const uint8_t* obus = av1C + settings;
    const size_t obuBytes = size - settings;
    std::vector<Size> sizes;
    bool whole = false;
    const bool read = ofObus(obuBytes,
        [obus, obuBytes](uint64_t offset, size_t length, uint8_t* out) {
            // The offset is tested first, so that the subtraction cannot wrap.
            if (offset > obuBytes || obuBytes - offset < length)
                return false;
            std::copy(obus + offset, obus + offset + length, out);
            return true;
        },
        sizes, whole);
    // The decoder reads these OBUs on into the coded data: one that does
    // not end within the box leaves what it reads there unknown.
    if (!read || !whole)
        return boost::none;
    // A box of just the four settings bytes gives an empty list, not none.
    return sizes;
}

} // namespace lumora::image::lumheif

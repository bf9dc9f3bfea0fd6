#include "lumora/image/JpegFrameHeader.h"

namespace lumora::image {

namespace {

// Frames of the processes libjpeg decodes: baseline, extended and progressive,
// with Huffman or arithmetic coding.
bool isDecodedFrame(uint8_t code)
{
    return code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA;
}

// Tables and restart intervals, which libjpeg parses and refuses when their
// length is too short for them.
bool isTableSegment(uint8_t code)
{
    return code == 0xC4 || code == 0xCC || code == 0xDB || code == 0xDD;
}

// Application data, comments and a DNL segment, which libjpeg skips.
bool isSkippedSegment(uint8_t code)
{
    return (code >= 0xE0 && code <= 0xEF) || code == 0xFE || code == 0xDC;
}

// Restart markers and TEM carry no segment.
bool isStandalone(uint8_t code)
{
    return (code >= 0xD0 && code <= 0xD7) || code == 0x01;
}

uint16_t bigEndian16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Walks from at to the next marker that is neither a table, a skipped
// segment nor standalone; at is then just past its code. False when the
// data ends before one or a segment is malformed.
bool nextSegment(const uint8_t* data, size_t size, size_t& at, uint8_t& code)
{
    for (;;) {
        // The next marker: bytes before an 0xFF, fill bytes and stuffed
        // zeros are passed over.
        do {
            while (at < size && data[at] != 0xFF)
                ++at;
            while (at < size && data[at] == 0xFF)
                ++at;
            if (at >= size)
                return false;
            code = data[at++];
        } while (code == 0);

        if (isStandalone(code))
            continue;
        const bool table = isTableSegment(code);
        if (!table && !isSkippedSegment(code))
            return true;
        if (size - at < 2)
            return false;
        const uint16_t length = bigEndian16(data + at);
        if (table && (length < 2 || (code == 0xDD && length != 4)))
            return false;
        // A skipped segment's length under 2 covers its length bytes alone.
        at += length < 2 ? 2 : length;
        if (at > size)
            return false;
    }
}

boost::optional<JpegFrameHeader> frameAt(const uint8_t* data, size_t size, size_t at, uint8_t code)
{
    if (size - at < 8)
        return boost::none;
    JpegFrameHeader frame;
    frame.marker = code;
    const uint16_t length = bigEndian16(data + at);
    frame.precision = data[at + 2];
    frame.height = bigEndian16(data + at + 3);
    frame.width = bigEndian16(data + at + 5);
    frame.components = data[at + 7];
    if (frame.height == 0 || frame.width == 0 || frame.components == 0 || length != 8 + 3 * frame.components
        || size - at < length)
        return boost::none;
    frame.end = at + length;
    for (size_t i = 0; i < frame.components; ++i) {
        const uint8_t factors = data[at + 8 + 3 * i + 1];
        frame.sampling.push_back({static_cast<uint8_t>(factors >> 4), static_cast<uint8_t>(factors & 0x0F)});
    }
    return frame;
}

} // namespace

boost::optional<JpegFrameHeader> JpegFrameHeader::read(const uint8_t* data, size_t size)
{
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return boost::none;
    uint8_t code = 0;
    size_t at = 2;
    if (!nextSegment(data, size, at, code) || !isDecodedFrame(code))
        return boost::none;
    return frameAt(data, size, at, code);
}

uint8_t JpegFrameHeader::firstScanComponents(const uint8_t* data, size_t size) const
{
    uint8_t code = 0;
    size_t at = end;
    if (end > size || !nextSegment(data, size, at, code) || code != 0xDA || size - at < 3)
        return 0;
    const uint16_t length = bigEndian16(data + at);
    const uint8_t count = data[at + 2];
    if (count == 0 || count > 4 || count > components || length != 6 + 2 * count)
        return 0;
    return count;
}

} // namespace lumora::image

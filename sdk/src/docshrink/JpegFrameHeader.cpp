#include "JpegFrameHeader.h"

namespace lumora::docshrink {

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
    return frame;
}

} // namespace

boost::optional<JpegFrameHeader> JpegFrameHeader::read(const uint8_t* data, size_t size)
{
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return boost::none;
    size_t at = 2;
    for (;;) {
        // The next marker: bytes before an 0xFF, fill bytes and stuffed
        // zeros are passed over.
        uint8_t code = 0;
        do {
            while (at < size && data[at] != 0xFF)
                ++at;
            while (at < size && data[at] == 0xFF)
                ++at;
            if (at >= size)
                return boost::none;
            code = data[at++];
        } while (code == 0);

        if (isDecodedFrame(code))
            return frameAt(data, size, at, code);
        if (isStandalone(code))
            continue;
        const bool table = isTableSegment(code);
        if (!table && !isSkippedSegment(code))
            return boost::none;
        if (size - at < 2)
            return boost::none;
        const uint16_t length = bigEndian16(data + at);
        if (table && (length < 2 || (code == 0xDD && length != 4)))
            return boost::none;
        // A skipped segment's length under 2 covers its length bytes alone.
        at += length < 2 ? 2 : length;
        if (at > size)
            return boost::none;
    }
}

} // namespace lumora::docshrink

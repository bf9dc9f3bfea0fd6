#pragma once

// Small files that cost a reader far more than they say: made by the test,
// in little time and memory, for the paths that decode outside pictures.

#include "StreamedPng.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumora::test {

namespace hostile {

inline void appendBigEndian(QByteArray& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

inline void appendLittleEndian(QByteArray& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace hostile

// A zlib stream of `count` zero bytes in little room: deflated a mebibyte at
// a time with a full flush, so that one block's bytes stand for every other.
inline QByteArray deflatedZeros(uint64_t count)
{
    const uint64_t block = uint64_t(1) << 20;
    std::vector<unsigned char> zeros(block, 0);
    std::vector<unsigned char> out(block);
    z_stream stream{};
    deflateInit(&stream, 9);
    QByteArray deflated;
    const auto deflateZeros = [&](uint64_t bytes) {
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(bytes);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, Z_FULL_FLUSH);
            deflated.append(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    const uint64_t blocks = count / block;
    if (blocks > 0) {
        deflateZeros(block);
        const QByteArray repeated = deflated.mid(2); // after the zlib header
        for (uint64_t i = 1; i < blocks; ++i)
            deflated += repeated;
    }
    deflateZeros(count % block);
    deflateEnd(&stream);
    // A last empty block, then the Adler-32 of the zero bytes.
    deflated += QByteArray("\x03\x00", 2);
    hostile::appendBigEndian(deflated, static_cast<uint32_t>((count % 65521) << 16 | 1));
    return deflated;
}

// A transparent RGBA PNG of 8 or 16 bits a channel whose rows are all zero
// bytes: any size in little room.
inline QByteArray zeroRgbaPng(uint32_t width, uint32_t height, int bitDepth = 8)
{
    const uint64_t rawBytes = uint64_t(height) * (1 + uint64_t(width) * 4 * static_cast<uint64_t>(bitDepth / 8));
    QByteArray header;
    hostile::appendBigEndian(header, width);
    hostile::appendBigEndian(header, height);
    header += static_cast<char>(bitDepth);
    header += QByteArray("\x06\x00\x00\x00", 4);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(png, "IHDR", header.toStdString());
    appendPngChunk(png, "IDAT", deflatedZeros(rawBytes).toStdString());
    appendPngChunk(png, "IEND", "");
    return QByteArray::fromStdString(png);
}

// An icon (type 1) or cursor (type 2) of one entry whose directory lists
// width x height (0 meaning 256), followed by the entry's data.
inline QByteArray iconFile(const QByteArray& entry, uint16_t type = 1, uint8_t width = 16, uint8_t height = 16)
{
    QByteArray bytes;
    for (uint32_t value : {0u, uint32_t(type), 1u})
        hostile::appendLittleEndian(bytes, value, 2);
    bytes += static_cast<char>(width);
    bytes += static_cast<char>(height);
    bytes += QByteArray(2, '\0'); // no palette, reserved
    hostile::appendLittleEndian(bytes, 1, 2);
    hostile::appendLittleEndian(bytes, 32, 2);
    hostile::appendLittleEndian(bytes, static_cast<uint32_t>(entry.size()), 4);
    hostile::appendLittleEndian(bytes, 22, 4);
    return bytes + entry;
}

// An icon of one entry whose directory lists it as 256 x 256 (0 x 0) while
// the entry is a PNG of side x side.
inline QByteArray iconHoldingAPngOf(uint32_t side)
{
    return iconFile(zeroRgbaPng(side, side), 1, 0, 0);
}

// An XCF of a 16 x 16 canvas whose one RGBA layer is side x side.
inline QByteArray layerLargerThanItsCanvas(uint32_t side)
{
    QByteArray bytes("gimp xcf file", 14);
    for (uint32_t value : {16u, 16u, 0u, 0u, 0u})
        hostile::appendBigEndian(bytes, value); // canvas, RGB, end of properties
    const uint32_t layer = static_cast<uint32_t>(bytes.size()) + 12;
    for (uint32_t value : {layer, 0u, 0u})
        hostile::appendBigEndian(bytes, value); // one layer, no channel
    for (uint32_t value : {side, side, 1u, 2u})
        hostile::appendBigEndian(bytes, value); // size, RGBA, the name's length
    bytes += QByteArray("L\0", 2);
    for (uint32_t value : {0u, 0u, 0u, 0u})
        hostile::appendBigEndian(bytes, value); // end of properties, no hierarchy, no mask
    return bytes;
}

// 2000 x 2000, each level drawing ten of the level below: 10^5 full-canvas
// rectangles from a few hundred bytes.
inline QByteArray svgReferenceFan()
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "width=\"2000\" height=\"2000\"><rect id=\"l0\" width=\"2000\" height=\"2000\" fill=\"#124\"/>";
    const int levels = 5;
    for (int level = 1; level <= levels; ++level) {
        svg += "<g id=\"l" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 10; ++i)
            svg += "<use xlink:href=\"#l" + QByteArray::number(level - 1) + "\"/>";
        svg += "</g>";
    }
    return svg + "<use xlink:href=\"#l" + QByteArray::number(levels) + "\"/></svg>";
}

// One rectangle with count attributes: Qt's SVG reader takes time quadratic
// in them before it can tell the picture's size (100,000: about 25 s).
inline QByteArray svgOfManyAttributes(int count)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                     "<rect width=\"10\" height=\"10\"";
    for (int i = 0; i < count; ++i)
        svg += " a" + QByteArray::number(i) + "=\"1\"";
    return svg + "/></svg>";
}

// A grey progressive JPEG of side x side whose last scan (its Huffman table,
// its header and a few bytes of end-of-band runs: 56 bytes) is repeated:
// every repeat makes the reader pass over all the picture's blocks again
// (4096 x 4096, 1000 repeats: some 8 s on a loaded machine, 122 KB).
inline QByteArray repeatedScanJpeg(int side, int repeats)
{
    QImage picture(side, side, QImage::Format_Grayscale8);
    picture.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(picture))
        return {};
    const auto at = [&bytes](int i) { return static_cast<unsigned char>(bytes.at(i)); };
    // Each scan with the table segment before it; entropy-coded data ends at
    // the first marker that is neither a stuffed 0xFF nor a restart.
    int lastTable = -1;
    int scanStart = -1;
    int scanEnd = -1;
    int position = 2;
    while (position + 3 < bytes.size()) {
        const unsigned char marker = at(position + 1);
        if (marker == 0xD9)
            break;
        const int end = position + 2 + (at(position + 2) << 8 | at(position + 3));
        if (marker == 0xC4) {
            lastTable = position;
        } else if (marker == 0xDA) {
            int data = end;
            while (data + 1 < bytes.size()
                && !(at(data) == 0xFF && at(data + 1) != 0 && (at(data + 1) < 0xD0 || at(data + 1) > 0xD7)))
                ++data;
            scanStart = lastTable >= 0 ? lastTable : position;
            scanEnd = data;
            lastTable = -1;
            position = data;
            continue;
        }
        position = end;
    }
    if (scanStart < 0)
        return {};
    const QByteArray scan = bytes.mid(scanStart, scanEnd - scanStart);
    QByteArray result = bytes.left(scanEnd);
    result.reserve(result.size() + scan.size() * repeats + 2);
    for (int i = 0; i < repeats; ++i)
        result += scan;
    return result + QByteArray("\xFF\xD9", 2);
}

} // namespace lumora::test

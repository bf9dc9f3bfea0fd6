#pragma once

// SVG documents that Qt's renderer reads differently from a plain XML reader,
// or that cost it far more than their size: made here for the header rule's
// tests through PictureBound and through the media item.

#include "HiddenMarkup.h"

#include <QByteArray>

#include <zlib.h>

#include <string>
#include <vector>

namespace lumora::test::svg {

inline QByteArray head(int width, int height)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        + QByteArray::number(width) + "\" height=\"" + QByteArray::number(height) + "\">";
}

// 2000 x 2000, each of five levels drawing ten of the level below: 469,129
// elements drawn. `before` comes first inside the root; each reference is
// written as `mark` followed by the id.
inline QByteArray referenceFan(const QByteArray& before, const QByteArray& mark)
{
    QByteArray svg = head(2000, 2000) + before + "<rect id=\"l0\" width=\"2000\" height=\"2000\" fill=\"#124\"/>";
    for (int level = 1; level <= 5; ++level) {
        svg += "<g id=\"l" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 10; ++i)
            svg += "<use xlink:href=\"" + mark + "l" + QByteArray::number(level - 1) + "\"/>";
        svg += "</g>";
    }
    return svg + "<use xlink:href=\"" + mark + "l5\"/></svg>";
}

// `count` full-canvas rectangles that all bear one id, and as many <use> of it.
inline QByteArray duplicateIds(int count)
{
    QByteArray svg = head(1000, 1000) + "<defs>"
        + QByteArray("<rect id=\"d\" width=\"1000\" height=\"1000\"/>").repeated(count) + "</defs>";
    return svg + QByteArray("<use xlink:href=\"#d\"/>").repeated(count) + "</svg>";
}

// `count` rectangles filling a side x side canvas with a gradient, written
// out one by one (20,000 in 1 MB).
inline QByteArray gradientRectangles(int count, int side)
{
    const QByteArray size = QByteArray::number(side);
    return head(side, side)
        + "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#000\"/>"
          "<stop offset=\"1\" stop-color=\"#fff\"/></linearGradient></defs>"
        + QByteArray("<rect width=\"" + size + "\" height=\"" + size + "\" fill=\"url(#g)\"/>").repeated(count)
        + "</svg>";
}

inline QByteArray manyAttributes(int count)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"";
    for (int i = 0; i < count; ++i)
        svg += " a" + QByteArray::number(i) + "=\"\"";
    return svg + "><rect width=\"40\" height=\"30\"/></svg>";
}

// A 40 x 30 document whose one <image> names `address`.
inline QByteArray withImage(const QByteArray& address)
{
    return head(40, 30) + "<image width=\"40\" height=\"30\" xlink:href=\"" + address + "\"/></svg>";
}

// A data address with two pictures, each after a "base64," marker.
inline QByteArray twoMarkers(const QByteArray& first, const QByteArray& second)
{
    return withImage("data:image/png;base64," + first.toBase64() + "base64," + second.toBase64());
}

// A fan of 1 x 1 rectangles: `levels` groups, each of ten <use> of the one
// below, all drawn (five levels draw 469,129 elements).
inline QByteArray smallFan(int levels)
{
    QByteArray fan = "<rect id=\"l0\" width=\"1\" height=\"1\"/>";
    for (int level = 1; level <= levels; ++level) {
        fan += "<g id=\"l" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 10; ++i)
            fan += "<use xlink:href=\"#l" + QByteArray::number(level - 1) + "\"/>";
        fan += "</g>";
    }
    return fan + "<use xlink:href=\"#l" + QByteArray::number(levels) + "\"/>";
}

// A side x side document declaring `encoding` whose `markup` only a reader
// of that encoding sees (lumora::test::hidden); read as UTF-8 or in an
// encoding that is read, it is a comment.
inline QByteArray hiding(const lumora::test::hidden::Encoding& encoding, const char* declared, int side,
    const QByteArray& markup)
{
    return lumora::test::hidden::declaration(declared) + head(side, side)
        + lumora::test::hidden::hide(encoding, markup) + "</svg>";
}

inline QByteArray hiding(const lumora::test::hidden::Encoding& encoding, int side, const QByteArray& markup)
{
    return hiding(encoding, encoding.name, side, markup);
}

inline QByteArray imageOf(const QByteArray& address)
{
    return "<image width=\"40\" height=\"30\" xlink:href=\"" + address + "\"/>";
}

inline QByteArray rectangleOfManyAttributes(int count)
{
    QByteArray rectangle = "<rect width=\"4\" height=\"4\"";
    for (int i = 0; i < count; ++i)
        rectangle += " a" + QByteArray::number(i) + "=\"\"";
    return rectangle + "/>";
}

// A gzip-compressed SVG that inflates to `inflated` bytes (a comment of
// blanks); one mebibyte's compressed block stands for every other.
inline QByteArray compressed(uint64_t inflated)
{
    const QByteArray start = head(40, 30) + "<!--";
    const QByteArray end = "--><rect width=\"40\" height=\"30\"/></svg>";
    const uint64_t block = uint64_t(1) << 20;
    const std::vector<unsigned char> blanks(block, ' ');
    const uint64_t blocks = (inflated - static_cast<uint64_t>(start.size() + end.size())) / block;
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(block);
    QByteArray deflated;
    const auto add = [&](const unsigned char* data, uint64_t size, int flush) {
        stream.next_in = const_cast<unsigned char*>(data);
        stream.avail_in = static_cast<uInt>(size);
        const int before = deflated.size();
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            deflated.append(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        return deflated.mid(before);
    };
    add(reinterpret_cast<const unsigned char*>(start.constData()), static_cast<uint64_t>(start.size()), Z_FULL_FLUSH);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(start.constData()), static_cast<uInt>(start.size()));
    const uLong blockCrc = crc32(0, blanks.data(), static_cast<uInt>(block));
    if (blocks > 0) {
        const QByteArray repeated = add(blanks.data(), block, Z_FULL_FLUSH);
        for (uint64_t i = 1; i < blocks; ++i)
            deflated += repeated;
        for (uint64_t i = 0; i < blocks; ++i)
            crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(block));
    }
    add(reinterpret_cast<const unsigned char*>(end.constData()), static_cast<uint64_t>(end.size()), Z_FINISH);
    deflateEnd(&stream);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(end.constData()), static_cast<uInt>(end.size()));
    const uint64_t total = static_cast<uint64_t>(start.size() + end.size()) + blocks * block;
    QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    gzip += deflated;
    for (const uint32_t value : {static_cast<uint32_t>(crc), static_cast<uint32_t>(total)}) {
        for (int shift = 0; shift < 32; shift += 8)
            gzip += static_cast<char>((value >> shift) & 0xFF);
    }
    return gzip;
}

} // namespace lumora::test::svg

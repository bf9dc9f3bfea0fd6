#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>

// PNGs written row by row, so that a test never holds a large picture
// decoded: 8-bit RGB, each row's pixels given by the caller.
namespace lumora::test {

inline void appendPngChunk(std::string& out, const char* type, const std::string& data)
{
    const auto bigEndian = [&out](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    };
    bigEndian(static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    bigEndian(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// fillRow(y, pixels) writes row y's 3 x width bytes (red, green, blue);
// without it every row is black.
inline std::string streamedPng(uint32_t width, uint32_t height, const std::function<void(uint32_t, char*)>& fillRow,
    int level = 9)
{
    std::string header;
    for (uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            header += static_cast<char>((value >> shift) & 0xFF);
    }
    header += std::string("\x08\x02\x00\x00\x00", 5);
    z_stream stream{};
    deflateInit(&stream, level);
    std::string row(1 + 3 * size_t(width), '\0');
    std::string compressed;
    char out[65536];
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        if (!last && fillRow)
            fillRow(y, &row[1]);
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    std::string file("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(file, "IHDR", header);
    appendPngChunk(file, "IDAT", compressed);
    appendPngChunk(file, "IEND", "");
    return file;
}

} // namespace lumora::test

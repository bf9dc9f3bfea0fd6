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

// A PNG of height copies of one row, of any colour type and depth (palette:
// the PLTE chunk's bytes, for colour type 3), made without compressing
// every copy: after a full flush each copy of the row compresses to the
// same bytes, so a picture of gigabytes is written in milliseconds. row is
// the filtered row, its filter byte first.
inline std::string uniformPng(uint32_t width, uint32_t height, int bitDepth, int colorType, const std::string& row,
    const std::string& palette = std::string())
{
    std::string header;
    for (uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            header += static_cast<char>((value >> shift) & 0xFF);
    }
    header += static_cast<char>(bitDepth);
    header += static_cast<char>(colorType);
    header += std::string(3, '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    auto deflated = [&stream](const std::string& in, int flush) {
        std::string out;
        char buffer[65536];
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = static_cast<uInt>(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
        return out;
    };
    // The first copy carries the stream's header; the next ones are alike.
    const std::string first = deflated(row, Z_FULL_FLUSH);
    const std::string copy = deflated(row, Z_FULL_FLUSH);
    const std::string again = deflated(row, Z_FULL_FLUSH);
    std::string end = deflated(std::string(), Z_FINISH);
    deflateEnd(&stream);
    if (copy != again || height < 3 || end.size() < 4)
        return std::string();
    // The stream's check sum, of every copy: doubled up to the height.
    uLong sum = adler32(1, reinterpret_cast<const Bytef*>(row.data()), static_cast<uInt>(row.size()));
    uLong total = 1;
    uLong power = sum;
    uint64_t powerLength = row.size();
    for (uint32_t left = height; left != 0; left >>= 1) {
        if (left & 1)
            total = adler32_combine(total, power, static_cast<z_off_t>(powerLength));
        power = adler32_combine(power, power, static_cast<z_off_t>(powerLength));
        powerLength *= 2;
    }
    for (int i = 0; i < 4; ++i)
        end[end.size() - 4 + i] = static_cast<char>((total >> (24 - 8 * i)) & 0xFF);
    std::string compressed = first;
    compressed.reserve(first.size() + copy.size() * height + end.size());
    for (uint32_t y = 1; y < height; ++y)
        compressed += copy;
    compressed += end;
    std::string file("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(file, "IHDR", header);
    if (!palette.empty())
        appendPngChunk(file, "PLTE", palette);
    appendPngChunk(file, "IDAT", compressed);
    appendPngChunk(file, "IEND", "");
    return file;
}

} // namespace lumora::test

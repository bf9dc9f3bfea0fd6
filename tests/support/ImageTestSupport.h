/*
 * Draws deterministic test pictures in memory, moves them to and from files, and compares the
 * results. A picture may have spare bytes at the end of its rows, so the helpers that compare or
 * count pixels first reduce it to tight rows. For a check against another program, a picture is
 * written as netpbm, the program runs on that file, and its output comes back as raw bytes or as
 * parsed pixels. File and format errors are mostly thrown as std::runtime_error, while a failing
 * tool is reported as a gtest expectation and the test goes on.
 */
#pragma once

// Pictures drawn in code, and the Debian command-line image tools run as
// independent readers of what the codecs write.

#include "RunTool.h"
#include "TempDir.h"

#include "lumora/Md5.h"
#include "lumora/image/Image.h"
#include "lumora/image/RawData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumora::test {

// Smooth gradients with a few hard-edged shapes; `stride` 0 means packed rows.
// Spare row bytes are filled with 0xAB so that a codec reading them shows up.
inline image::Image drawPicture(int width, int height, int channels, int stride = 0)
{
    // A stride given by the caller must be at least width * channels, or the last row would be
    // written past the end of the buffer.
    if (stride == 0)
        stride = width * channels;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0xAB);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
            const bool square = x > width / 4 && x < width / 2 && y > height / 4 && y < height / 2;
            // Compares squared distances, so no root is needed: at 64 x 64 the centre is (48, 32)
            // and the radius 64 / 5 = 12.
            const bool disc = (x - 3 * width / 4) * (x - 3 * width / 4) + (y - height / 2) * (y - height / 2)
                < (height / 5) * (height / 5);
            // Runs from 0 in the first column to 255 in the last; the inner test avoids dividing
            // by zero when the width is 1.
            uint8_t r = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            uint8_t g = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            // Wraps at 256, so blue jumps from 254 back to 0 where x + y reaches 128.
            uint8_t b = static_cast<uint8_t>((x + y) * 2);
            if (square)
                r = 250, g = 30, b = 40;
            if (disc)
                r = 20, g = 60, b = 220;
            // The disc is half transparent and the left eighth fully so, yet pixels with alpha 0
            // keep their gradient colours. At width 64 those are columns 0 to 7.
            const uint8_t alpha = static_cast<uint8_t>(disc ? 128 : (x < width / 8 ? 0 : 255));
            switch (channels) {
            case 1: p[0] = static_cast<uint8_t>((r + g + b) / 3); break;
            case 2: p[0] = static_cast<uint8_t>((r + g + b) / 3); p[1] = alpha; break;
            case 3: p[0] = r; p[1] = g; p[2] = b; break;
            case 4: p[0] = r; p[1] = g; p[2] = b; p[3] = alpha; break;
            default:
                for (int c = 0; c < channels; ++c)
                    p[c] = static_cast<uint8_t>(x + y + c);
            }
        }
    }
    return image::Image(std::move(pixels), width, height, stride, channels);
}

// Independent noise in every sample: far more colours than a palette holds.
inline image::Image drawNoise(int width, int height, int channels)
{
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (auto& sample : pixels)
        sample = static_cast<uint8_t>(random() & 0xFF);
    return image::Image(std::move(pixels), width, height, width * channels, channels);
}

// The same picture with rows of exactly width * channels bytes.
inline image::Image packed(const image::Image& image)
{
    const size_t rowBytes = static_cast<size_t>(image.width()) * image.channels();
    std::vector<uint8_t> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* row = image.data() + static_cast<size_t>(y) * image.stride();
        pixels.insert(pixels.end(), row, row + rowBytes);
    }
    return image::Image(std::move(pixels), image.width(), image.height(), static_cast<int32_t>(rowBytes),
        image.channels());
}

inline std::vector<uint8_t> pixelsOf(const image::Image& image)
{
    const image::Image tight = packed(image);
    // An image without data gives an empty vector, and no pointer arithmetic is done on null.
    if (!tight.data())
        return {};
    return std::vector<uint8_t>(tight.data(), tight.data() + static_cast<size_t>(tight.stride()) * tight.height());
}

// The largest difference between two samples at the same position, 0 for two empty vectors.
// Samples are widened to int first, so 3 against 250 gives 247 and does not wrap.
inline int maxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        throw std::invalid_argument("maxDifference: sizes differ");
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// Counts whole pixels including alpha: two that differ in alpha alone are two colours.
inline size_t distinctPixels(const image::Image& image)
{
    std::set<std::vector<uint8_t>> colours;
    const auto pixels = pixelsOf(image);
    for (size_t i = 0; i < pixels.size(); i += image.channels())
        colours.emplace(pixels.begin() + i, pixels.begin() + i + image.channels());
    return colours.size();
}

inline void writeFile(const std::string& path, const image::RawData& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers both
    // opening and writing.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// Does not throw for a file that cannot be opened: the result is then empty.
inline image::RawData readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return image::RawData(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 1-channel image as PGM, a 3-channel one as PPM, for the reference tools.
inline void writeNetpbm(const std::string& path, const image::Image& image)
{
    if (image.channels() != 1 && image.channels() != 3)
        throw std::runtime_error("netpbm: 1 or 3 channels");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << (image.channels() == 1 ? "P5" : "P6") << '\n' << image.width() << ' ' << image.height() << "\n255\n";
    const size_t rowBytes = static_cast<size_t>(image.width()) * image.channels();
    // Netpbm rows have no padding, so each is written without its spare bytes.
    for (int y = 0; y < image.height(); ++y)
        out.write(reinterpret_cast<const char*>(image.data() + static_cast<size_t>(y) * image.stride()),
            static_cast<std::streamsize>(rowBytes));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// The file a reference encoder writes for `image`, given as PGM/PPM in the
// argument that reads "{in}"; the output is read from "{out}".
inline image::RawData referenceEncoding(const image::Image& image, std::vector<std::string> args, const TempDir& dir)
{
    const std::string in = (dir / "reference-in.pnm").string();
    const std::string out = (dir / "reference-out").string();
    writeNetpbm(in, image);
    // Only an argument that is exactly the placeholder is replaced; one that merely contains it,
    // such as "--out={out}", is passed on unchanged.
    for (auto& arg : args) {
        if (arg == "{in}")
            arg = in;
        else if (arg == "{out}")
            arg = out;
    }
    const ToolResult result = runTool(args, dir);
    // An ASSERT would not compile in a function that returns a value. After a failure the output
    // is still read.
    EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
    return readFile(out);
}

inline std::string md5Hex(const image::RawData& bytes)
{
    md5::State state;
    md5::init(state);
    // The length is passed as a signed 32-bit number, which limits the input to 2^31 - 1 bytes.
    md5::append(state, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    std::uint8_t digest[16];
    md5::finish(state, digest);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        // High half first, so 0x3A becomes "3a" and the text has 32 lowercase digits.
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

// Expects the call to throw std::runtime_error with exactly this text.
inline void expectRuntimeError(const std::function<void()>& call, const std::string& text)
{
    try {
        call();
        // Leaves this helper only; the calling test continues. Exceptions of types not derived
        // from std::runtime_error pass through to the caller.
        FAIL() << "no exception, expected: " << text;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

// A binary PNM or PAM file as written by djpeg and dwebp.
struct Netpbm {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8_t> pixels;
};

inline Netpbm readNetpbm(const std::string& path)
{
    const image::RawData bytes = readFile(path);
    std::string text(bytes.begin(), bytes.end());
    Netpbm result;
    size_t offset = 0;
    if (text.compare(0, 2, "P7") == 0) {
        const size_t end = text.find("ENDHDR\n");
        if (end == std::string::npos)
            throw std::runtime_error("bad PAM header");
        // Skips "P7" and its line end. Keys that are not needed, such as MAXVAL, are dropped with
        // the rest of their line.
        std::istringstream header(text.substr(3, end - 3));
        std::string key;
        while (header >> key) {
            if (key == "WIDTH") header >> result.width;
            else if (key == "HEIGHT") header >> result.height;
            else if (key == "DEPTH") header >> result.channels;
            else header.ignore(1000, '\n');
        }
        offset = end + 7;
    } else {
        std::istringstream header(text);
        std::string magic;
        int maxValue = 0;
        header >> magic >> result.width >> result.height >> maxValue;
        if (magic != "P5" && magic != "P6")
            throw std::runtime_error("unexpected netpbm type " + magic);
        result.channels = magic == "P5" ? 1 : 3;
        // After the maximum value exactly one whitespace byte precedes the samples; skipping more
        // could swallow samples that look like whitespace. For "P6\n64 48\n255\n" tellg gives 12
        // and the pixels start at 13.
        offset = static_cast<size_t>(header.tellg()) + 1;
    }
    // Takes what follows the header up to the end of the file, so the count comes from the file,
    // not from the stated size.
    result.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
    return result;
}

} // namespace lumora::test

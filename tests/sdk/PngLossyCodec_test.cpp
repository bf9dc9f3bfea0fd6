/*
 * Tests the lossy PNG codec, which reduces a picture to at most 256 colours with libimagequant and
 * still writes a full-colour file. Error cases pin the order of checks and the library's numeric
 * codes, while output cases look at the file through pngcheck, the plain PNG codec and stored MD5
 * digests. The conversion to packed RGBA is tested on its own, as a static function. The last test
 * changes the OpenMP team size of its thread, a setting that outlasts the call, and shows that the
 * bytes do not depend on it.
 */
#include "lumora/image/pnglossy/Codec.h"

#include "ImageTestSupport.h"

#include "lumora/image/png/Codec.h"

#include <libimagequant.h>

#include "ParamName.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <thread>

#include <functional>

using lumora::image::Image;
using lumora::image::RawData;
using lumora::image::pnglossy::Codec;
using lumora::test::drawNoise;
using lumora::test::drawPicture;
using lumora::test::expectRuntimeError;
using lumora::test::TempDir;

class PngLossyNoQuality : public ::testing::TestWithParam<int> {
};

// One channel is unsupported here too, yet the quality message is expected, so the quality check
// must come before the channel check.
TEST_P(PngLossyNoQuality, EncodeFailsWithQualityMessageWhateverTheChannels)
{
    Codec codec;
    expectRuntimeError([&] { codec.encode(drawPicture(8, 8, GetParam()), boost::none); },
        "pnglossy::Codec::encode: quality must be initialized");
}

INSTANTIATE_TEST_SUITE_P(Channels, PngLossyNoQuality, ::testing::Values(1, 3, 4),
    [](const auto& info) { return lumora::test::paramName(info.param, "channels"); });

// The plain PNG codec accepts 1 and 2 channels, so their refusal is this codec's own rule. The
// valid quality of 50 gets the call as far as the channel check.
class PngLossyBadChannels : public ::testing::TestWithParam<int> {
};

TEST_P(PngLossyBadChannels, EncodeFailsWithChannelMessage)
{
    Codec codec;
    expectRuntimeError([&] { codec.encode(drawPicture(8, 8, GetParam()), 50); },
        "pnglossy::Codec::encode: unsupported channels number");
}

INSTANTIATE_TEST_SUITE_P(Channels, PngLossyBadChannels, ::testing::Values(1, 2, 5),
    [](const auto& info) { return lumora::test::paramName(info.param, "channels"); });

// Noise over 4096 pixels has far too many colours for a 256-entry palette to reproduce at quality
// 100, so libimagequant gives up. Callers have to expect this failure on valid images.
TEST(PngLossyCodec, QualityHundredOnManyColoursFailsWithQualityTooLow)
{
    Codec codec;
    expectRuntimeError([&] { codec.encode(drawNoise(64, 64, 3), 100); },
        "pnglossy::Codec::quantizeImage: error " + std::to_string(LIQ_QUALITY_TOO_LOW));
}

// The same noise as in the test above passes at 0, which accepts however poor a match. The limit
// of 256 colours still holds.
TEST(PngLossyCodec, QualityZeroNeverFailsForLackOfQuality)
{
    Codec codec;
    const Image decoded = codec.decode(codec.encode(drawNoise(64, 64, 3), 0));
    EXPECT_EQ(decoded.width(), 64);
    EXPECT_LE(lumora::test::distinctPixels(decoded), 256u);
}

// libimagequant takes qualities from 0 to 100; another one is refused, not
// replaced by its default range.
class PngLossyQualityOutOfRange : public ::testing::TestWithParam<int> {
};

TEST_P(PngLossyQualityOutOfRange, EncodeFailsWithTheQualityStepsCode)
{
    Codec codec;
    expectRuntimeError([&] { codec.encode(drawPicture(16, 16, 3), GetParam()); },
        "pnglossy::Codec::encode: liq_set_quality error " + std::to_string(LIQ_VALUE_OUT_OF_RANGE));
}

// The values sit one step outside each end of the range. Names are spelled out because a minus
// sign is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Qualities, PngLossyQualityOutOfRange, ::testing::Values(-1, 101),
    [](const auto& info) { return info.param < 0 ? std::string("Negative") : std::string("AboveHundred"); });

// Quality 50 and 4 channels are both valid, so an image without pixels gets as far as quantisation
// and fails there with the library's pointer error.
TEST(PngLossyCodec, EmptyImageFailsWithQuantisationMessage)
{
    Codec codec;
    expectRuntimeError([&] { codec.encode(Image(std::vector<uint8_t>{}, 0, 0, 0, 4), 50); },
        "pnglossy::Codec::quantizeImage: error " + std::to_string(LIQ_INVALID_POINTER));
}

struct LossyKind {
    int channels;
    const char* pngcheckType;
};

void PrintTo(const LossyKind& kind, std::ostream* os)
{
    *os << kind.channels << " channels";
}

class PngLossyOutput : public ::testing::TestWithParam<LossyKind> {
};

// pngcheck must report RGB or RGBA, not a palette type: the colours are reduced, but the pixels
// are written out in full with the source's channel count.
TEST_P(PngLossyOutput, FullColourFileWithAtMost256Colours)
{
    const int channels = GetParam().channels;
    // The gradients have far more than 256 colours, so the palette must be used.
    const Image image = drawPicture(80, 60, channels);
    // Guards the test itself. A picture with few colours would meet the limit below without any
    // reduction.
    ASSERT_GT(lumora::test::distinctPixels(image), 256u);
    const RawData png = Codec().encode(image, 50);

    TempDir dir;
    const std::string path = (dir / "lossy.png").string();
    lumora::test::writeFile(path, png);
    const auto result = lumora::test::runTool({"pngcheck", path}, dir);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find(std::string("(80x60, ") + GetParam().pngcheckType + ", non-interlaced"),
        std::string::npos)
        << result.out;

    // Read back with the plain codec, so the result does not rest on the lossy codec's own decode.
    const Image decoded = lumora::image::png::Codec().decode(png);
    EXPECT_EQ(decoded.channels(), channels);
    EXPECT_LE(lumora::test::distinctPixels(decoded), 256u);
}

INSTANTIATE_TEST_SUITE_P(Channels, PngLossyOutput,
    ::testing::Values(LossyKind{3, "24-bit RGB"}, LossyKind{4, "32-bit RGB+alpha"}),
    [](const ::testing::TestParamInfo<LossyKind>& info) { return std::to_string(info.param.channels) + "Channels"; });

TEST(PngLossyCodec, FewColoursSurviveExactly)
{
    // Four flat, visible colours fit any palette, so quantisation keeps them unchanged.
    std::vector<uint8_t> pixels;
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 200}, {10, 20, 30, 255}};
    // Splits the 16x16 image into four 8x8 quadrants: i / 16 is the row and i % 16 the column, and
    // dividing each by 8 picks the half. For i = 200, row 12 and column 8 give 1 * 2 + 1 = 3, the
    // last colour.
    for (int i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), colours[(i / 16 / 8) * 2 + (i % 16) / 8], colours[(i / 16 / 8) * 2 + (i % 16) / 8] + 4);
    const Image image(std::move(pixels), 16, 16, 64, 4);
    Codec codec;
    const Image decoded = codec.decode(codec.encode(image, 90));
    EXPECT_EQ(lumora::test::pixelsOf(decoded), lumora::test::pixelsOf(image));
}

// Compares whole files, so the 12 spare bytes per row must affect neither the chosen palette nor
// the pixels.
TEST(PngLossyCodec, SpareRowBytesGiveTheSameFile)
{
    Codec codec;
    const Image padded = drawPicture(40, 30, 4, 40 * 4 + 12);
    EXPECT_EQ(codec.encode(padded, 60), codec.encode(lumora::test::packed(padded), 60));
}

TEST(PngLossyCodec, AsRgbaAddsOpaqueAlphaToThreeChannels)
{
    // The stride of 16 leaves one spare byte per row, which would shift the colours from the
    // second row on if it were taken for a pixel.
    const Image image = drawPicture(5, 3, 3, 5 * 3 + 1);
    const Image rgba = Codec::asRGBAWithoutExtraStrideSpace(image);
    EXPECT_EQ(rgba.channels(), 4);
    EXPECT_EQ(rgba.stride(), 20);
    const auto source = lumora::test::pixelsOf(image);
    const auto result = lumora::test::pixelsOf(rgba);
    // Must hold before the loop, which indexes the result without bounds checks.
    ASSERT_EQ(result.size(), 5u * 3 * 4);
    // Covers the 5 * 3 = 15 pixels. pixelsOf leaves out the spare bytes, so i * 3 is right across
    // row ends.
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(result[i * 4 + 0], source[i * 3 + 0]);
        EXPECT_EQ(result[i * 4 + 1], source[i * 3 + 1]);
        EXPECT_EQ(result[i * 4 + 2], source[i * 3 + 2]);
        EXPECT_EQ(result[i * 4 + 3], 255);
    }
}

// Four channels need no new alpha, but the stride must still shrink from 24 to 20.
TEST(PngLossyCodec, AsRgbaRepacksPaddedFourChannels)
{
    const Image image = drawPicture(5, 3, 4, 5 * 4 + 4);
    const Image rgba = Codec::asRGBAWithoutExtraStrideSpace(image);
    EXPECT_EQ(rgba.stride(), 20);
    EXPECT_EQ(lumora::test::pixelsOf(rgba), lumora::test::pixelsOf(image));
}

// Written out by hand because this function throws std::logic_error, unlike encode, whose failures
// are checked as runtime errors.
TEST(PngLossyCodec, AsRgbaRefusesOtherChannelCounts)
{
    try {
        Codec::asRGBAWithoutExtraStrideSpace(drawPicture(4, 4, 2));
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "pnglossy::Codec::asRGBAWithoutExtraStrideSpace: unsupported channels number");
    }
}

// Uses two channels, which this codec's encode refuses, so decode is not limited to files of its
// own making. The "png::Codec" prefix in the error below shows that the plain codec does the work.
TEST(PngLossyCodec, DecodeIsThePngCodecsDecode)
{
    const Image image = drawPicture(12, 9, 2);
    const RawData png = lumora::image::png::Codec().encode(image, boost::none);
    const Image decoded = Codec().decode(png);
    EXPECT_EQ(decoded.channels(), 2);
    EXPECT_EQ(lumora::test::pixelsOf(decoded), lumora::test::pixelsOf(image));
    expectRuntimeError([] { Codec().decode(RawData(3, 0)); }, "png::Codec::decode: RawData must be PNG");
}

struct EarlierFileCase {
    const char* name;
    std::function<Image()> image;
    int quality;
    const char* md5; // of the file written before the codec stopped copying its input
};

class PngLossyEarlierFiles : public ::testing::TestWithParam<EarlierFileCase> {
};

// Compares the digest of the whole file, so a change in compression alone fails the test even if
// the decoded pixels stay equal.
TEST_P(PngLossyEarlierFiles, BytesAreUnchanged)
{
    const RawData file = Codec().encode(GetParam().image(), GetParam().quality);
    EXPECT_EQ(lumora::test::md5Hex(file), GetParam().md5);
}

// Rgba and PaddedRgba share picture, quality and digest, which pins that padding has no effect.
// PaddedRgb runs at quality 30, so its digest is not comparable with that of Rgb.
INSTANTIATE_TEST_SUITE_P(Cases, PngLossyEarlierFiles,
    ::testing::Values(EarlierFileCase{"Rgb", [] { return drawPicture(97, 61, 3); }, 60,
                          "0c02269599de19aa5fdbae43030febd6"},
        EarlierFileCase{"PaddedRgb", [] { return drawPicture(97, 61, 3, 97 * 3 + 5); }, 30,
            "080a3c5da8718c20893513f7443974bb"},
        EarlierFileCase{"Rgba", [] { return drawPicture(97, 61, 4); }, 60, "e0d23ff21db3d53fe7d64902cebe10e7"},
        EarlierFileCase{"PaddedRgba", [] { return drawPicture(97, 61, 4, 97 * 4 + 12); }, 60,
            "e0d23ff21db3d53fe7d64902cebe10e7"}),
    [](const auto& info) { return std::string(info.param.name); });

// The OpenMP team size belongs to the thread that sets it, and the files do
// not depend on it.
TEST(PngLossyCodec, TeamSizeIsTheCallingThreadsOwnAndLeavesTheBytes)
{
    using MaxThreads = int (*)();
    // Looks the function up among the libraries already loaded, so the test needs no OpenMP link
    // of its own and asks the runtime in use.
    const auto maxThreads = reinterpret_cast<MaxThreads>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
    ASSERT_NE(maxThreads, nullptr) << "libimagequant's OpenMP runtime is not loaded";
    lumora::image::pnglossy::setThreadTeamSize(3);
    EXPECT_EQ(maxThreads(), 3);
    int other = 0;
    // The second thread sets its own size to 1. The join makes its write to `other` visible before
    // the checks, and the main thread must still read 3.
    std::thread([&] {
        lumora::image::pnglossy::setThreadTeamSize(1);
        other = maxThreads();
    }).join();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(maxThreads(), 3);

    const Image picture = drawPicture(320, 200, 3);
    const std::string threeThreads = lumora::test::md5Hex(Codec().encode(picture, 40));
    // Encodes the same picture again with a single thread, and the digest must match the one made
    // with three. This thread keeps the size of 1 after the test ends.
    lumora::image::pnglossy::setThreadTeamSize(1);
    EXPECT_EQ(lumora::test::md5Hex(Codec().encode(picture, 40)), threeThreads);
}

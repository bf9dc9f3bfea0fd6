/*
 * Tests the WebP encoder, where an absent quality means lossless coding and a number, 0 included,
 * means lossy coding. Pictures are drawn in memory and encoded, and the bytes are judged by the
 * command line tools webpinfo, dwebp and cwebp working on files in a temporary folder, since the
 * codec's own decode only throws. Other cases check the error messages for input that cannot be
 * encoded, and that spare bytes at the end of rows do not reach the output.
 */
#include "lumora/image/webp/Codec.h"

#include "ImageTestSupport.h"

#include <boost/optional/optional_io.hpp>

#include "ParamName.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using lumora::image::Image;
using lumora::image::RawData;
using lumora::image::webp::Codec;
using lumora::test::drawPicture;
using lumora::test::expectRuntimeError;
using lumora::test::TempDir;

namespace {

struct WebpInfo {
    lumora::test::ToolResult result;
    bool has(const std::string& text) const { return result.out.find(text) != std::string::npos; }
};

// The tool reads a path, so the bytes go to a file first. The name is fixed: a second call with
// the same folder replaces the first file.
WebpInfo webpinfo(const RawData& webp, const TempDir& dir)
{
    const std::string path = (dir / "image.webp").string();
    lumora::test::writeFile(path, webp);
    return {lumora::test::runTool({"webpinfo", path}, dir)};
}

} // namespace

struct ChannelsAndQuality {
    int channels;
    boost::optional<int> quality;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the type it prints.
void PrintTo(const ChannelsAndQuality& c, std::ostream* os)
{
    *os << c.channels << " channels, quality " << (c.quality ? std::to_string(*c.quality) : "none");
}

class WebpBadChannels : public ::testing::TestWithParam<ChannelsAndQuality> {
};

TEST_P(WebpBadChannels, EncodeFailsWithChannelMessage)
{
    Codec codec;
    expectRuntimeError([&] { codec.encode(drawPicture(8, 8, GetParam().channels), GetParam().quality); },
        "webp::Codec::encode: unsupported channels number");
}

INSTANTIATE_TEST_SUITE_P(Cases, WebpBadChannels,
    ::testing::Values(ChannelsAndQuality{1, boost::none}, ChannelsAndQuality{1, 80}, ChannelsAndQuality{2, boost::none},
        ChannelsAndQuality{2, 80}, ChannelsAndQuality{5, 80}),
    [](const auto& info) {
        // A lossless case has no quality to put in its name, so the optional is tested before it
        // is read.
        const ChannelsAndQuality& c = info.param;
        return c.quality ? lumora::test::paramName(c.channels, "quality", *c.quality)
                         : lumora::test::paramName(c.channels, "lossless");
    });

struct ModeCase {
    const char* name;
    int channels;
    boost::optional<int> quality;
    // The word webpinfo prints after "Format: ".
    const char* format;
    bool alpha;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class WebpMode : public ::testing::TestWithParam<ModeCase> {
};

TEST_P(WebpMode, WebpinfoReportsFormatSizeAndAlpha)
{
    const ModeCase& c = GetParam();
    TempDir dir;
    const auto info = webpinfo(Codec().encode(drawPicture(64, 48, c.channels), c.quality), dir);
    ASSERT_EQ(info.result.exitCode, 0) << info.result.out << info.result.err;
    EXPECT_TRUE(info.has(std::string("Format: ") + c.format)) << info.result.out;
    EXPECT_TRUE(info.has("Width: 64")) << info.result.out;
    EXPECT_TRUE(info.has("Height: 48")) << info.result.out;
    EXPECT_TRUE(info.has(std::string("Alpha: ") + (c.alpha ? "1" : "0"))) << info.result.out;
}

// QualityZeroIsLossy guards the difference between a quality of 0 and no quality: code that tested
// the number instead of the optional would encode it losslessly.
INSTANTIATE_TEST_SUITE_P(Cases, WebpMode,
    ::testing::Values(ModeCase{"LosslessRgba", 4, boost::none, "Lossless", true},
        ModeCase{"LossyRgba", 4, 75, "Lossy", true}, ModeCase{"LosslessRgb", 3, boost::none, "Lossless", false},
        ModeCase{"LossyRgb", 3, 75, "Lossy", false}, ModeCase{"QualityZeroIsLossy", 3, 0, "Lossy", false}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

class WebpLossless : public ::testing::TestWithParam<int> {
};

TEST_P(WebpLossless, DwebpGivesBackTheSameVisiblePixels)
{
    const int channels = GetParam();
    // Each row carries 6 spare bytes: 156 bytes a row for RGB and 206 for RGBA.
    const Image image = drawPicture(50, 30, channels, 50 * channels + 6);
    TempDir dir;
    const std::string in = (dir / "in.webp").string();
    const std::string out = (dir / "out.pam").string();
    lumora::test::writeFile(in, Codec().encode(image, boost::none));
    const auto result = lumora::test::runTool({"dwebp", in, "-pam", "-o", out}, dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto decoded = lumora::test::readNetpbm(out);
    ASSERT_EQ(decoded.width, 50);
    ASSERT_EQ(decoded.height, 30);
    ASSERT_EQ(decoded.channels, 4);

    // dwebp always writes RGBA. libwebp may change the colour under fully
    // transparent pixels, which cannot be seen; everything else is exact.
    const auto original = lumora::test::pixelsOf(image);
    // Mismatches are counted and checked once, so a broken encoder gives one failure instead of up
    // to 1500.
    size_t mismatches = 0;
    for (size_t i = 0; i < 50u * 30u; ++i) {
        // The index uses no row stride, so both buffers must hold their rows without gaps. For
        // RGB, pixel 2 of row 1 is i = 52, at byte 156 in the original and byte 208 in the decoded
        // RGBA.
        const uint8_t* want = original.data() + i * channels;
        const uint8_t* got = decoded.pixels.data() + i * 4;
        // RGB input has no alpha byte to read, so the decoded pixel must be fully opaque.
        const uint8_t alpha = channels == 4 ? want[3] : 255;
        if (got[3] != alpha || (alpha != 0 && (got[0] != want[0] || got[1] != want[1] || got[2] != want[2])))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
}

INSTANTIATE_TEST_SUITE_P(Channels, WebpLossless, ::testing::Values(3, 4),
    [](const auto& info) { return lumora::test::paramName(info.param, "channels"); });

TEST(WebpCodec, SpareRowBytesGiveTheSameFile)
{
    Codec codec;
    // Rows take 37 * 3 = 111 bytes of pixels in a stride of 118; the packed copy has the same
    // pixels without the other 7.
    const Image padded = drawPicture(37, 21, 3, 37 * 3 + 7);
    const Image tight = lumora::test::packed(padded);
    EXPECT_EQ(codec.encode(padded, 80), codec.encode(tight, 80));
    EXPECT_EQ(codec.encode(padded, boost::none), codec.encode(tight, boost::none));
}

class WebpUnencodable : public ::testing::TestWithParam<boost::optional<int>> {
};

TEST_P(WebpUnencodable, TooWideImageFailsWithEncodeError)
{
    // WebP allows at most 16383 pixels a side, so a width of 20000 is refused although the single
    // row takes just 60000 bytes.
    const Image wide(std::vector<uint8_t>(20000 * 3, 100), 20000, 1, 20000 * 3, 3);
    expectRuntimeError([&] { Codec().encode(wide, GetParam()); }, "webp::Codec::encode: error occured");
}

TEST_P(WebpUnencodable, EmptyImageFailsWithEncodeError)
{
    // Four channels are supported, so the failure comes from the missing pixels and not from the
    // channel check.
    const Image empty(std::vector<uint8_t>{}, 0, 0, 0, 4);
    expectRuntimeError([&] { Codec().encode(empty, GetParam()); }, "webp::Codec::encode: error occured");
}

INSTANTIATE_TEST_SUITE_P(Modes, WebpUnencodable, ::testing::Values(boost::optional<int>(), boost::optional<int>(50)),
    [](const ::testing::TestParamInfo<boost::optional<int>>& info) {
        return std::string(info.param ? "Lossy" : "Lossless");
    });

TEST(WebpCodec, DecodeIsNotImplementedAndTakesTheBytes)
{
    Codec codec;
    RawData webp = codec.encode(drawPicture(8, 8, 3), 80);
    expectRuntimeError([&] { codec.decode(std::move(webp)); }, "webp::Codec::decode: not implemented");
    // The buffer has been moved out of the caller's hands even though decode threw.
    EXPECT_TRUE(webp.empty());
}

struct CwebpCase {
    const char* name;
    boost::optional<int> quality;
    std::vector<std::string> args;
};

class WebpMatchesCwebp : public ::testing::TestWithParam<CwebpCase> {
};

// Lossless coding is cwebp's -lossless at libwebp's fixed quality 70.
TEST_P(WebpMatchesCwebp, SameBytes)
{
    TempDir dir;
    const Image image = drawPicture(333, 211, 3, 333 * 3 + 5);
    std::vector<std::string> args{"cwebp", "-quiet"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    args.insert(args.end(), {"{in}", "-o", "{out}"});
    const RawData reference = lumora::test::referenceEncoding(image, args, dir);
    // Without this check, a reference run that gave nothing would be matched by an encoder that
    // also gave nothing.
    ASSERT_FALSE(reference.empty());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the encoded bytes, as EXPECT_EQ
    // would.
    EXPECT_TRUE(Codec().encode(image, GetParam().quality) == reference);
}

// The quality given to the codec and the cwebp arguments of a case describe the same setting and
// must be changed together.
INSTANTIATE_TEST_SUITE_P(Cases, WebpMatchesCwebp,
    ::testing::Values(CwebpCase{"Quality75", 75, {"-q", "75"}}, CwebpCase{"Quality0", 0, {"-q", "0"}},
        CwebpCase{"Lossless", boost::none, {"-lossless", "-q", "70"}}),
    [](const auto& info) { return std::string(info.param.name); });

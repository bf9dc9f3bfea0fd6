/*
 * Tests the PNG codec from both sides, using drawn pictures, the pngcheck tool and files written
 * by calling libpng directly. Encoding is checked by round trips and by an outside reader, so an
 * error shared by the codec's own writer and reader would still show. Decoding is also fed
 * palette, 1-bit, 16-bit and interlaced files, built as a PngSpec and turned into bytes by
 * writeReferencePng. The remaining cases pin exact error texts, which tell whether the codec
 * itself or libpng refused the input. Parameterised suites carry the expected text beside each
 * input.
 */
#include "lumora/image/png/Codec.h"

#include "ImageTestSupport.h"
#include "LogCapture.h"

#include <png.h>

#include "ParamName.h"

#include <gtest/gtest.h>

#include <functional>

using lumora::image::Image;
using lumora::image::RawData;
using lumora::image::png::Codec;
using lumora::test::drawPicture;
using lumora::test::expectRuntimeError;
using lumora::test::LogCapture;
using lumora::test::TempDir;

namespace {

// A PNG written straight with libpng, for the kinds of file the codec never writes.
struct PngSpec {
    int width = 0;
    int height = 0;
    // The interlace test leaves colour type and depth at these defaults, so its rows must be 8-bit
    // RGB.
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<png_color> palette;
    // One alpha per palette entry, in palette order. The list may be shorter than the palette, and
    // entries past its end are opaque.
    std::vector<png_byte> transparency;
    // Packed rows as libpng expects them for the colour type and depth.
    std::vector<std::vector<png_byte>> rows;
};

// Takes the spec by value because libpng wants non-const row pointers, so the local copy's rows
// can be handed over directly. The spec must hold `height` rows, each long enough for the width,
// depth and colour type, since libpng gets bare pointers without lengths.
RawData writeReferencePng(PngSpec spec)
{
    RawData out;
    // libpng requires that its error callback does not return. Throwing leaves the failing call
    // and reaches the catch below with libpng's message intact.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
        [](png_structp, png_const_charp message) { throw std::runtime_error(message); }, nullptr);
    png_infop info = png_create_info_struct(png);
    try {
        png_set_write_fn(png, &out,
            [](png_structp p, png_bytep data, size_t length) {
                // libpng hands over the file in pieces, so each call appends to the vector
                // registered as the I/O pointer.
                auto* bytes = static_cast<RawData*>(png_get_io_ptr(p));
                bytes->insert(bytes->end(), data, data + length);
            },
            nullptr);
        // The header fields go first because libpng checks the palette size against the colour
        // type and bit depth set here.
        png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType, spec.interlace,
            PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        if (!spec.palette.empty())
            png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
        if (!spec.transparency.empty())
            png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
        // Writes the header, palette and transparency chunks, so these must be set before this
        // call.
        png_write_info(png, info);
        std::vector<png_bytep> rows;
        for (auto& row : spec.rows)
            rows.push_back(row.data());
        // Takes full rows even for an interlaced image: libpng goes over them once per pass and
        // picks out the pixels itself.
        png_write_image(png, rows.data());
        png_write_end(png, info);
    } catch (...) {
        // Frees both structs before passing the exception on, as nothing else owns them.
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

PngSpec paletteSpec(bool withTransparency)
{
    PngSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.colorType = PNG_COLOR_TYPE_PALETTE;
    // Index 0 is red, 1 is green and 2 is blue, so the rows below may only use 0 to 2.
    spec.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Red becomes fully transparent and green half transparent, while blue has no entry and stays
    // opaque.
    if (withTransparency)
        spec.transparency = {0, 128};
    spec.rows = {{0, 1, 2, 0}, {2, 1, 0, 1}};
    return spec;
}

} // namespace

class PngQuality : public ::testing::TestWithParam<int> {
};

// The picture itself is encodable, so the quality is the sole reason for refusal. Even 100 is
// refused: callers must pass boost::none.
TEST_P(PngQuality, EncodeRefusesAnyQuality)
{
    Codec codec;
    expectRuntimeError([&] { codec.encode(drawPicture(8, 8, 3), GetParam()); },
        "png::Codec::encode: quality must not be initialized");
}

INSTANTIATE_TEST_SUITE_P(Qualities, PngQuality, ::testing::Values(0, 50, 100),
    [](const auto& info) { return lumora::test::paramName("quality", info.param); });

// 0 and 5 lie just outside the 1 to 4 channels that PngRoundTrip covers.
class PngBadChannels : public ::testing::TestWithParam<int> {
};

TEST_P(PngBadChannels, EncodeFailsWithColorTypeMessage)
{
    Codec codec;
    // boost::none gets past the quality check, so the failure comes from the channel count.
    expectRuntimeError([&] { codec.encode(drawPicture(8, 8, GetParam()), boost::none); },
        "png::Codec::encodeImpl: unsupported color type");
}

INSTANTIATE_TEST_SUITE_P(Channels, PngBadChannels, ::testing::Values(0, 5),
    [](const auto& info) { return lumora::test::paramName(info.param, "channels"); });

struct PngKind {
    int channels;
    // Wording pngcheck prints for this kind, matched as part of its output line.
    const char* pngcheckType;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter in failure messages
// instead of its raw bytes.
void PrintTo(const PngKind& kind, std::ostream* os)
{
    *os << kind.channels << " channels";
}

class PngRoundTrip : public ::testing::TestWithParam<PngKind> {
};

TEST_P(PngRoundTrip, DecodeGivesBackTheSamePixels)
{
    const int channels = GetParam().channels;
    // Three spare bytes end each source row. With 3 channels the source stride is 126, while the
    // decoded image must come back packed at 123.
    const Image image = drawPicture(41, 23, channels, 41 * channels + 3);
    Codec codec;
    const Image decoded = codec.decode(codec.encode(image, boost::none));
    EXPECT_EQ(decoded.width(), 41);
    EXPECT_EQ(decoded.height(), 23);
    EXPECT_EQ(decoded.channels(), channels);
    EXPECT_EQ(decoded.stride(), 41 * channels);
    EXPECT_EQ(lumora::test::pixelsOf(decoded), lumora::test::pixelsOf(image));
}

TEST_P(PngRoundTrip, PngcheckAcceptsSizeAndColourType)
{
    const Image image = drawPicture(64, 48, GetParam().channels);
    TempDir dir;
    const std::string path = (dir / "out.png").string();
    lumora::test::writeFile(path, Codec().encode(image, boost::none));
    const auto result = lumora::test::runTool({"pngcheck", path}, dir);
    // Stops here on failure, since the text checks below mean little if the tool rejected the
    // file.
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("OK:"), std::string::npos) << result.out;
    // For 3 channels the text sought is "(64x48, 24-bit RGB, non-interlaced".
    EXPECT_NE(result.out.find(std::string("(64x48, ") + GetParam().pngcheckType + ", non-interlaced"),
        std::string::npos)
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(Channels, PngRoundTrip,
    ::testing::Values(PngKind{1, "8-bit grayscale"}, PngKind{2, "16-bit grayscale+alpha"}, PngKind{3, "24-bit RGB"},
        PngKind{4, "32-bit RGB+alpha"}),
    [](const ::testing::TestParamInfo<PngKind>& info) { return std::to_string(info.param.channels) + "Channels"; });

// Rows of 128 bytes carry 120 bytes of pixels. Equal files show that the 8 spare bytes neither
// reach the output nor shift later rows.
TEST(PngCodec, SpareRowBytesGiveTheSameFile)
{
    Codec codec;
    const Image padded = drawPicture(30, 10, 4, 30 * 4 + 8);
    EXPECT_EQ(codec.encode(padded, boost::none), codec.encode(lumora::test::packed(padded), boost::none));
}

struct BadHeader {
    const char* name;
    int width;
    int height;
    const char* warning;
};

void PrintTo(const BadHeader& header, std::ostream* os)
{
    *os << header.name;
}

class PngBadHeader : public ::testing::TestWithParam<BadHeader> {
};

// libpng reports a bad header in two steps: a warning that names the fault, then one general
// error. The test follows both, the first through the log and the second through the exception.
TEST_P(PngBadHeader, EncodeLogsWarningAndFailsWithLibpngError)
{
    // Must exist before encode runs in order to catch the warning.
    LogCapture capture;
    Codec codec;
    // The buffer holds 16 bytes whatever size is claimed, so the header has to be refused before
    // pixel rows are read.
    const Image image(std::vector<uint8_t>(16, 0), GetParam().width, GetParam().height, GetParam().width * 3, 3);
    expectRuntimeError([&] { codec.encode(image, boost::none); }, "png::Codec::errorFunction: Invalid IHDR data");
    const auto warnings = capture.containing(std::string("warningFunction: message = ") + GetParam().warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].severity, lumora::severity_level::warning);
    EXPECT_EQ(warnings[0].channel, "png::Codec");
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngBadHeader,
    ::testing::Values(BadHeader{"ZeroWidth", 0, 4, "Image width is zero in IHDR"},
        BadHeader{"ZeroHeight", 4, 0, "Image height is zero in IHDR"},
        BadHeader{"WideBeyondLimit", 1000001, 1, "Image width exceeds user limit in IHDR"},
        BadHeader{"TallBeyondLimit", 1, 1000001, "Image height exceeds user limit in IHDR"}),
    [](const ::testing::TestParamInfo<BadHeader>& info) { return std::string(info.param.name); });

struct BadInput {
    const char* name;
    // A function, so that cases which call the encoder do so inside the running test and not while
    // the parameters are being listed.
    std::function<RawData()> bytes;
    const char* message;
};

void PrintTo(const BadInput& input, std::ostream* os)
{
    *os << input.name;
}

class PngBadInput : public ::testing::TestWithParam<BadInput> {
};

TEST_P(PngBadInput, DecodeFailsWithMessage)
{
    Codec codec;
    expectRuntimeError([&] { codec.decode(GetParam().bytes()); }, GetParam().message);
}

const RawData kSignature{137, 80, 78, 71, 13, 10, 26, 10};

// The cases go step by step deeper into decoding. The first two fail the codec's own signature
// check, by length and then by content; the others pass it and fail inside libpng.
INSTANTIATE_TEST_SUITE_P(Inputs, PngBadInput,
    ::testing::Values(
        BadInput{"SevenBytes", [] { return RawData(kSignature.begin(), kSignature.begin() + 7); },
            "png::Codec::decode: RawData must be PNG"},
        BadInput{"EightWrongBytes", [] { return RawData(8, 'x'); }, "png::Codec::decode: RawData must be PNG"},
        BadInput{"SignatureOnly", [] { return kSignature; }, "png::Codec::errorFunction: Unexpected end of data"},
        BadInput{"CutAfterHeader",
            [] {
                RawData png = Codec().encode(drawPicture(16, 16, 3), boost::none);
                // The signature takes 8 bytes and the IHDR chunk 25, so 40 leaves a whole header
                // and 7 bytes of the next chunk.
                png.resize(40);
                return png;
            },
            "png::Codec::errorFunction: Unexpected end of data"},
        BadInput{"HeaderCrcBroken",
            [] {
                RawData png = Codec().encode(drawPicture(16, 16, 3), boost::none);
                // The CRC starts after 8 signature, 4 length, 4 type and 13 data bytes: 8 + 4 + 4
                // + 13 = 29. The XOR flips every bit of the byte, so it is sure to differ.
                png[29] ^= 0xFF; // a byte of the IHDR CRC
                return png;
            },
            "png::Codec::errorFunction: IHDR: CRC error"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// std::move is only a cast, so the vector ends up empty because decode takes over its contents.
// Callers that still need the bytes must pass a copy.
TEST(PngCodec, DecodeTakesTheCallersBytes)
{
    Codec codec;
    RawData png = codec.encode(drawPicture(8, 8, 3), boost::none);
    codec.decode(std::move(png));
    EXPECT_TRUE(png.empty());
}

TEST(PngCodec, PaletteFileDecodesToRgb)
{
    const Image decoded = Codec().decode(writeReferencePng(paletteSpec(false)));
    EXPECT_EQ(decoded.channels(), 3);
    EXPECT_EQ(decoded.stride(), 4 * 3);
    // Indices 0, 1, 2, 0 expand to red, green, blue, red.
    const std::vector<uint8_t> firstRow{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(decoded.data(), decoded.data() + 12), firstRow);
}

TEST(PngCodec, PaletteFileWithTransparencyDecodesToRgba)
{
    const Image decoded = Codec().decode(writeReferencePng(paletteSpec(true)));
    EXPECT_EQ(decoded.channels(), 4);
    EXPECT_EQ(decoded.stride(), 4 * 4);
    // The transparent red pixels keep their colour with alpha 0; they are not cleared to black.
    const std::vector<uint8_t> firstRow{255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 255, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(decoded.data(), decoded.data() + 16), firstRow);
}

TEST(PngCodec, OneBitGreyDecodesToBlackAndWhiteBytes)
{
    PngSpec spec;
    spec.width = 8;
    spec.height = 2;
    spec.colorType = PNG_COLOR_TYPE_GRAY;
    spec.bitDepth = 1;
    // One byte holds a row of 8 pixels, highest bit leftmost. 0b10110001 therefore gives 255, 0,
    // 255, 255, 0, 0, 0, 255: a set bit becomes 255, not 1.
    spec.rows = {{0b10110001}, {0b01001110}};
    const Image decoded = Codec().decode(writeReferencePng(spec));
    EXPECT_EQ(decoded.channels(), 1);
    EXPECT_EQ(decoded.stride(), 8);
    const std::vector<uint8_t> expected{255, 0, 255, 255, 0, 0, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0};
    EXPECT_EQ(lumora::test::pixelsOf(decoded), expected);
}

TEST(PngCodec, SixteenBitRgbaDecodesToHighBytes)
{
    PngSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    spec.bitDepth = 16;
    // Samples are two bytes, high byte first, so 0x1234 decodes to 0x12 and 0xFEFF to 0xFE. Two
    // pixels of four such samples make 16 bytes.
    spec.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00, 0xFE, 0xFF, 0x7F, 0x80}};
    const Image decoded = Codec().decode(writeReferencePng(spec));
    EXPECT_EQ(decoded.channels(), 4);
    EXPECT_EQ(decoded.stride(), 8);
    EXPECT_EQ(lumora::test::pixelsOf(decoded), (std::vector<uint8_t>{0x12, 0x56, 0x9A, 0xFF, 0x00, 0x80, 0xFE, 0x7F}));
}

TEST(PngCodec, InterlacedFileDecodesToFullRows)
{
    const Image original = drawPicture(19, 13, 3);
    PngSpec spec;
    spec.width = 19;
    spec.height = 13;
    spec.interlace = PNG_INTERLACE_ADAM7;
    // Copies one full stride per row. The rows stay in normal order, as libpng does the
    // interlacing on writing and the decoder has to undo it.
    for (int y = 0; y < 13; ++y)
        spec.rows.emplace_back(original.data() + y * original.stride(), original.data() + (y + 1) * original.stride());
    const Image decoded = Codec().decode(writeReferencePng(spec));
    EXPECT_EQ(lumora::test::pixelsOf(decoded), lumora::test::pixelsOf(original));
}

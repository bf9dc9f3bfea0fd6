#include "lumora/image/lumheif/Codec.h"
#include "lumora/image/DecodeLimit.h"

#include "AvifPictureFile.h"
#include "DeepHeif.h"
#include "HeifGridFile.h"
#include "HeifPictureFile.h"
#include "HeifSequenceFile.h"
#include "ImageTestSupport.h"
#include "PeakResident.h"
#include "LogCapture.h"

#include <libheif/heif.h>
#include <libheif/heif_cxx.h>

#include <boost/optional/optional_io.hpp>

#include "ParamName.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <unistd.h>

using lumora::image::Image;
using lumora::image::RawData;
using lumora::image::lumheif::Codec;
using lumora::test::drawPicture;
using lumora::test::expectRuntimeError;
using lumora::test::LogCapture;
using lumora::test::TempDir;

namespace {

// HEVC coding of this libheif turns a grey picture into YCbCr with neutral
// chroma, which reads back as three equal channels.
int decodedChannels(int encodedChannels)
{
    return encodedChannels == 1 ? 3 : encodedChannels;
}

template <class T, class Release>
std::shared_ptr<T> own(T* object, Release release)
{
    return std::shared_ptr<T>(object, [release](T* o) {
        if (o)
            release(o);
    });
}

void mustSucceed(const heif_error& error)
{
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string("libheif: ") + error.message);
}

heif_error appendTo(heif_context*, const void* data, size_t size, void* userdata)
{
    auto* out = static_cast<RawData*>(userdata);
    out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return {heif_error_Ok, heif_suberror_Unspecified, "Ok"};
}

// Encodes a libheif image with the given compression, outside the codec, for
// the kinds of input file the codec never writes.
RawData writeReferenceHeif(heif_image* image, heif_compression_format format, int quality)
{
    heif_encoder* rawEncoder = nullptr;
    mustSucceed(heif_context_get_encoder_for_format(nullptr, format, &rawEncoder));
    auto encoder = own(rawEncoder, &heif_encoder_release);
    mustSucceed(heif_encoder_set_lossy_quality(encoder.get(), quality));
    auto context = own(heif_context_alloc(), &heif_context_free);
    mustSucceed(heif_context_encode_image(context.get(), image, encoder.get(), nullptr, nullptr));
    RawData out;
    heif_writer writer{1, &appendTo};
    mustSucceed(heif_context_write(context.get(), &writer, &out));
    return out;
}

// Adds a plane to `image` filled with `value(x, y)`, samples of `bits` bits.
void addPlane(heif_image* image, heif_channel channel, int width, int height, int bits,
    const std::function<int(int, int)>& value)
{
    mustSucceed(heif_image_add_plane(image, channel, width, height, bits));
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, channel, &stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (bits > 8)
                reinterpret_cast<uint16_t*>(plane + y * stride)[x] = static_cast<uint16_t>(value(x, y));
            else
                plane[y * stride + x] = static_cast<uint8_t>(value(x, y));
        }
    }
}

Image decodeOrFail(RawData bytes)
{
    Image out;
    EXPECT_TRUE(lumora::image::lumheif::decode(std::move(bytes), out));
    return out;
}

} // namespace

TEST(HeifCodec, TwoChannelsFailBeforeLibheif)
{
    expectRuntimeError([] { Codec().encode(drawPicture(8, 8, 2), 50); },
        "lumheif::Codec::encode: unsupported channels number");
}

struct Size {
    int width;
    int height;
};

void PrintTo(const Size& s, std::ostream* os)
{
    *os << s.width << "x" << s.height;
}

class HeifEmpty : public ::testing::TestWithParam<Size> {
};

TEST_P(HeifEmpty, EncodeRefusesImageWithoutPixels)
{
    const Image image(std::vector<uint8_t>{}, GetParam().width, GetParam().height, 0, 3);
    expectRuntimeError([&] { Codec().encode(image, 50); },
        "lumheif::Codec::encode: image width and height must be positive");
    expectRuntimeError([&] { Codec().encode(image, boost::none); },
        "lumheif::Codec::encode: image width and height must be positive");
}

TEST_P(HeifEmpty, MakeHeifImageRefusesImageWithoutPixels)
{
    const Image image(std::vector<uint8_t>{}, GetParam().width, GetParam().height, 0, 4);
    expectRuntimeError([&] { lumora::image::lumheif::makeHeifImage(image); },
        "lumheif::makeHeifImage: image width and height must be positive");
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeifEmpty, ::testing::Values(Size{0, 0}, Size{0, 16}, Size{16, 0}, Size{-1, -1}),
    [](const ::testing::TestParamInfo<Size>& info) {
        return std::string(info.param.width < 0 ? "Unset" : std::to_string(info.param.width) + "x" +
            std::to_string(info.param.height));
    });

struct HeifCase {
    const char* name;
    int channels;
    boost::optional<int> quality;
};

void PrintTo(const HeifCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifOutput : public ::testing::TestWithParam<HeifCase> {
};

TEST_P(HeifOutput, HeifInfoReadsSizeAndAlpha)
{
    const HeifCase& c = GetParam();
    TempDir dir;
    const std::string path = (dir / "image.heic").string();
    lumora::test::writeFile(path, Codec().encode(drawPicture(64, 48, c.channels), c.quality));
    const auto result = lumora::test::runTool({"heif-info", path}, dir);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("image: 64x48"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(std::string("alpha channel: ") + (c.channels == 4 ? "yes" : "no")), std::string::npos)
        << result.out;
}

TEST_P(HeifOutput, DecodeGivesSizeAndChannels)
{
    const HeifCase& c = GetParam();
    const Image decoded = decodeOrFail(Codec().encode(drawPicture(64, 48, c.channels), c.quality));
    EXPECT_EQ(decoded.width(), 64);
    EXPECT_EQ(decoded.height(), 48);
    EXPECT_EQ(decoded.channels(), decodedChannels(c.channels));
    EXPECT_GE(decoded.stride(), 64 * decodedChannels(c.channels));
    ASSERT_NE(decoded.data(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeifOutput,
    ::testing::Values(HeifCase{"LossyGrey", 1, 60}, HeifCase{"LossyRgb", 3, 60}, HeifCase{"LossyRgba", 4, 60},
        HeifCase{"LosslessGrey", 1, boost::none}, HeifCase{"LosslessRgb", 3, boost::none},
        HeifCase{"LosslessRgba", 4, boost::none}),
    [](const ::testing::TestParamInfo<HeifCase>& info) { return std::string(info.param.name); });

class HeifLossless : public ::testing::TestWithParam<int> {
};

TEST_P(HeifLossless, DecodeGivesBackTheSamePixels)
{
    const int channels = GetParam();
    const Image image = drawPicture(64, 48, channels, 64 * channels + 5);
    const Image decoded = decodeOrFail(Codec().encode(image, boost::none));
    ASSERT_EQ(decoded.channels(), decodedChannels(channels));
    const auto original = lumora::test::pixelsOf(image);
    auto result = lumora::test::pixelsOf(decoded);
    if (channels == 1) {
        // Three equal channels: keep one of them.
        std::vector<uint8_t> grey;
        for (size_t i = 0; i < result.size(); i += 3) {
            EXPECT_EQ(result[i], result[i + 1]);
            EXPECT_EQ(result[i], result[i + 2]);
            grey.push_back(result[i]);
        }
        result = grey;
    }
    EXPECT_EQ(lumora::test::maxDifference(original, result), 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, HeifLossless, ::testing::Values(1, 3, 4),
    [](const auto& info) { return lumora::test::paramName(info.param, "channels"); });

TEST(HeifCodec, LowerQualityGivesSmallerFile)
{
    const Image image = drawPicture(128, 96, 3);
    Codec codec;
    EXPECT_LT(codec.encode(image, 10).size(), codec.encode(image, 90).size());
}

TEST(HeifCodec, SpareRowBytesGiveTheSameFile)
{
    Codec codec;
    const Image padded = drawPicture(40, 24, 4, 40 * 4 + 12);
    EXPECT_EQ(codec.encode(padded, 50), codec.encode(lumora::test::packed(padded), 50));
}

TEST(HeifCodec, LossyRgbDecodesWithinTolerance)
{
    const Image image = drawPicture(64, 48, 3);
    const Image decoded = decodeOrFail(Codec().encode(image, 90));
    const auto original = lumora::test::pixelsOf(image);
    const auto result = lumora::test::pixelsOf(decoded);
    double total = 0;
    for (size_t i = 0; i < original.size(); ++i)
        total += std::abs(int(original[i]) - int(result[i]));
    EXPECT_LT(total / original.size(), 4.0);
}

TEST(HeifDecode, BytesThatAreNotHeifLogOneErrorAndLeaveOutUnchanged)
{
    LogCapture capture;
    Image out(std::vector<uint8_t>{1, 2, 3}, 1, 1, 3, 3);
    RawData bytes(64, 'x');
    EXPECT_FALSE(lumora::image::lumheif::decode(std::move(bytes), out));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(out.width(), 1);
    ASSERT_NE(out.data(), nullptr);
    EXPECT_EQ(out.data()[2], 3);
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, lumora::severity_level::error);
    EXPECT_EQ(records[0].channel, "lumheif::Codec");
    EXPECT_EQ(records[0].message.rfind("decode: libheif excpetion: message = ", 0), 0u) << records[0].message;
    EXPECT_NE(records[0].message.find("; error code = "), std::string::npos);
    EXPECT_NE(records[0].message.find("; internal error code = "), std::string::npos);
}

TEST(HeifDecode, CodecSlotThrowsOnUndecodableBytes)
{
    expectRuntimeError([] { Codec().decode(RawData(10, 0)); }, "lumheif::Codec::decode: can't decode RawData");
}

TEST(HeifDecode, CodecSlotDecodesOwnOutput)
{
    Codec codec;
    const Image decoded = codec.decode(codec.encode(drawPicture(20, 10, 4), 70));
    EXPECT_EQ(decoded.channels(), 4);
    EXPECT_EQ(decoded.width(), 20);
}

TEST(HeifDecode, MonochromeFileGivesOneChannelFromLuma)
{
    // This libheif writes true monochrome files with AV1 only.
    heif_image* raw = nullptr;
    mustSucceed(heif_image_create(32, 16, heif_colorspace_monochrome, heif_chroma_monochrome, &raw));
    auto image = own(raw, &heif_image_release);
    addPlane(image.get(), heif_channel_Y, 32, 16, 8, [](int x, int y) { return x * 6 + y; });
    const Image decoded = decodeOrFail(writeReferenceHeif(image.get(), heif_compression_AV1, 95));
    EXPECT_EQ(decoded.channels(), 1);
    EXPECT_EQ(decoded.width(), 32);
    EXPECT_EQ(decoded.height(), 16);
    EXPECT_GE(decoded.stride(), 32);
    ASSERT_NE(decoded.data(), nullptr);
    EXPECT_NEAR(decoded.data()[decoded.stride() * 8 + 20], 20 * 6 + 8, 6);
}

// A grey picture as heif-enc writes one from a grey PNG: luma and, when
// asked, an alpha plane holding an opaque disc on a transparent field.
struct GreyHeifCase {
    const char* name;
    heif_compression_format format;
    int bits;
    bool alpha;
};

void PrintTo(const GreyHeifCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifGreyFile : public ::testing::TestWithParam<GreyHeifCase> {
};

TEST_P(HeifGreyFile, DecodesGreyAndKeepsItsAlpha)
{
    const GreyHeifCase& c = GetParam();
    // At 64 x 64 this libheif decodes a grey HEVC picture as grey; smaller
    // ones come back as RGB.
    constexpr int width = 64;
    constexpr int height = 64;
    const int top = (1 << c.bits) - 1;
    const auto grey = [](int x, int y) { return 30 + x * 2 + y; };
    const auto inDisc = [](int x, int y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) <= 400; };
    heif_image* raw = nullptr;
    mustSucceed(heif_image_create(width, height, heif_colorspace_monochrome, heif_chroma_monochrome, &raw));
    auto image = own(raw, &heif_image_release);
    addPlane(image.get(), heif_channel_Y, width, height, c.bits,
        [&](int x, int y) { return grey(x, y) * top / 255; });
    if (c.alpha) {
        addPlane(image.get(), heif_channel_Alpha, width, height, c.bits,
            [&](int x, int y) { return inDisc(x, y) ? top : 0; });
    }
    const Image decoded = decodeOrFail(writeReferenceHeif(image.get(), c.format, 95));
    ASSERT_EQ(decoded.width(), width);
    ASSERT_EQ(decoded.height(), height);
    ASSERT_NE(decoded.data(), nullptr);
    const int channels = c.alpha ? 4 : 1;
    ASSERT_EQ(decoded.channels(), channels);
    int greyDifference = 0;
    int alphaDifference = 0;
    int unevenPixels = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = decoded.data() + static_cast<size_t>(y) * decoded.stride();
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = row + x * channels;
            greyDifference = std::max(greyDifference, std::abs(pixel[0] - grey(x, y)));
            if (!c.alpha)
                continue;
            unevenPixels += pixel[1] != pixel[0] || pixel[2] != pixel[0];
            alphaDifference = std::max(alphaDifference, std::abs(pixel[3] - (inDisc(x, y) ? 255 : 0)));
        }
    }
    EXPECT_LE(greyDifference, 8);
    EXPECT_EQ(unevenPixels, 0);
    EXPECT_LE(alphaDifference, 8);
}

INSTANTIATE_TEST_SUITE_P(HeifDecode, HeifGreyFile,
    ::testing::Values(GreyHeifCase{"HevcAlpha", heif_compression_HEVC, 8, true},
        GreyHeifCase{"HevcTenBitAlpha", heif_compression_HEVC, 10, true},
        GreyHeifCase{"Av1Alpha", heif_compression_AV1, 8, true},
        GreyHeifCase{"Av1NoAlpha", heif_compression_AV1, 8, false},
        GreyHeifCase{"HevcNoAlpha", heif_compression_HEVC, 8, false},
        GreyHeifCase{"HevcTenBitNoAlpha", heif_compression_HEVC, 10, false}),
    [](const ::testing::TestParamInfo<GreyHeifCase>& info) { return std::string(info.param.name); });

TEST(HeifDecode, TenBitFileGivesEightBitSamples)
{
    heif_image* raw = nullptr;
    mustSucceed(heif_image_create(32, 16, heif_colorspace_YCbCr, heif_chroma_420, &raw));
    auto image = own(raw, &heif_image_release);
    addPlane(image.get(), heif_channel_Y, 32, 16, 10, [](int, int) { return 800; });
    addPlane(image.get(), heif_channel_Cb, 16, 8, 10, [](int, int) { return 512; });
    addPlane(image.get(), heif_channel_Cr, 16, 8, 10, [](int, int) { return 512; });
    const Image decoded = decodeOrFail(writeReferenceHeif(image.get(), heif_compression_HEVC, 90));
    EXPECT_EQ(decoded.channels(), 3);
    EXPECT_GE(decoded.stride(), 32 * 3);
    ASSERT_NE(decoded.data(), nullptr);
    // 800 of 1023 is 200 of 255; the three samples stay neutral grey.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(decoded.data()[decoded.stride() * 5 + 10 * 3 + c], 200, 8);
}

class HeifRefusedQuality : public ::testing::TestWithParam<int> {
};

TEST_P(HeifRefusedQuality, EncoderRefusalArrivesAsLibheifError)
{
    try {
        Codec().encode(drawPicture(16, 16, 3), GetParam());
        FAIL() << "no exception";
    } catch (const heif::Error& error) {
        EXPECT_EQ(error.get_code(), heif_error_Usage_error);
        EXPECT_EQ(error.get_subcode(), heif_suberror_Invalid_parameter_value);
        EXPECT_FALSE(error.get_message().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Qualities, HeifRefusedQuality, ::testing::Values(-1, 101),
    [](const auto& info) { return lumora::test::paramName("quality", info.param); });

TEST(HeifDecode, TakesTheBytesOnSuccess)
{
    RawData bytes = Codec().encode(drawPicture(16, 8, 3), 50);
    Image out;
    EXPECT_TRUE(lumora::image::lumheif::decode(std::move(bytes), out));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(out.width(), 16);
}

// A quality search encodes again and again with one codec, which keeps its
// encoder: every file equals the one a fresh codec writes.
TEST(HeifCodec, OneCodecForManyEncodesGivesTheFilesOfFreshCodecs)
{
    const Image colour = drawPicture(48, 40, 3);
    const Image grey = drawPicture(48, 40, 1);
    const std::vector<std::pair<const Image*, boost::optional<int>>> calls{{&colour, 25}, {&colour, 63},
        {&colour, 44}, {&colour, 25}, {&colour, boost::none}, {&grey, boost::none}, {&colour, boost::none},
        {&colour, 50}};
    Codec reused;
    for (const auto& call : calls)
        EXPECT_TRUE(reused.encode(*call.first, call.second) == Codec().encode(*call.first, call.second))
            << "quality " << call.second << ", " << call.first->channels() << " channels";
}

// The image's spatial extent claims a size past the decode limit: refused
// before libheif decodes anything.
TEST(HeifDecode, DeclaredSizePastTheDecodeLimitIsRefusedBeforeDecoding)
{
    RawData bytes = Codec().encode(drawPicture(16, 16, 3), 60);
    // Every spatial extent (this encoder writes a grid of tiles) claims 30000 x 30000.
    const std::string type = "ispe";
    int patched = 0;
    for (auto extent = std::search(bytes.begin(), bytes.end(), type.begin(), type.end()); extent != bytes.end();
         extent = std::search(extent + 1, bytes.end(), type.begin(), type.end()), ++patched) {
        const size_t at = static_cast<size_t>(extent - bytes.begin());
        for (size_t field : {at + 8, at + 12}) // after version and flags: width, then height
            for (int i = 0; i < 4; ++i)
                bytes[field + i] = static_cast<uint8_t>((30000u >> (24 - 8 * i)) & 0xFF);
    }
    ASSERT_GT(patched, 0);
    {
        heif::Context context;
        context.read_from_memory_without_copy(bytes.data(), bytes.size());
        ASSERT_EQ(context.get_primary_image_handle().get_width(), 30000) << "the fixture claims 30000 x 30000";
    }
    LogCapture log;
    Image out;
    EXPECT_FALSE(lumora::image::lumheif::decode(bytes, out));
    EXPECT_EQ(out.data(), nullptr);
    EXPECT_EQ(log.count("lumheif::decode: image too large"), 1u);
}

// Another user of libheif in the process (Qt's HEIF image plugin) starts and
// ends it, before and while the codec works: encoding and decoding go on.
TEST(HeifCodec, WorksAfterAnotherUserEndedLibheif)
{
    heif_init(nullptr);
    heif_deinit();
    Codec codec;
    const RawData lossy = codec.encode(drawPicture(24, 16, 3), 60);
    heif_init(nullptr);
    heif_deinit();
    const RawData lossless = codec.encode(drawPicture(24, 16, 4), boost::none);
    EXPECT_EQ(decodeOrFail(lossy).width(), 24);
    EXPECT_EQ(decodeOrFail(lossless).channels(), 4);
}

namespace {

struct GridCase {
    const char* name;
    lumora::test::HeifGrid grid;
    uint64_t limit;
    bool decodes;
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifGridSize : public ::testing::TestWithParam<GridCase> {
protected:
    void TearDown() override { lumora::image::setMaxDecodedBytes(lumora::image::kDefaultMaxDecodedBytes); }
};

using lumora::test::peakResidentBytes;

} // namespace

// A grid's descriptor names the size libheif allocates for the whole
// picture; it is held to the decode limit and to the declared size, as the
// declared size itself is, before anything is decoded.
TEST_P(HeifGridSize, GridIsDecodedOnlyWithinTheLimit)
{
    const GridCase& c = GetParam();
    const RawData tile = Codec().encode(drawPicture(16, 12, 3), 60);
    const RawData file = lumora::test::heifGridFile(tile, c.grid);
    lumora::image::setMaxDecodedBytes(c.limit);
    const uint64_t peakBefore = peakResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    Image out;
    EXPECT_EQ(lumora::image::lumheif::decode(file, out), c.decodes);
    // The engine's codec slot decodes the same way.
    if (c.decodes) {
        const Image again = Codec().decode(file);
        EXPECT_EQ(again.width(), out.width());
        EXPECT_EQ(again.height(), out.height());
        EXPECT_EQ(out.width(), static_cast<int32_t>(c.grid.gridWidth));
        EXPECT_EQ(out.height(), static_cast<int32_t>(c.grid.gridHeight));
        EXPECT_EQ(out.channels(), 3);
        ASSERT_NE(out.data(), nullptr);
        // The top-left tile's pixels, HEVC's losses aside.
        const Image expected = drawPicture(16, 12, 3);
        EXPECT_NEAR(out.data()[out.stride() * 6 + 3 * 5], expected.data()[expected.stride() * 6 + 3 * 5], 24);
    } else {
        expectRuntimeError([&] { Codec().decode(file); }, "lumheif::Codec::decode: can't decode RawData");
        EXPECT_EQ(out.data(), nullptr);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the canvas was filled";
    EXPECT_LT(peakResidentBytes(), peakBefore + (uint64_t(200) << 20));
}

INSTANTIATE_TEST_SUITE_P(HeifDecode, HeifGridSize,
    ::testing::Values(
        // Four tiles cropped to the declared size.
        GridCase{"TwoByTwo", {2, 2, 30, 20, 30, 20, 16, 12}, lumora::image::kDefaultMaxDecodedBytes, true},
        GridCase{"OneTileWide", {1, 1, 30000, 12, 30000, 12, 16, 12}, lumora::image::kDefaultMaxDecodedBytes, true},
        // A few hundred bytes declaring 16 x 12 whose grid asks for 2 GB.
        GridCase{"GridFarBeyondDeclared", {1, 1, 26482, 26980, 16, 12, 16, 12},
            lumora::image::kDefaultMaxDecodedBytes, false},
        // Each side within the declared longest side, the canvas past the limit.
        GridCase{"SquareOfAPanorama", {1, 1, 2000, 2000, 2000, 12, 16, 12}, uint64_t(4) << 20, false},
        // What is really decoded counts: a grid a little past the declared size, within the limit.
        GridCase{"TallerThanDeclared", {2, 2, 30, 21, 30, 20, 16, 12}, lumora::image::kDefaultMaxDecodedBytes, true},
        // libheif pads rows to 64 pixels: that is what a picture takes (here
        // more than each tile's coded 64 x 64).
        GridCase{"WithinALowLimit", {2, 2, 100, 80, 100, 80, 16, 12}, 128 * 80 * 3, true},
        GridCase{"JustPastALowLimit", {2, 2, 100, 80, 100, 80, 16, 12}, 128 * 80 * 3 - 1, false},
        GridCase{"NarrowAndTall", {2, 2, 30, 25600, 30, 20, 16, 12}, uint64_t(4) << 20, false},
        // A canvas with no columns or no rows gives no picture.
        GridCase{"NoColumns", {1, 1, 0, 12, 16, 12, 16, 12}, lumora::image::kDefaultMaxDecodedBytes, false},
        GridCase{"NoRows", {1, 1, 16, 0, 16, 12, 16, 12}, lumora::image::kDefaultMaxDecodedBytes, false}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

namespace {

lumora::image::lumheif::Declared declaredOf(const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    EXPECT_TRUE(file);
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    return lumora::image::lumheif::declared(file.get());
}

uint64_t declaredPixelsOf(const std::vector<uint8_t>& bytes)
{
    return declaredOf(bytes).pixels;
}

} // namespace

// What a file will decode to, told from its boxes alone: a grid's canvas
// counts when it is larger than the declared size, and so does the coded
// size (this encoder codes 40 x 30 as 64 x 64, 200 x 130 as 200 x 136).
TEST(HeifDecode, DeclaredPixelsFromTheBoxes)
{
    const RawData single = Codec().encode(drawPicture(40, 30, 3), 60);
    EXPECT_EQ(declaredPixelsOf(single), 64u * 64u);
    const RawData larger = Codec().encode(drawPicture(200, 130, 3), 60);
    EXPECT_EQ(declaredPixelsOf(larger), 200u * 136u);
    const RawData tile = Codec().encode(drawPicture(16, 12, 3), 60);
    EXPECT_EQ(declaredPixelsOf(lumora::test::heifGridFile(tile, {2, 2, 30, 20, 30, 20, 16, 12})), 64u * 64u);
    EXPECT_EQ(declaredPixelsOf(lumora::test::heifGridFile(tile, {2, 2, 300, 200, 300, 200, 16, 12})), 300u * 200u);
    EXPECT_EQ(declaredPixelsOf(lumora::test::heifGridFile(tile, {1, 1, 26482, 26980, 16, 12, 16, 12})),
        26482u * 26980u);
    EXPECT_EQ(declaredPixelsOf(std::vector<uint8_t>(64, 'x')), 0u);
    EXPECT_EQ(declaredPixelsOf({}), 0u);
}

// The sample depth comes from the coded pictures' parameter sets (a 10-bit
// picture decodes through 16-bit planes); the alpha picture's counts too.
TEST(HeifDecode, DeclaredDepthFromTheParameterSets)
{
    EXPECT_EQ(declaredOf(Codec().encode(drawPicture(40, 30, 3), 60)).bitDepth, 8u);
    EXPECT_EQ(declaredOf(Codec().encode(drawPicture(40, 30, 4), 60)).bitDepth, 8u);
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        const auto deep = declaredOf(lumora::test::deepHeif(64, 64, alpha));
        EXPECT_EQ(deep.bitDepth, 10u);
        EXPECT_EQ(deep.pixels, 64u * 64u);
    }
}

// An image sequence (a sequence brand in its file type box, main or
// compatible, or a movie box with a track of pictures) is told as one, though
// the decoder decodes its primary image alone; one whose top-level boxes, or
// whose movie box, cannot be read is unknown, never taken for a still one.
TEST(HeifDecode, DeclaredSequenceFromTheTopLevelBoxes)
{
    using Sequence = lumora::image::lumheif::Declared::Sequence;
    using lumora::test::HeifSequence;
    using lumora::test::heifgrid::box;
    using lumora::test::heifgrid::put;
    const RawData still = Codec().encode(drawPicture(40, 30, 3), 60);
    // A header that states fewer bytes than itself, after the media data.
    std::vector<uint8_t> shortHeader = still;
    put(shortHeader, 4, 4);
    put(shortHeader, "free");
    // More top-level boxes than are walked, before a movie box of pictures.
    std::vector<uint8_t> manyBoxes = still;
    for (int i = 0; i < 1100; ++i)
        put(manyBoxes, box("free", {}));
    const auto withPictures = lumora::test::heifSequenceFile(still, {"", "", "pict", 0});
    put(manyBoxes, std::vector<uint8_t>(withPictures.begin() + static_cast<std::ptrdiff_t>(still.size()),
                       withPictures.end()));
    // A movie box whose track has no handler.
    std::vector<uint8_t> noHandler = still;
    put(noHandler, box("moov", box("trak", box("mdia", {}))));
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        Sequence sequence;
    } cases[] = {
        {"still", still, Sequence::No},
        {"msf1 compatible", lumora::test::heifSequenceFile(still, {"", "msf1", "", 0}), Sequence::Yes},
        {"msf1 main", lumora::test::heifSequenceFile(still, {"msf1", "", "", 0}), Sequence::Yes},
        {"hevc main", lumora::test::heifSequenceFile(still, {"hevc", "", "", 0}), Sequence::Yes},
        {"avis compatible", lumora::test::heifSequenceFile(still, {"", "avis", "", 0}), Sequence::Yes},
        {"msf1 and a track of pictures", lumora::test::heifSequenceFile(still, {"", "msf1", "pict", 0}),
            Sequence::Yes},
        {"a track of pictures", withPictures, Sequence::Yes},
        {"a track of sound", lumora::test::heifSequenceFile(still, {"", "", "soun", 0}), Sequence::No},
        {"a movie box cut short", lumora::test::heifSequenceFile(still, {"", "", "soun", 1}), Sequence::Unknown},
        {"a track without handler", noHandler, Sequence::Unknown},
        {"a header shorter than itself", shortHeader, Sequence::Unknown},
        {"too many boxes", manyBoxes, Sequence::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(declaredOf(c.file).sequence, c.sequence);
        if (c.sequence == Sequence::Yes) {
            // The primary image decodes as before.
            const Image decoded = decodeOrFail(c.file);
            EXPECT_EQ(decoded.width(), 40);
            EXPECT_EQ(decoded.height(), 30);
        }
    }
}

namespace {

// A stream over a file whose reads stop at `readable` bytes: they fail with
// `error`, as at a bad block, or with none they end there, as in a file
// another program cuts short while it is read. Its end is where the whole
// file ended. Without `seekable` it has no seek and tells no error for one.
struct CutFile {
    std::vector<uint8_t> bytes;
    size_t readable;
    int error;
    off64_t at = 0;
};

std::unique_ptr<FILE, int (*)(FILE*)> readStoppingAt(
    const std::vector<uint8_t>& bytes, size_t readable, int error, bool seekable = true)
{
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* out, size_t size) -> ssize_t {
        auto& file = *static_cast<CutFile*>(cookie);
        if (file.at >= static_cast<off64_t>(file.readable)) {
            errno = file.error;
            return file.error != 0 ? -1 : 0;
        }
        const size_t count = std::min(size, file.readable - static_cast<size_t>(file.at));
        std::memcpy(out, file.bytes.data() + file.at, count);
        file.at += static_cast<off64_t>(count);
        return static_cast<ssize_t>(count);
    };
    if (seekable) {
        io.seek = [](void* cookie, off64_t* offset, int whence) {
            auto& file = *static_cast<CutFile*>(cookie);
            const off64_t base = whence == SEEK_SET ? 0
                : whence == SEEK_CUR                ? file.at
                                                    : static_cast<off64_t>(file.bytes.size());
            file.at = base + *offset;
            *offset = file.at;
            return 0;
        };
    }
    io.close = [](void* cookie) {
        delete static_cast<CutFile*>(cookie);
        return 0;
    };
    auto* cookie = new CutFile{bytes, readable, error};
    FILE* file = fopencookie(cookie, "r", io);
    if (!file)
        delete cookie;
    return {file, &std::fclose};
}

size_t offsetOfBox(const std::vector<uint8_t>& file, const std::string& type)
{
    const auto found = std::search(file.begin(), file.end(), type.begin(), type.end());
    EXPECT_NE(found, file.end()) << type;
    return static_cast<size_t>(found - file.begin()) - 4;
}

} // namespace

// A file whose reads fail, or end before the size it had when it was
// opened: what lies past them is unknown (no size, no sequence told, and the
// error when there is one), never read as what the reads left behind.
TEST(HeifDecode, DeclaredOfAFileThatCannotBeReadWholeIsUnknown)
{
    using Sequence = lumora::image::lumheif::Declared::Sequence;
    const RawData still = Codec().encode(drawPicture(40, 30, 3), 60);
    const auto sequence = lumora::test::heifSequenceFile(still, {"", "", "pict", 0});
    const struct {
        const char* name;
        const std::vector<uint8_t>& file;
        size_t readable;
        int error;
        uint64_t pixels;
        Sequence told;
    } cases[] = {
        {"read whole (control)", sequence, sequence.size(), 0, 64u * 64u, Sequence::Yes},
        {"cut within the meta box", still, offsetOfBox(still, "meta") + 16, 0, 0, Sequence::Unknown},
        {"cut within the movie box", sequence, offsetOfBox(sequence, "moov") + 8, 0, 0, Sequence::Unknown},
        {"read failing within the meta box", still, offsetOfBox(still, "meta") + 16, EIO, 0, Sequence::Unknown},
        {"read failing within the movie box", sequence, offsetOfBox(sequence, "moov") + 8, EIO, 0,
            Sequence::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = readStoppingAt(c.file, c.readable, c.error);
        ASSERT_TRUE(file);
        const auto found = lumora::image::lumheif::declared(file.get());
        EXPECT_EQ(found.pixels, c.pixels);
        EXPECT_EQ(found.sequence, c.told);
        EXPECT_EQ(found.fileBytes, c.file.size());
        EXPECT_EQ(found.readError, c.error);
    }
}

namespace {

// The bytes behind a stream that reads them in order and cannot seek: a
// pipe, whose seek fails with ESPIPE, or a stream of a program's own that
// has no seek and tells no error.
enum class Unseekable { Pipe, StreamWithoutSeek };

std::unique_ptr<FILE, int (*)(FILE*)> unseekable(const std::vector<uint8_t>& bytes, Unseekable kind)
{
    if (kind == Unseekable::Pipe) {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0)
            return {nullptr, &std::fclose};
        // Within what a pipe holds unread.
        const bool written = ::write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(ends[1]);
        FILE* file = written ? ::fdopen(ends[0], "r") : nullptr;
        if (!file)
            ::close(ends[0]);
        return {file, &std::fclose};
    }
    return readStoppingAt(bytes, bytes.size(), 0, false);
}

} // namespace

// A stream that cannot seek cannot tell its size nor be read at its boxes:
// all is unknown and its failed seek is the read error, never an empty file
// that is no sequence.
TEST(HeifDecode, DeclaredOfAStreamThatCannotSeekIsUnknown)
{
    using Sequence = lumora::image::lumheif::Declared::Sequence;
    const RawData still = Codec().encode(drawPicture(40, 30, 3), 60);
    const auto sequence = lumora::test::heifSequenceFile(still, {"", "msf1", "pict", 0});
    const struct {
        const char* name;
        const std::vector<uint8_t>& file;
        Unseekable kind;
        int error;
    } cases[] = {
        {"still through a pipe", still, Unseekable::Pipe, ESPIPE},
        {"sequence through a pipe", sequence, Unseekable::Pipe, ESPIPE},
        // No errno is given: the read error is still one.
        {"still through a stream without seek", still, Unseekable::StreamWithoutSeek, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = unseekable(c.file, c.kind);
        ASSERT_TRUE(file);
        const auto found = lumora::image::lumheif::declared(file.get());
        EXPECT_EQ(found.readError, c.error);
        EXPECT_EQ(found.sequence, Sequence::Unknown);
        EXPECT_EQ(found.pixels, 0u);
    }
}

namespace {

using Bytes = std::vector<uint8_t>;

// The first location of the 'iloc' box (version 1, four-byte fields) that
// `heifGridFile` writes: the grid's.
enum class GridLocation { Sizes = 8, Method = 14, ExtentOffset = 20 };

Bytes patchedLocation(Bytes file, GridLocation field, uint32_t value, int bytes)
{
    const std::string type = "iloc";
    const auto box = std::search(file.begin(), file.end(), type.begin(), type.end());
    EXPECT_NE(box, file.end());
    const size_t at = static_cast<size_t>(box - file.begin()) + static_cast<size_t>(field);
    for (int i = 0; i < bytes; ++i)
        file[at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    return file;
}

// Decodes the file: refused with the given log text, or decoded when none;
// in little more memory than the process held.
Image decodeOrRefused(const Bytes& file, const char* refusal)
{
    const uint64_t peakBefore = peakResidentBytes();
    LogCapture log;
    Image out;
    EXPECT_EQ(lumora::image::lumheif::decode(file, out), refusal == nullptr);
    if (refusal) {
        EXPECT_EQ(log.count(refusal), 1u) << refusal;
        EXPECT_EQ(out.data(), nullptr);
    }
    EXPECT_LT(peakResidentBytes(), peakBefore + (uint64_t(200) << 20));
    return out;
}

struct MediaDataGridCase {
    const char* name;
    lumora::test::HeifGrid grid;
    // Changes the file made from the grid.
    std::function<Bytes(Bytes)> patch;
    // What the boxes tell (0: unreadable), beside the tiles' coded size.
    uint64_t pixels;
    const char* refusal;
};

void PrintTo(const MediaDataGridCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifMediaDataGrid : public ::testing::TestWithParam<MediaDataGridCase> {
};

} // namespace

// A grid whose descriptor lies in 'mdat', found through the item locations:
// its canvas counts as one in 'idat' does, for the decoder's limit and for
// what the boxes tell before decoding. Locations that cannot be followed
// leave it unknown (libheif refuses those files too).
TEST_P(HeifMediaDataGrid, DescriptorIsReadWhereTheLocationsPlaceIt)
{
    const MediaDataGridCase& c = GetParam();
    const RawData tile = Codec().encode(drawPicture(16, 12, 3), 60);
    const uint64_t tilePixels = declaredPixelsOf(tile);
    ASSERT_GE(tilePixels, 16u * 12u);
    lumora::test::HeifGrid grid = c.grid;
    grid.descriptorInMediaData = true;
    const Bytes file = c.patch(lumora::test::heifGridFile(tile, grid));
    EXPECT_EQ(declaredPixelsOf(file), c.pixels == 0 ? 0 : std::max(c.pixels, tilePixels));
    const Image out = decodeOrRefused(file, c.refusal);
    if (!c.refusal) {
        EXPECT_EQ(out.width(), static_cast<int32_t>(c.grid.gridWidth));
        EXPECT_EQ(out.height(), static_cast<int32_t>(c.grid.gridHeight));
    }
}

INSTANTIATE_TEST_SUITE_P(HeifDecode, HeifMediaDataGrid,
    ::testing::Values(
        MediaDataGridCase{"TwoByTwo", {2, 2, 30, 20, 30, 20, 16, 12}, [](Bytes b) { return b; }, 30 * 20, nullptr},
        MediaDataGridCase{"FarBeyondDeclared", {1, 1, 26482, 26980, 16, 12, 16, 12}, [](Bytes b) { return b; },
            uint64_t(26482) * 26980, "lumheif::decode: grid or overlay too large"},
        // Offsets of two bytes: no size the format allows.
        MediaDataGridCase{"OffsetsOfTwoBytes", {1, 1, 30, 20, 30, 20, 16, 12},
            [](Bytes b) { return patchedLocation(std::move(b), GridLocation::Sizes, 0x24, 1); }, 0,
            "decode: libheif excpetion"},
        // Construction method 2: the bytes of another item.
        MediaDataGridCase{"FromAnotherItem", {1, 1, 30, 20, 30, 20, 16, 12},
            [](Bytes b) { return patchedLocation(std::move(b), GridLocation::Method, 2, 2); }, 0,
            "decode: libheif excpetion"},
        MediaDataGridCase{"PastTheFileEnd", {1, 1, 30, 20, 30, 20, 16, 12},
            [](Bytes b) {
                const auto size = static_cast<uint32_t>(b.size());
                return patchedLocation(std::move(b), GridLocation::ExtentOffset, size - 4, 4);
            },
            0, "decode: libheif excpetion"}),
    [](const ::testing::TestParamInfo<MediaDataGridCase>& info) { return std::string(info.param.name); });

namespace {

using lumora::test::heifpicture::BitWriter;

// A sequence parameter set of one sub-layer: profile and level zero, then
// the given fields as exp-Golomb codes (id, chroma format, width, height).
Bytes craftedParameterSet(const std::vector<uint64_t>& codes, unsigned zerosBefore = 0)
{
    BitWriter writer;
    writer.put(0x01, 8);
    writer.put(0, 96 + zerosBefore);
    for (uint64_t code : codes)
        writer.putGolomb(code);
    Bytes nal{0x42, 0x01};
    const Bytes payload = lumora::test::heifpicture::escaped(writer.finish());
    nal.insert(nal.end(), payload.begin(), payload.end());
    return nal;
}

struct CodedSizeCase {
    const char* name;
    // The sequence parameter set made from the encoder's file; empty: its own.
    std::function<Bytes(const Bytes&)> parameterSet;
    bool inData;
    uint64_t limit;
    // What the boxes tell (0: unreadable, or `asEncoded`).
    uint64_t pixels;
    const char* refusal;
};

void PrintTo(const CodedSizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifCodedSize : public ::testing::TestWithParam<CodedSizeCase> {
protected:
    void TearDown() override { lumora::image::setMaxDecodedBytes(lumora::image::kDefaultMaxDecodedBytes); }
};

Bytes codedAs(uint32_t width, uint32_t height, const Bytes& encoded)
{
    return lumora::test::parameterSetCoding(encoded, width, height);
}

constexpr uint64_t defaultLimit = lumora::image::kDefaultMaxDecodedBytes;
// What the boxes tell is the encoder's own coded size.
constexpr uint64_t asEncoded = 1;
constexpr const char* codedTooLarge = "lumheif::decode: coded picture too large";
constexpr const char* configurationUnreadable = "lumheif::decode: codec configuration unreadable";

// Within the profile and level.
Bytes cutShort(const Bytes& encoded)
{
    Bytes unit = codedAs(64, 64, encoded);
    unit.resize(9);
    return unit;
}

} // namespace

// A picture declaring 16 x 12 whose sequence parameter set names another
// coded size: the HEVC decoder allocates that one, so the decoder's limit
// and what the boxes tell take the larger. A parameter set that cannot be
// read is refused.
TEST_P(HeifCodedSize, CodedSizeCountsWhenLargerThanDeclared)
{
    const CodedSizeCase& c = GetParam();
    const RawData encoded = Codec().encode(drawPicture(16, 12, 3), 60);
    lumora::test::HeifPicture picture;
    picture.width = 16;
    picture.height = 12;
    picture.parameterSet = c.parameterSet(encoded);
    picture.parameterSetInData = c.inData;
    const Bytes file = lumora::test::heifPictureFile(encoded, picture);
    const uint64_t encodedPixels = declaredPixelsOf(encoded);
    EXPECT_EQ(declaredPixelsOf(file), c.pixels == asEncoded ? encodedPixels : c.pixels);
    lumora::image::setMaxDecodedBytes(c.limit);
    const Image out = decodeOrRefused(file, c.refusal);
    // The fixture has no clean aperture: the whole coded picture, as the boxes told.
    if (!c.refusal) {
        EXPECT_EQ(static_cast<uint64_t>(out.width()) * static_cast<uint64_t>(out.height()), encodedPixels);
    }
}

INSTANTIATE_TEST_SUITE_P(HeifDecode, HeifCodedSize,
    ::testing::Values(CodedSizeCase{"AsEncoded", [](const Bytes&) { return Bytes(); }, false, defaultLimit,
                          asEncoded, nullptr},
        CodedSizeCase{"FarBeyondDeclared", [](const Bytes& e) { return codedAs(24000, 24000, e); }, false,
            defaultLimit, uint64_t(24000) * 24000, codedTooLarge},
        // The coded data brings its own parameter set, which the decoder takes.
        CodedSizeCase{"FarBeyondDeclaredInData", [](const Bytes& e) { return codedAs(24000, 24000, e); }, true,
            defaultLimit, uint64_t(24000) * 24000, codedTooLarge},
        CodedSizeCase{"PastALowLimit", [](const Bytes& e) { return codedAs(1024, 1024, e); }, false, 1 << 20,
            1024 * 1024, codedTooLarge},
        // 2^24 as exp-Golomb starts with three zero bytes: an emulation prevention byte comes between.
        CodedSizeCase{"WithEmulationPrevention", [](const Bytes& e) { return codedAs(16777216, 32, e); }, false,
            defaultLimit, uint64_t(16777216) * 32, codedTooLarge},
        CodedSizeCase{"NoWidth", [](const Bytes& e) { return codedAs(0, 64, e); }, false, defaultLimit, 0,
            configurationUnreadable},
        CodedSizeCase{"CutShort", &cutShort, false, defaultLimit, 0, configurationUnreadable},
        CodedSizeCase{"CutShortInData", &cutShort, true, defaultLimit, 0, configurationUnreadable},
        CodedSizeCase{"ChromaFormatFour", [](const Bytes&) { return craftedParameterSet({0, 4, 64, 64}); }, false,
            defaultLimit, 0, configurationUnreadable},
        // 40 zero bits before the identifier's code: no exp-Golomb code is that long.
        CodedSizeCase{"OverlongCode", [](const Bytes&) { return craftedParameterSet({0, 1, 64, 64}, 40); }, false,
            defaultLimit, 0, configurationUnreadable}),
    [](const ::testing::TestParamInfo<CodedSizeCase>& info) { return std::string(info.param.name); });

namespace {

struct RepeatCase {
    const char* name;
    std::function<void(lumora::test::HeifPicture&)> repeat;
    // What the boxes tell: the encoder's coded size, or nothing.
    bool told;
    const char* refusal;
};

void PrintTo(const RepeatCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifRepeatedBoxes : public ::testing::TestWithParam<RepeatCase> {
};

} // namespace

// A picture associated 20,400 times with a configuration of 2,000 parameter
// sets, or located through 30,000 extents each to the end of a file of
// 4,000 empty units: read once each, in little time and memory, for what
// the boxes tell and before decoding. Extents that together pass the file
// leave the coded data unreadable (libheif would join them in memory).
TEST_P(HeifRepeatedBoxes, ReadOnce)
{
    const RepeatCase& c = GetParam();
    const RawData encoded = Codec().encode(drawPicture(16, 12, 3), 60);
    lumora::test::HeifPicture picture;
    picture.width = 16;
    picture.height = 12;
    c.repeat(picture);
    const Bytes file = lumora::test::heifPictureFile(encoded, picture);
    ASSERT_LT(file.size(), 512u << 10);
    const uint64_t peakBefore = peakResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(declaredPixelsOf(file), c.told ? declaredPixelsOf(encoded) : 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_LT(peakResidentBytes(), peakBefore + (uint64_t(100) << 20));
    decodeOrRefused(file, c.refusal);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

INSTANTIATE_TEST_SUITE_P(HeifDecode, HeifRepeatedBoxes,
    ::testing::Values(RepeatCase{"AssociationRepeated",
                          [](lumora::test::HeifPicture& p) {
                              p.parameterSetCopies = 2000;
                              p.associationCopies = 20400;
                          },
                          true, nullptr},
        RepeatCase{"ExtentRepeated",
            [](lumora::test::HeifPicture& p) {
                p.extentCopies = 30000;
                p.emptyUnits = 4000;
            },
            // Unreadable for the boxes; libheif refuses more than 32 extents an item.
            false, "decode: libheif excpetion"}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

namespace {

struct DerivedCase {
    const char* name;
    lumora::test::HeifGrid grid;
    const char* refusal;
};

void PrintTo(const DerivedCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifDerivedReferences : public ::testing::TestWithParam<DerivedCase> {
};

lumora::test::HeifGrid derived(const char* type, const char* tileType = "hvc1", uint32_t firstReference = 0,
    uint32_t referenceBoxSize = 0)
{
    lumora::test::HeifGrid grid{1, 1, 16, 12, 16, 12, 16, 12};
    grid.derivedType = type;
    grid.tileType = tileType;
    grid.firstReference = firstReference;
    grid.referenceBoxSize = referenceBoxSize;
    return grid;
}

constexpr const char* namesNoPicture = "lumheif::decode: a derived image names a missing item or one that is no picture";

} // namespace

// A grid, overlay or identity that names an absent item, or one of a type
// that is no picture, is refused before libheif reads the file (libheif 1.15
// aborts the process on it); the same images naming their tile decode.
TEST_P(HeifDerivedReferences, RefusedBeforeLibheif)
{
    const DerivedCase& c = GetParam();
    const RawData tile = Codec().encode(drawPicture(16, 12, 3), 60);
    const Bytes file = lumora::test::heifGridFile(tile, c.grid);
    const Image out = decodeOrRefused(file, c.refusal);
    if (c.refusal)
        EXPECT_EQ(declaredPixelsOf(file), 0u);
    else
        EXPECT_GE(out.width(), 16);
}

INSTANTIATE_TEST_SUITE_P(HeifDecode, HeifDerivedReferences,
    ::testing::Values(DerivedCase{"Grid", derived("grid"), nullptr}, DerivedCase{"Overlay", derived("iovl"), nullptr},
        DerivedCase{"Identity", derived("iden"), nullptr},
        DerivedCase{"OverlayOfAnAbsentItem", derived("iovl", "hvc1", 9), namesNoPicture},
        DerivedCase{"GridOfAnAbsentItem", derived("grid", "hvc1", 9), namesNoPicture},
        DerivedCase{"IdentityOfAnUnknownType", derived("iden", "zzzz"), namesNoPicture},
        DerivedCase{"OverlayOfExifData", derived("iovl", "Exif"), namesNoPicture},
        // libheif reads a reference whatever size its box states (found by fuzzing).
        DerivedCase{"IdentityOfAnUnknownTypeInAMisstatedReference", derived("iden", "zzzz", 0, 0x8b00000e),
            namesNoPicture},
        DerivedCase{"GridOfAnAbsentItemInAMisstatedReference", derived("grid", "hvc1", 9, 6), namesNoPicture}),
    [](const ::testing::TestParamInfo<DerivedCase>& info) { return std::string(info.param.name); });

namespace {

struct TwoMetasCase {
    const char* name;
    lumora::test::HeifGrid grid;
};

void PrintTo(const TwoMetasCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifTwoMetas : public ::testing::TestWithParam<TwoMetasCase> {
};

lumora::test::HeifGrid withPlainMeta(lumora::test::HeifGrid grid, lumora::test::HeifGrid::PlainMeta where)
{
    grid.plainMeta = where;
    return grid;
}

const lumora::test::HeifGrid gridBomb{1, 1, 26482, 26980, 16, 12, 16, 12};

} // namespace

// A file of two top-level 'meta' boxes, a plain picture of the tile and a
// grid of it: libheif decodes the last one's image, whichever the boxes
// would tell. Refused with nothing told, whatever the order and sizes.
TEST_P(HeifTwoMetas, RefusedAndNothingTold)
{
    const TwoMetasCase& c = GetParam();
    const RawData tile = Codec().encode(drawPicture(16, 12, 3), 60);
    const Bytes file = lumora::test::heifGridFile(tile, c.grid);
    EXPECT_EQ(declaredPixelsOf(file), 0u);
    decodeOrRefused(file, "lumheif::decode: meta box unreadable");
}

INSTANTIATE_TEST_SUITE_P(HeifDecode, HeifTwoMetas,
    ::testing::Values(
        TwoMetasCase{"PlainBeforeGridBomb", withPlainMeta(gridBomb, lumora::test::HeifGrid::PlainMeta::Before)},
        TwoMetasCase{"GridBombBeforePlain", withPlainMeta(gridBomb, lumora::test::HeifGrid::PlainMeta::After)},
        // Both images small: refused all the same.
        TwoMetasCase{"PlainBeforeSmallGrid",
            withPlainMeta({2, 2, 30, 20, 30, 20, 16, 12}, lumora::test::HeifGrid::PlainMeta::Before)}),
    [](const ::testing::TestParamInfo<TwoMetasCase>& info) { return std::string(info.param.name); });

// A picture with two spatial extents: libheif takes the later one, and what
// the boxes tell is the larger, in either order.
TEST(HeifDecode, DeclaredPixelsFromTheLargerOfTwoExtents)
{
    const RawData encoded = Codec().encode(drawPicture(16, 12, 3), 60);
    ASSERT_LT(declaredPixelsOf(encoded), 300u * 200u);
    for (const bool largerFirst : {false, true}) {
        SCOPED_TRACE(largerFirst);
        lumora::test::HeifPicture picture;
        picture.width = largerFirst ? 300 : 16;
        picture.height = largerFirst ? 200 : 12;
        picture.moreExtents = {largerFirst ? std::make_pair(16u, 12u) : std::make_pair(300u, 200u)};
        const Bytes file = lumora::test::heifPictureFile(encoded, picture);
        {
            heif::Context context;
            context.read_from_memory_without_copy(file.data(), file.size());
            ASSERT_EQ(context.get_primary_image_handle().get_ispe_width(), largerFirst ? 16 : 300)
                << "libheif takes the later extent";
        }
        EXPECT_EQ(declaredPixelsOf(file), 300u * 200u);
        decodeOrRefused(file, nullptr);
    }
}

namespace {

struct TailCase {
    const char* name;
    // The boxes after the media data, given the file's own 'meta' box.
    std::function<Bytes(const Bytes&)> tail;
};

void PrintTo(const TailCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifBoxesAfterMediaData : public ::testing::TestWithParam<TailCase> {
};

Bytes sized(Bytes box, uint32_t size)
{
    for (int i = 0; i < 4; ++i)
        box[static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (24 - 8 * i));
    return box;
}

} // namespace

// Another 'meta' box after the media data, whole, to the end of the file or
// cut short: libheif may take it, so the file is refused. A box of any other
// type in its place is passed over, as is a tail of many boxes.
TEST_P(HeifBoxesAfterMediaData, LaterMetaRefusedOtherBoxesPassedOver)
{
    const TailCase& c = GetParam();
    const RawData tile = Codec().encode(drawPicture(16, 12, 3), 60);
    const Bytes grid = lumora::test::heifGridFile(tile, {2, 2, 30, 20, 30, 20, 16, 12});
    const Bytes tail = c.tail(lumora::test::heifgrid::findBox(grid, "meta"));
    const std::string type = "meta";
    const auto later = std::find_end(tail.begin(), tail.end(), type.begin(), type.end());
    ASSERT_NE(later, tail.end());

    Bytes other = grid;
    other.insert(other.end(), tail.begin(), later);
    other.insert(other.end(), {'f', 'r', 'e', 'e'});
    other.insert(other.end(), later + 4, tail.end());
    EXPECT_EQ(declaredPixelsOf(other), declaredPixelsOf(grid));
    EXPECT_EQ(decodeOrRefused(other, nullptr).width(), 30);

    Bytes file = grid;
    file.insert(file.end(), tail.begin(), tail.end());
    EXPECT_EQ(declaredPixelsOf(file), 0u);
    decodeOrRefused(file, "lumheif::decode: meta box unreadable");
}

INSTANTIATE_TEST_SUITE_P(HeifDecode, HeifBoxesAfterMediaData,
    ::testing::Values(TailCase{"Whole", [](const Bytes& meta) { return meta; }},
        TailCase{"ToTheEnd", [](const Bytes& meta) { return sized(meta, 0); }},
        TailCase{"CutShort", [](const Bytes& meta) { return sized(meta, static_cast<uint32_t>(meta.size() + 100)); }},
        // A hundred boxes between.
        TailCase{"BehindManyBoxes",
            [](const Bytes& meta) {
                Bytes tail;
                for (int i = 0; i < 100; ++i)
                    lumora::test::heifgrid::put(tail, lumora::test::heifgrid::box("free", {}));
                lumora::test::heifgrid::put(tail, meta);
                return tail;
            }}),
    [](const ::testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

namespace {

// A 64 x 48 AV1 picture as libheif writes it (its sequence header names 64 x 48).
Bytes av1Picture()
{
    return writeReferenceHeif(lumora::image::lumheif::makeHeifImage(drawPicture(64, 48, 3)).get(),
        heif_compression_AV1, 60);
}

struct Av1SizeCase {
    const char* name;
    // The size the picture declares.
    uint32_t width;
    uint32_t height;
    // The sequence header made from the encoder's file; empty: its own.
    std::function<Bytes(const Bytes&)> sequenceHeader;
    bool inConfiguration;
    uint64_t limit;
    // What the boxes tell (0: unreadable).
    uint64_t pixels;
    const char* refusal;
};

void PrintTo(const Av1SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeifAv1CodedSize : public ::testing::TestWithParam<Av1SizeCase> {
protected:
    void TearDown() override { lumora::image::setMaxDecodedBytes(lumora::image::kDefaultMaxDecodedBytes); }
};

} // namespace

// An AV1 picture whose sequence header names another size than the picture
// declares: the AV1 decoder allocates its frame at the header's size, so
// the decoder's limit and what the boxes tell take the larger, wherever
// the header lies. A sequence header that cannot be read is refused.
TEST_P(HeifAv1CodedSize, CodedSizeCountsWhenLargerThanDeclared)
{
    const Av1SizeCase& c = GetParam();
    const Bytes encoded = av1Picture();
    lumora::test::AvifPicture picture;
    picture.width = c.width;
    picture.height = c.height;
    picture.sequenceHeader = c.sequenceHeader(encoded);
    picture.sequenceHeaderInConfiguration = c.inConfiguration;
    const Bytes file = lumora::test::avifPictureFile(encoded, picture);
    EXPECT_EQ(declaredPixelsOf(file), c.pixels);
    lumora::image::setMaxDecodedBytes(c.limit);
    const Image out = decodeOrRefused(file, c.refusal);
    if (!c.refusal) {
        EXPECT_EQ(out.width(), 64);
        EXPECT_EQ(out.height(), 48);
    }
}

INSTANTIATE_TEST_SUITE_P(HeifDecode, HeifAv1CodedSize,
    ::testing::Values(
        // Control: the declared size is the coded one.
        Av1SizeCase{"Honest", 64, 48, [](const Bytes&) { return Bytes(); }, false, defaultLimit, 64 * 48, nullptr},
        Av1SizeCase{"DeclaredSmaller", 16, 12, [](const Bytes&) { return Bytes(); }, false, defaultLimit, 64 * 48,
            nullptr},
        // libheif pads rows to 64 pixels: 16 x 12 would fit, 64 x 48 does not.
        Av1SizeCase{"DeclaredSmallerPastALowLimit", 16, 12, [](const Bytes&) { return Bytes(); }, false,
            64 * 48 * 3 - 1, 64 * 48, codedTooLarge},
        Av1SizeCase{"FarBeyondDeclaredInData", 64, 48,
            [](const Bytes& e) { return lumora::test::sequenceHeaderCoding(e, 40000, 40000); }, false, defaultLimit,
            uint64_t(40000) * 40000, codedTooLarge},
        // A configuration OBU, handed to the decoder before the coded data.
        Av1SizeCase{"FarBeyondDeclaredInConfiguration", 64, 48,
            [](const Bytes& e) { return lumora::test::sequenceHeaderCoding(e, 40000, 40000); }, true, defaultLimit,
            uint64_t(40000) * 40000, codedTooLarge},
        Av1SizeCase{"CutShortInData", 64, 48, &lumora::test::sequenceHeaderCutShort, false, defaultLimit, 0,
            configurationUnreadable},
        Av1SizeCase{"CutShortInConfiguration", 64, 48, &lumora::test::sequenceHeaderCutShort, true, defaultLimit, 0,
            configurationUnreadable}),
    [](const ::testing::TestParamInfo<Av1SizeCase>& info) { return std::string(info.param.name); });

// The sample depth of an AV1 picture comes from its sequence header's
// colour configuration (a 10-bit picture decodes through 16-bit planes).
TEST(HeifDecode, DeclaredDepthFromTheSequenceHeader)
{
    EXPECT_EQ(declaredOf(av1Picture()).bitDepth, 8u);
    const Bytes encoded = av1Picture();
    for (const bool high : {false, true}) {
        SCOPED_TRACE(high);
        lumora::test::AvifPicture picture;
        picture.width = 64;
        picture.height = 48;
        picture.sequenceHeader = lumora::test::sequenceHeaderCoding(encoded, 64, 48, high);
        const auto declared = declaredOf(lumora::test::avifPictureFile(encoded, picture));
        EXPECT_EQ(declared.bitDepth, high ? 10u : 8u);
        EXPECT_EQ(declared.pixels, 64u * 48u);
    }
}

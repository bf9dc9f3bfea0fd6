/*
 * Checks a JPEG codec from both ends: its files are read by djpeg or compared with cjpeg's, and
 * its decoder gets the codec's own files, a CMYK file, broken data and a truncated file. Failures
 * come in two kinds. Arguments that encode itself refuses give a runtime error with a fixed text,
 * while failures inside libjpeg give the SDK exception and leave libjpeg's message on the standard
 * error, which the tests capture.
 */
#include "lumora/image/jpeg/Codec.h"

#include "CmykJpeg.h"
#include "ImageTestSupport.h"

#include "lumora/Errors.h"

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/get_error_info.hpp>


#include "ParamName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using lumora::image::Image;
using lumora::image::RawData;
using lumora::image::jpeg::Codec;
using lumora::test::drawPicture;
using lumora::test::expectRuntimeError;
using lumora::test::TempDir;
using JpegError = boost::wrapexcept<lumora::errors::error>;

namespace {

// A CMYK JPEG, so that decoding has one to read.
RawData cmykJpeg(int width, int height)
{
    // The row number is ignored, so the picture is one flat colour. JPEG codes flat areas with
    // little loss, which lets the decoding test use a tolerance of 4.
    return lumora::test::cmykJpeg(width, height, 95, false, [width](int, uint8_t* row) {
        for (int x = 0; x < width; ++x) {
            row[x * 4 + 0] = 200;
            row[x * 4 + 1] = 100;
            row[x * 4 + 2] = 50;
            row[x * 4 + 3] = 10;
        }
    });
}

} // namespace

TEST(JpegCodec, EncodeWithoutQualityFailsBeforeChannelCheck)
{
    Codec codec;
    // Four channels would be refused too, so getting the quality message shows which check runs
    // first.
    expectRuntimeError([&] { codec.encode(drawPicture(8, 8, 4), boost::none); },
        "jpeg::Codec::encode: quality must be initialized");
}

class JpegUnsupportedChannels : public ::testing::TestWithParam<int> {
};

TEST_P(JpegUnsupportedChannels, EncodeFailsWithChannelMessage)
{
    Codec codec;
    expectRuntimeError([&] { codec.encode(drawPicture(8, 8, GetParam()), 80); },
        "jpeg::Codec::encode: unsupported channels number");
}

// Four channels are refused here although decode can return them, so an image decoded from a CMYK
// file cannot go straight back into encode.
INSTANTIATE_TEST_SUITE_P(Channels, JpegUnsupportedChannels, ::testing::Values(2, 4, 5),
    [](const auto& info) { return lumora::test::paramName(info.param, "channels"); });

// The parameter is the channel count, 1 for grey or 3 for colour.
class JpegRoundTrip : public ::testing::TestWithParam<int> {
};

TEST_P(JpegRoundTrip, DjpegReadsSizeAndChannelsAndCloseColours)
{
    const int channels = GetParam();
    const Image image = drawPicture(64, 48, channels);
    Codec codec;
    const RawData jpeg = codec.encode(image, 90);
    // The size comes first because the checks below index from both ends, and size() - 2 would
    // wrap on a shorter result. FF D8 and FF D9 are the markers that open and close a JPEG file.
    ASSERT_GE(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);

    TempDir dir;
    lumora::test::writeFile((dir / "in.jpg").string(), jpeg);
    // With -pnm djpeg writes grey or colour output according to the file, so the channel count
    // read back is an outside opinion on what the codec wrote.
    const auto result = lumora::test::runTool({"djpeg", "-pnm", "-outfile", (dir / "out.pnm").string(),
                                                  (dir / "in.jpg").string()}, dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto decoded = lumora::test::readNetpbm((dir / "out.pnm").string());
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 48);
    EXPECT_EQ(decoded.channels, channels);
    const auto original = lumora::test::pixelsOf(image);
    // An ASSERT, since the loop below indexes both buffers with one counter.
    ASSERT_EQ(decoded.pixels.size(), original.size());
    double total = 0;
    for (size_t i = 0; i < original.size(); ++i)
        total += std::abs(int(original[i]) - int(decoded.pixels[i]));
    // JPEG is lossy, so the mean difference per sample is bounded instead of asking for equality.
    // For 64 x 48 pixels in 3 channels that is 9216 samples, whose differences must add up to less
    // than 36864.
    EXPECT_LT(total / original.size(), 4.0);
}

TEST_P(JpegRoundTrip, DecodeGivesChannelsAndPackedStride)
{
    const int channels = GetParam();
    Codec codec;
    const Image decoded = codec.decode(codec.encode(drawPicture(30, 20, channels), 75));
    EXPECT_EQ(decoded.width(), 30);
    EXPECT_EQ(decoded.height(), 20);
    EXPECT_EQ(decoded.channels(), channels);
    // Rows come back without padding: 30 pixels of 3 channels give a stride of 90, not 92 as
    // rounding up to a multiple of 4 would.
    EXPECT_EQ(decoded.stride(), 30 * channels);
    EXPECT_NE(decoded.data(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Channels, JpegRoundTrip, ::testing::Values(1, 3),
    [](const auto& info) { return lumora::test::paramName(info.param, "channels"); });

TEST(JpegCodec, QualityZeroEncodesLikeQualityOne)
{
    Codec codec;
    const Image image = drawPicture(40, 40, 3);
    // libjpeg raises a quality of 0 to 1 before scaling its tables. The comparison with 100 below
    // makes sure that the quality is not simply ignored, which would also make these two equal.
    EXPECT_EQ(codec.encode(image, 0), codec.encode(image, 1));
    EXPECT_NE(codec.encode(image, 1), codec.encode(image, 100));
}

TEST(JpegCodec, SpareRowBytesNeverReachTheFile)
{
    Codec codec;
    // The stride is 33 * 3 + 5 = 104, so 5 spare bytes follow the 99 of each row. Stepping by 99
    // or coding the spare bytes would give a file unlike that of the packed copy.
    const Image padded = drawPicture(33, 17, 3, 33 * 3 + 5);
    EXPECT_EQ(codec.encode(padded, 80), codec.encode(lumora::test::packed(padded), 80));
}

TEST(JpegCodec, SameImageTwiceGivesIdenticalBytes)
{
    Codec codec;
    const Image image = drawPicture(50, 30, 3);
    // Both calls use one codec object, so state left over from the first would show in the second
    // file.
    EXPECT_EQ(codec.encode(image, 60), codec.encode(image, 60));
}

TEST(JpegCodec, DecodeCmykGivesFourChannels)
{
    Codec codec;
    const Image decoded = codec.decode(cmykJpeg(16, 8));
    EXPECT_EQ(decoded.channels(), 4);
    EXPECT_EQ(decoded.stride(), 16 * 4);
    ASSERT_NE(decoded.data(), nullptr);
    // The samples come back as they were written, neither converted to RGB nor inverted, which
    // would turn 200 into 55.
    EXPECT_NEAR(decoded.data()[0], 200, 4);
    EXPECT_NEAR(decoded.data()[3], 10, 4);
}

struct Undecodable {
    const char* name;
    RawData bytes;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it the output would be a dump of the struct's bytes.
void PrintTo(const Undecodable& input, std::ostream* os)
{
    *os << input.name;
}

class JpegUndecodable : public ::testing::TestWithParam<Undecodable> {
};

TEST_P(JpegUndecodable, DecodeThrowsSdkErrorAndPrintsLibjpegMessage)
{
    Codec codec;
    ::testing::internal::CaptureStderr();
    // A try block, not EXPECT_THROW, because the exception itself is examined. GoogleTest allows
    // one capture of the standard error at a time, so the path without an exception ends it too
    // before failing.
    try {
        codec.decode(GetParam().bytes);
        ::testing::internal::GetCapturedStderr();
        FAIL() << "no exception";
    } catch (const JpegError& e) {
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_STREQ(e.what(), "lumora sdk error");
        EXPECT_EQ(boost::get_error_info<boost::errinfo_api_function>(e), nullptr);
        EXPECT_FALSE(err.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, JpegUndecodable,
    ::testing::Values(Undecodable{"Empty", RawData{}}, Undecodable{"Text", RawData{'n', 'o', 't', 'j', 'p', 'g'}},
        Undecodable{"Zeros", RawData(100, 0)}),
    [](const ::testing::TestParamInfo<Undecodable>& info) { return std::string(info.param.name); });

TEST(JpegCodec, TruncatedFileDecodesWithWarning)
{
    Codec codec;
    RawData jpeg = codec.encode(drawPicture(64, 64, 3), 90);
    // The first half still holds the headers, so the size is known. libjpeg treats the missing
    // data as a warning and goes on as if the file had ended properly, so decode returns a
    // full-sized image where the undecodable inputs above make it throw.
    jpeg.resize(jpeg.size() / 2);
    ::testing::internal::CaptureStderr();
    const Image decoded = codec.decode(jpeg);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(decoded.width(), 64);
    EXPECT_EQ(decoded.height(), 64);
    EXPECT_NE(err.find("Premature end of JPEG file"), std::string::npos) << err;
}

TEST(JpegCodec, ReadSizeGivesDimensionsOnly)
{
    Codec codec;
    // The file has one channel, yet channels and stride stay at -1, the values of a default image,
    // and no pixels are held.
    const Image size = codec.readSize(codec.encode(drawPicture(31, 7, 1), 50));
    EXPECT_EQ(size.width(), 31);
    EXPECT_EQ(size.height(), 7);
    EXPECT_EQ(size.stride(), -1);
    EXPECT_EQ(size.channels(), -1);
    EXPECT_EQ(size.data(), nullptr);
}

TEST(JpegCodec, EmptyImageFailsInLibjpegAndCodecStaysUsable)
{
    Codec codec;
    ::testing::internal::CaptureStderr();
    // Quality 80 and 3 channels pass the codec's own checks, so the zero width gets as far as
    // libjpeg. Encoding a normal picture afterwards shows that the failure left nothing behind to
    // upset the next call.
    EXPECT_THROW(codec.encode(Image(std::vector<uint8_t>{}, 0, 10, 0, 3), 80), JpegError);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Empty JPEG image"), std::string::npos) << err;
    EXPECT_NO_THROW(codec.encode(drawPicture(8, 8, 3), 80));
}

TEST(JpegCodec, OutputLargerThanLibjpegsFirstBufferIsComplete)
{
    Codec codec;
    const RawData jpeg = codec.encode(lumora::test::drawNoise(300, 200, 3), 95);
    // Makes sure that the case is really reached: noise compresses badly, but only a result above
    // 64 KB forces the output to grow. The closing D9 and the decode then show that it is whole.
    ASSERT_GT(jpeg.size(), 64u * 1024);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    const Image decoded = codec.decode(jpeg);
    EXPECT_EQ(decoded.width(), 300);
    EXPECT_EQ(decoded.height(), 200);
}

// Noise at quality 100 codes larger than the picture itself: the output
// outgrows the room reserved for it and still comes out whole, as cjpeg's.
TEST(JpegCodec, OutputLargerThanThePictureIsCjpegs)
{
    TempDir dir;
    const Image image = lumora::test::drawNoise(400, 300, 1);
    const RawData reference = lumora::test::referenceEncoding(
        image, {"cjpeg", "-quality", "100", "-baseline", "-grayscale", "-outfile", "{out}", "{in}"}, dir);
    // The picture is 400 x 300 = 120000 bytes, so the file must exceed 124096 for this test to
    // mean anything.
    ASSERT_GT(reference.size(), 400u * 300 + 4096);
    EXPECT_TRUE(Codec().encode(image, 100) == reference);
}

struct CjpegCase {
    const char* name;
    // A function rather than an image, so the pixels are drawn when the test runs, not when the
    // suite is registered.
    std::function<Image()> image;
    int quality;
};

class JpegMatchesCjpeg : public ::testing::TestWithParam<CjpegCase> {
};

// The codec's file is byte for byte cjpeg's at the same quality with baseline
// tables, also when the output spans many of the codec's output blocks.
TEST_P(JpegMatchesCjpeg, SameBytes)
{
    TempDir dir;
    const Image image = GetParam().image();
    const std::string quality = std::to_string(GetParam().quality);
    // The -baseline switch matters at low quality: quality 1 scales the standard tables by 50, so
    // an entry of 16 would become 800, and the switch caps it at 255.
    const RawData reference = lumora::test::referenceEncoding(
        image, {"cjpeg", "-quality", quality, "-baseline", "-outfile", "{out}", "{in}"}, dir);
    ASSERT_FALSE(reference.empty());
    EXPECT_TRUE(Codec().encode(image, GetParam().quality) == reference);
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegMatchesCjpeg,
    ::testing::Values(CjpegCase{"Rgb80", [] { return drawPicture(333, 211, 3); }, 80},
        CjpegCase{"Gray50", [] { return drawPicture(333, 211, 1); }, 50},
        CjpegCase{"PaddedRgb1", [] { return drawPicture(97, 61, 3, 97 * 3 + 7); }, 1},
        CjpegCase{"NoiseSeveralMegabytes", [] { return lumora::test::drawNoise(1200, 900, 3); }, 100}),
    [](const auto& info) { return std::string(info.param.name); });

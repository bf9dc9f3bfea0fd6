/*
 * Checks the limit on decoded pixel bytes at each level: its arithmetic, the JPEG and PNG
 * decoders, the JPEG size query and the buffer allocation itself. Oversized inputs are tiny real
 * pictures whose header dimensions are overwritten, so a refusal can only come from what the
 * header claims. PixelBuffers collects the size of each buffer taken, and an empty list after a
 * refusal shows that none was. The limit and the observer are process-wide, so a test that changes
 * the limit creates a PixelBuffers first, whose destructor puts both back.
 */
#include "lumora/image/DecodeLimit.h"
#include "lumora/image/jpeg/Codec.h"
#include "lumora/image/png/Codec.h"

#include "ImageTestSupport.h"

#include "lumora/Errors.h"

#include <boost/crc.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <new>
#include <vector>

using namespace lumora::image;
using lumora::test::drawPicture;
using JpegError = boost::wrapexcept<lumora::errors::error>;

namespace {

// Records every pixel buffer a decoder takes and restores the process-wide
// limit and observer afterwards.
class PixelBuffers {
public:
    PixelBuffers()
    {
        // The observer holds this object's address, so the object must stay where it is until its
        // destructor has removed the observer.
        setPixelBufferObserver([this](uint64_t bytes) {
            std::lock_guard<std::mutex> lock(mutex_);
            sizes_.push_back(bytes);
        });
    }
    ~PixelBuffers()
    {
        setPixelBufferObserver({});
        setMaxDecodedBytes(kDefaultMaxDecodedBytes);
    }

    std::vector<uint64_t> sizes()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return sizes_;
    }

private:
    std::mutex mutex_;
    std::vector<uint64_t> sizes_;
};

void putBigEndian16(RawData& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void putBigEndian32(RawData& bytes, size_t at, uint32_t value)
{
    // High half first: 0x00010203 puts 0x0001 at `at` and 0x0203 at `at + 2`.
    putBigEndian16(bytes, at, value >> 16);
    putBigEndian16(bytes, at + 2, value & 0xFFFF);
}

// A small baseline JPEG whose frame header claims width x height.
RawData jpegClaiming(uint16_t width, uint16_t height)
{
    RawData bytes = jpeg::Codec().encode(drawPicture(8, 8, 3), 75);
    // The scan starts behind the two bytes of the start marker. The bound keeps i + 8, the last
    // byte written, inside the data.
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            // marker, length, precision, then height and width
            putBigEndian16(bytes, i + 5, height);
            putBigEndian16(bytes, i + 7, width);
            return bytes;
        }
    }
    ADD_FAILURE() << "no baseline frame header";
    return bytes;
}

// A one-pixel RGBA PNG whose header claims width x height; the header's CRC is
// made right again so that libpng accepts it.
RawData pngClaiming(uint32_t width, uint32_t height)
{
    RawData bytes = png::Codec().encode(drawPicture(1, 1, 4), boost::none);
    const size_t ihdrType = 12; // signature 8, length 4
    putBigEndian32(bytes, ihdrType + 4, width);
    putBigEndian32(bytes, ihdrType + 8, height);
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data() + ihdrType, 4 + 13);
    // The CRC covers the 4 type bytes and the 13 header bytes from offset 12, so it is stored at
    // 12 + 4 + 13 = 29.
    putBigEndian32(bytes, ihdrType + 4 + 13, crc.checksum());
    return bytes;
}

} // namespace

TEST(DecodeLimit, DefaultIsOneGibibyteOfPixels)
{
    EXPECT_EQ(maxDecodedBytes(), uint64_t(1) << 30);
    // 16384 x 16384 x 4 is exactly 2^30, so the limit itself still fits. One more row adds 65,536
    // bytes and does not.
    EXPECT_TRUE(fitsDecodedBytes(16384, 16384, 4));
    EXPECT_FALSE(fitsDecodedBytes(16384, 16385, 4));
    EXPECT_FALSE(fitsDecodedBytes(uint64_t(1) << 40, uint64_t(1) << 40, 3)) << "the product overflows 64 bits";
}

TEST(DecodeLimit, JpegBombIsRefusedFromItsHeaderBeforeAnyPixelBuffer)
{
    PixelBuffers buffers;
    const RawData bomb = jpegClaiming(65500, 65500); // 12.9 GB of RGB
    ASSERT_LT(bomb.size(), 1024u);
    try {
        jpeg::Codec().decode(bomb);
        FAIL() << "decoded";
    } catch (const JpegError& e) {
        EXPECT_STREQ(e.what(), "jpeg::Codec::decode: image too large");
    }
    EXPECT_TRUE(buffers.sizes().empty());
}

TEST(DecodeLimit, PngBombIsRefusedFromItsHeaderBeforeAnyPixelBuffer)
{
    PixelBuffers buffers;
    const RawData bomb = pngClaiming(100000, 100000); // 40 GB of RGBA
    ASSERT_LT(bomb.size(), 100u);
    lumora::test::expectRuntimeError(
        [&] { png::Codec().decode(bomb); }, "png::Codec::decodeImpl: image too large");
    EXPECT_TRUE(buffers.sizes().empty());
}

struct LimitCase {
    const char* name;
    uint64_t limit;
    bool decodes;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeLimitEdge : public ::testing::TestWithParam<LimitCase> {
};

// 64 x 48 RGB takes 9,216 bytes.
TEST_P(DecodeLimitEdge, JpegAndPngDecodeExactlyUpToTheLimit)
{
    const RawData jpegFile = jpeg::Codec().encode(drawPicture(64, 48, 3), 90);
    const RawData pngFile = png::Codec().encode(drawPicture(64, 48, 3), boost::none);
    // Both files are encoded before the observer and the limit are set, so only buffers the
    // decoders take are counted and a small limit cannot disturb the encoding.
    PixelBuffers buffers;
    setMaxDecodedBytes(GetParam().limit);

    std::vector<std::unique_ptr<CodecBase>> codecs;
    codecs.push_back(std::make_unique<jpeg::Codec>());
    codecs.push_back(std::make_unique<png::Codec>());
    const RawData* files[] = {&jpegFile, &pngFile};
    for (size_t i = 0; i < codecs.size(); ++i) {
        if (GetParam().decodes) {
            const Image picture = codecs[i]->decode(*files[i]);
            EXPECT_EQ(picture.width(), 64);
            EXPECT_EQ(picture.height(), 48);
        } else {
            EXPECT_ANY_THROW(codecs[i]->decode(*files[i])) << "codec " << i;
        }
    }
    // Each codec takes one buffer of 64 x 48 x 3 = 9,216 bytes, hence two equal entries for the
    // two files.
    if (GetParam().decodes)
        EXPECT_EQ(buffers.sizes(), (std::vector<uint64_t>{9216, 9216}));
    else
        EXPECT_TRUE(buffers.sizes().empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, DecodeLimitEdge,
    ::testing::Values(LimitCase{"Exact", 9216, true}, LimitCase{"OneByteShort", 9215, false},
        LimitCase{"Default", kDefaultMaxDecodedBytes, true}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(DecodeLimit, JpegSizeQueryRefusesABombToo)
{
    PixelBuffers buffers;
    EXPECT_THROW(jpeg::Codec().readSize(jpegClaiming(65500, 65500)), JpegError);
    // The picture behind this header is 8 x 8, so a width of 300 shows that the query answers from
    // the header alone.
    EXPECT_EQ(jpeg::Codec().readSize(jpegClaiming(300, 200)).width(), 300);
}

// The last line behind a decoder that skipped its header check: no buffer
// past the limit, and none of it seen by the observer.
TEST(DecodeLimit, PixelBufferPastTheLimitIsRefusedItself)
{
    PixelBuffers buffers;
    setMaxDecodedBytes(9216);
    EXPECT_THROW(allocatePixelBuffer(9217), std::bad_alloc);
    // The largest possible request catches a check that adds to the size and wraps round to a
    // small number.
    EXPECT_THROW(allocatePixelBuffer(UINT64_MAX), std::bad_alloc);
    EXPECT_TRUE(buffers.sizes().empty());
    EXPECT_EQ(allocatePixelBuffer(9216).size(), 9216u);
    EXPECT_EQ(buffers.sizes(), (std::vector<uint64_t>{9216}));
}

#include "lumora/image/EncodedSides.h"
#include "lumora/image/lumheif/Codec.h"

#include <libheif/heif_cxx.h>
#include <libimagequant.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using lumora::image::Image;

namespace {

// Whether the HEIF codec writes a uniform picture of those sides.
bool heifEncodes(int32_t width, int32_t height, int channels, bool lossless)
{
    const Image image(std::vector<uint8_t>(size_t(width) * size_t(height) * size_t(channels), 90), width, height,
        width * channels, channels);
    try {
        return !lumora::image::lumheif::Codec().encode(image, lossless ? boost::none : boost::optional<int>(80)).empty();
    } catch (const heif::Error&) {
        return false;
    }
}

} // namespace

// The HEIF sides rule is the encoder's own: each side on either side of
// its bounds is written or refused as the rule says, lossy and lossless,
// whichever side is the longer, grey, colour or with alpha.
TEST(EncodedSides, HeifRuleIsTheEncodersOwn)
{
    struct Case {
        int32_t width;
        int32_t height;
        int channels;
        bool lossless;
        bool written;
    };
    const Case cases[] = {
        {31, 4216, 3, false, true},
        {31, 4217, 3, false, false},
        {4217, 31, 3, false, false},
        {31, 4217, 3, true, true},
        {32, 4217, 3, false, true},
        {4217, 32, 1, false, true},
        // Odd sides are not rounded to even before the encoder chooses.
        {1, 4217, 4, false, false},
        {16, 5000, 1, false, false},
        {20, 5000, 4, true, true},
        {4216, 1, 1, false, true},
        // Past the highest level x265 knows: written without one.
        {1, 185360, 1, false, false},
        {185361, 1, 1, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lumora::image::heifEncodesSides(c.width, c.height, c.lossless), c.written)
            << c.width << "x" << c.height << (c.lossless ? " lossless" : " lossy");
        EXPECT_EQ(heifEncodes(c.width, c.height, c.channels, c.lossless), c.written)
            << c.width << "x" << c.height << " in " << c.channels << (c.lossless ? " lossless" : " lossy");
    }
}

// A HEIF is read back by the engine's own decoder only with no side past
// heifMaxSide (libheif's security limit), lossy or lossless: the rule holds
// HEIF outputs to it, and the few encoded here are written and read back,
// or written and not read back, as it says.
TEST(EncodedSides, HeifSidesAreThoseItsDecoderReadsBack)
{
    using lumora::image::CodecId;
    struct Case {
        int32_t width;
        int32_t height;
        int channels;
        bool lossless;
        bool readBack;
        // Encoded and decoded here (narrow ones: about a second each).
        bool encoded;
    };
    const Case cases[] = {
        {32767, 32, 1, false, true, true},
        {32768, 32, 1, false, false, true},
        {32767, 1, 1, true, true, true},
        {1, 32768, 1, true, false, true},
        {32, 32767, 4, false, true, false},
        {32, 32768, 3, false, false, false},
        {32769, 32, 3, true, false, false},
        {32, 100000, 3, false, false, false},
        {185361, 1, 1, false, false, false},
        {16, 40000, 1, true, false, false},
    };
    EXPECT_EQ(lumora::image::maxEncodedSide(CodecId::Heif), 32767);
    for (const Case& c : cases) {
        EXPECT_EQ(lumora::image::encodesSides(CodecId::Heif, c.width, c.height), c.readBack)
            << c.width << "x" << c.height;
        if (!c.encoded)
            continue;
        const Image image(std::vector<uint8_t>(size_t(c.width) * size_t(c.height) * size_t(c.channels), 90), c.width,
            c.height, c.width * c.channels, c.channels);
        lumora::image::RawData written;
        ASSERT_NO_THROW(written = lumora::image::lumheif::Codec().encode(
                            image, c.lossless ? boost::none : boost::optional<int>(80)))
            << c.width << "x" << c.height;
        ASSERT_FALSE(written.empty());
        Image back;
        EXPECT_EQ(lumora::image::lumheif::decode(written, back), c.readBack) << c.width << "x" << c.height;
        if (c.readBack) {
            EXPECT_EQ(back.width(), c.width);
            EXPECT_EQ(back.height(), c.height);
        }
    }
}

// The lossy PNG rule is libimagequant's own, asked without any pixels: a
// picture of its sides is taken or refused as the rule says.
TEST(EncodedSides, PngLossyRuleIsTheQuantizersOwn)
{
    struct Case {
        int32_t width;
        int32_t height;
        bool taken;
    };
    const Case cases[] = {
        {1000000, 536, true},
        {1000000, 537, false},
        {536, 1000000, true},
        {23170, 23170, true},
        {23171, 23171, false},
        {26000, 26000, false},
        {536870, 1000, true},
        {536871, 1000, false},
    };
    std::unique_ptr<liq_attr, void (*)(liq_attr*)> attributes(liq_attr_create(), &liq_attr_destroy);
    const auto noRows = [](liq_color[], int, int, void*) {};
    for (const Case& c : cases) {
        EXPECT_EQ(lumora::image::pngLossyEncodesPixels(c.width, c.height), c.taken) << c.width << "x" << c.height;
        std::unique_ptr<liq_image, void (*)(liq_image*)> image(
            liq_image_create_custom(attributes.get(), noRows, nullptr, c.width, c.height, 0), &liq_image_destroy);
        EXPECT_EQ(image != nullptr, c.taken) << c.width << "x" << c.height;
    }
}

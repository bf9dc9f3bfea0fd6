#include "picture/EnginePixels.h"
#include "picture/ExtensionType.h"

#include "lumora/image/CodecFactory.h"
#include "lumora/image/Image.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ViewModel;

// The rules take what the output's encoder writes and refuse a side past
// it, whatever the bytes; one past the bytes is refused with the bytes' line.
TEST(EnginePixels, RulesHoldEachOutputToItsEncodersSides)
{
    struct Case {
        int output;
        EnginePixels pixels;
        int64_t width;
        int64_t height;
        const char* refusal;
    };
    const Case cases[] = {
        {Jpeg, EnginePixels::Gray, 65500, 65500 / 2, nullptr},
        {Jpeg, EnginePixels::Gray, 65501, 2, "65501 x 2 pixels are more than a jpeg output takes (65500 pixels a side)"},
        {Jpeg, EnginePixels::Rgb, 2, 65501, "2 x 65501 pixels are more than a jpeg output takes (65500 pixels a side)"},
        {Webp, EnginePixels::Rgb, 16383, 16383, nullptr},
        {Webp, EnginePixels::Rgba, 16384, 2, "16384 x 2 pixels are more than a webp output takes (16383 pixels a side)"},
        {Webp, EnginePixels::Rgb, 2, 16384, "2 x 16384 pixels are more than a webp output takes (16383 pixels a side)"},
        {Png, EnginePixels::Gray, 1000000, 2, nullptr},
        {Png, EnginePixels::GrayAlpha, 1000001, 2,
            "1000001 x 2 pixels are more than a png output takes (1000000 pixels a side)"},
        {Png, EnginePixels::Rgb, 2, 1000001, "2 x 1000001 pixels are more than a png output takes (1000000 pixels a side)"},
        // No side limit of its own: the bytes decide.
        {Heic, EnginePixels::Rgb, 100000, 64, nullptr},
        {Heic, EnginePixels::Rgb, 30000, 30000, "30000 x 30000 pixels take more than the engine's 2047 MB as a heic output"},
        {Jpeg, EnginePixels::Rgb, 70000, 30000, "70000 x 30000 pixels take more than the engine's 2047 MB as a jpeg output"},
    };
    for (const Case& c : cases) {
        const QString line = engineRefusal(c.pixels, c.width, c.height, c.output, QStringLiteral("not read"),
            QStringLiteral("p"));
        EXPECT_EQ(engineTakes(c.pixels, c.output, c.width, c.height), c.refusal == nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(line, c.refusal ? QString::fromLatin1(c.refusal) + QStringLiteral(", not read: p") : QString())
            << c.width << "x" << c.height;
    }
}

// The rules' sides are the encoders' own: the side is written, one more is
// refused by the encoder itself.
TEST(EnginePixels, EncodersRefuseOneSidePastTheRules)
{
    using lumora::image::CodecId;
    struct Case {
        int output;
        CodecId codec;
        int channels;
        int quality;
    };
    for (const Case& c : {Case{Jpeg, CodecId::Jpeg, 1, 80}, Case{Webp, CodecId::Webp, 3, 80},
             Case{Png, CodecId::Png, 1, -1}, Case{Png, CodecId::PngLossy, 3, 80}}) {
        const int64_t side = engineMaxSide(c.output);
        ASSERT_GT(side, 0);
        const auto quality = c.quality < 0 ? boost::optional<int>() : boost::optional<int>(c.quality);
        const auto encodes = [&](int64_t sideAsked) {
            const auto width = static_cast<int32_t>(sideAsked);
            const lumora::image::Image image(std::vector<uint8_t>(size_t(width) * c.channels, 0), width, 1,
                width * c.channels, c.channels);
            try {
                return !lumora::image::CodecFactory::create(c.codec)->encode(image, quality).empty();
            } catch (...) {
                return false;
            }
        };
        EXPECT_TRUE(encodes(side)) << side;
        EXPECT_FALSE(encodes(side + 1)) << side;
    }
}

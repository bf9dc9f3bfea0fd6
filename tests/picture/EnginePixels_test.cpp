/*
 * Holds the size limits of each output type in two ways: a table pins the verdict and the exact
 * refusal text at and just past the limits, then real encoders are run at the edge. The table
 * passes numbers alone, with no pixels, so huge sides cost nothing to ask about. Each of its cases
 * goes through both engineTakes and engineRefusal, which have to agree. The encoder test takes its
 * sides from engineMaxSide and so follows a changed limit by itself, while the table's numbers and
 * texts have to be changed by hand.
 */
#include "picture/EnginePixels.h"
#include "picture/ExtensionType.h"

#include "lumora/image/CodecFactory.h"
#include "lumora/image/Image.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ViewModel;

// The rules take what the output's encoder writes and its reader reads back
// and refuse a side past it, whatever the bytes; one past the bytes is
// refused with the bytes' line. A lossy HEIC's narrow sides are refused only
// when it is known to be lossy.
TEST(EnginePixels, RulesHoldEachOutputToItsEncodersSides)
{
    const auto lossy = EngineCoding::Lossy;
    const auto lossless = EngineCoding::Lossless;
    const auto unknown = EngineCoding::Unknown;
    // A null refusal means the output takes the picture. Otherwise it holds the line up to the ",
    // not read: p" that the loop adds, except for narrowHeic, which lacks the sides too.
    struct Case {
        int output;
        EnginePixels pixels;
        EngineCoding coding;
        int64_t width;
        int64_t height;
        const char* refusal;
    };
    // Kept as one named pointer because the loop recognises these cases by address, not by text. A
    // case that spells the same words in a literal of its own may miss that branch and be compared
    // without its sides.
    const char* const narrowHeic = "pixels are more than a lossy heic output takes (4216 pixels a side with the "
                                   "other under 32)";
    // Cases come in pairs around a limit, the other side chosen so that no other rule answers
    // first. 65500 x 32750 gray is 2145125000 bytes, just under 2047 MB (2146435072). 26000 x
    // 26000 is 676000000 pixels: 2028000000 bytes as RGB, which fits, so only the lossy PNG's
    // pixel count refuses it; as RGBA it is 2704000000 bytes, and the bytes refuse it.
    const Case cases[] = {
        {Jpeg, EnginePixels::Gray, lossy, 65500, 65500 / 2, nullptr},
        {Jpeg, EnginePixels::Gray, lossy, 65501, 2, "65501 x 2 pixels are more than a jpeg output takes (65500 pixels a side)"},
        {Jpeg, EnginePixels::Rgb, unknown, 2, 65501, "2 x 65501 pixels are more than a jpeg output takes (65500 pixels a side)"},
        {Webp, EnginePixels::Rgb, lossy, 16383, 16383, nullptr},
        {Webp, EnginePixels::Rgba, lossless, 16384, 2, "16384 x 2 pixels are more than a webp output takes (16383 pixels a side)"},
        {Webp, EnginePixels::Rgb, lossy, 2, 16384, "2 x 16384 pixels are more than a webp output takes (16383 pixels a side)"},
        {Png, EnginePixels::Gray, lossless, 1000000, 2, nullptr},
        {Png, EnginePixels::GrayAlpha, lossless, 1000001, 2,
            "1000001 x 2 pixels are more than a png output takes (1000000 pixels a side)"},
        {Png, EnginePixels::Rgb, lossy, 2, 1000001, "2 x 1000001 pixels are more than a png output takes (1000000 pixels a side)"},
        // A lossy PNG is no narrow lossy HEIC.
        {Png, EnginePixels::Rgb, lossy, 20, 5000, nullptr},
        // libimagequant counts 4 bytes a pixel, an RGB one's bytes 3.
        {Png, EnginePixels::Rgb, lossy, 23170, 23170, nullptr},
        {Png, EnginePixels::Rgb, lossy, 1000000, 536, nullptr},
        {Png, EnginePixels::Rgb, lossy, 1000000, 537,
            "1000000 x 537 pixels are more than a lossy png output takes (536870911 pixels)"},
        {Png, EnginePixels::Rgb, lossy, 26000, 26000,
            "26000 x 26000 pixels are more than a lossy png output takes (536870911 pixels)"},
        {Png, EnginePixels::Rgb, lossless, 26000, 26000, nullptr},
        {Png, EnginePixels::Rgb, unknown, 26000, 26000, nullptr},
        {Png, EnginePixels::Rgba, lossy, 26000, 26000, "26000 x 26000 pixels take more than the engine's 2047 MB as a png output"},
        // Read back only to 32767 a side, whatever the coding; past the
        // bytes, the bytes' line.
        {Heic, EnginePixels::Rgb, lossy, 32767, 64, nullptr},
        {Heic, EnginePixels::Rgb, lossy, 32768, 64, "32768 x 64 pixels are more than a heic output takes (32767 pixels a side)"},
        {Heic, EnginePixels::Rgb, lossy, 32, 100000, "32 x 100000 pixels are more than a heic output takes (32767 pixels a side)"},
        {Heic, EnginePixels::Rgba, lossless, 1, 32767, nullptr},
        {Heic, EnginePixels::Rgba, lossless, 1, 32768, "1 x 32768 pixels are more than a heic output takes (32767 pixels a side)"},
        {Heic, EnginePixels::Rgb, unknown, 32768, 2, "32768 x 2 pixels are more than a heic output takes (32767 pixels a side)"},
        {Heic, EnginePixels::Rgb, lossy, 30000, 30000, "30000 x 30000 pixels take more than the engine's 2047 MB as a heic output"},
        {Jpeg, EnginePixels::Rgb, lossy, 70000, 30000, "70000 x 30000 pixels take more than the engine's 2047 MB as a jpeg output"},
        {Heic, EnginePixels::Rgb, lossy, 20, 5000, narrowHeic},
        {Heic, EnginePixels::Rgba, lossy, 4217, 31, narrowHeic},
        {Heic, EnginePixels::Rgb, lossy, 31, 4216, nullptr},
        {Heic, EnginePixels::Rgb, lossy, 32, 4217, nullptr},
        {Heic, EnginePixels::Rgb, lossy, 32767, 31, narrowHeic},
        {Heic, EnginePixels::Rgb, lossy, 185360, 1, "185360 x 1 pixels are more than a heic output takes (32767 pixels a side)"},
        // Written without a level, but not read back.
        {Heic, EnginePixels::Rgb, lossy, 1, 185361, "1 x 185361 pixels are more than a heic output takes (32767 pixels a side)"},
        {Heic, EnginePixels::Rgb, lossless, 20, 5000, nullptr},
        // Not known to be lossy: the encoder takes it lossless.
        {Heic, EnginePixels::Rgb, unknown, 20, 5000, nullptr},
    };
    for (const Case& c : cases) {
        // The last two arguments are the outcome and the picture's name, which end the line as ",
        // not read: p".
        const QString line = engineRefusal(c.pixels, c.width, c.height, c.output, c.coding, QStringLiteral("not read"),
            QStringLiteral("p"));
        // The verdict is checked apart from the text, so a size refused without a line, or given a
        // line though taken, fails here.
        EXPECT_EQ(engineTakes(c.pixels, c.output, c.coding, c.width, c.height), c.refusal == nullptr)
            << c.width << "x" << c.height;
        // Stays null for a size that is taken. QString compares null and empty as equal, so either
        // one from engineRefusal passes.
        QString expected;
        if (c.refusal == narrowHeic)
            expected = QStringLiteral("%1 x %2 %3, not read: p").arg(c.width).arg(c.height).arg(QLatin1String(narrowHeic));
        else if (c.refusal)
            expected = QString::fromLatin1(c.refusal) + QStringLiteral(", not read: p");
        EXPECT_EQ(line, expected) << c.width << "x" << c.height;
    }
}

// The rules' sides are the encoders' own: the side is written, one more is
// refused by the encoder itself.
TEST(EnginePixels, EncodersRefuseOneSidePastTheRules)
{
    using lumora::image::CodecId;
    // A quality of -1 stands for none given and becomes an empty optional below, as for the
    // lossless PNG.
    struct Case {
        int output;
        CodecId codec;
        int channels;
        int quality;
    };
    // HEIC is left out because its 32767 a side is what can be read back, not what its encoder
    // refuses. PNG comes twice, as its lossless and lossy codecs share one side limit.
    for (const Case& c : {Case{Jpeg, CodecId::Jpeg, 1, 80}, Case{Webp, CodecId::Webp, 3, 80},
             Case{Png, CodecId::Png, 1, -1}, Case{Png, CodecId::PngLossy, 3, 80}}) {
        // Stops the test on a type without a limit, where a side of 0 would make an empty image.
        const int64_t side = engineMaxSide(c.output);
        ASSERT_GT(side, 0);
        const auto quality = c.quality < 0 ? boost::optional<int>() : boost::optional<int>(c.quality);
        // An exception and an empty result both count as a refusal, since codecs may differ in how
        // they refuse.
        const auto encodes = [&](int64_t sideAsked) {
            const auto width = static_cast<int32_t>(sideAsked);
            // One row high, so the side alone reaches a limit: the widest, 1000001 RGB pixels,
            // takes about 3 MB and stays far below the byte and pixel limits.
            const lumora::image::Image image(std::vector<uint8_t>(size_t(width) * c.channels, 0), width, 1,
                width * c.channels, c.channels);
            try {
                return !lumora::image::CodecFactory::create(c.codec)->encode(image, quality).empty();
            } catch (...) {
                return false;
            }
        };
        // This half gives the next its meaning: a codec that failed for some other reason would
        // also refuse side + 1, but it would fail here first.
        EXPECT_TRUE(encodes(side)) << side;
        EXPECT_FALSE(encodes(side + 1)) << side;
    }
}

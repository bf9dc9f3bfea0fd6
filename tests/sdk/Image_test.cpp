/*
 * Checks an image container that holds pixel bytes with a width, height, stride and channel count:
 * who owns the bytes after construction or a move, what an unset or empty image reports, and how
 * many bytes it may hold. Size is height times stride, so a row may be longer than its pixels
 * need.
 */
#include "lumora/image/Image.h"

#include <gtest/gtest.h>

using lumora::image::Image;

TEST(Image, DefaultConstructedReportsNothingSet)
{
    const Image image;
    EXPECT_EQ(image.width(), -1);
    EXPECT_EQ(image.height(), -1);
    EXPECT_EQ(image.stride(), -1);
    EXPECT_EQ(image.channels(), -1);
    EXPECT_EQ(image.data(), nullptr);
}

TEST(Image, PointerConstructorCopiesSpareRowBytes)
{
    // 2 x 3 pixels of 3 channels in rows of 8 bytes: 2 spare bytes a row.
    std::vector<uint8_t> source(3 * 8);
    // The bytes count from 0 to 23, so a copy that took only the 6 pixel bytes of each row would
    // fail the comparison.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i);
    const Image image(source.data(), 2, 3, 8, 3);
    ASSERT_NE(image.data(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(image.data(), image.data() + source.size()), source);
    EXPECT_NE(image.data(), source.data());
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(image.height(), 3);
    EXPECT_EQ(image.stride(), 8);
    EXPECT_EQ(image.channels(), 3);
}

TEST(Image, PointerConstructorWithZeroHeightHasNoData)
{
    const uint8_t byte = 7;
    // The pointer is valid, but 0 rows of 4 bytes leave nothing to copy, and an image without
    // bytes reports nullptr.
    const Image image(&byte, 1, 0, 4, 4);
    EXPECT_EQ(image.data(), nullptr);
    EXPECT_EQ(image.height(), 0);
}

TEST(Image, VectorMoveConstructorTakesOverPixels)
{
    std::vector<uint8_t> pixels{1, 2, 3, 4};
    // Noted before the move: finding the same address in the image afterwards proves that the
    // buffer was handed over, not copied.
    const uint8_t* bytes = pixels.data();
    const Image image(std::move(pixels), 2, 2, 2, 1);
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(image.data(), bytes);
}

TEST(Image, VectorCopyConstructorLeavesArgument)
{
    const std::vector<uint8_t> pixels{1, 2, 3, 4};
    const Image image(pixels, 4, 1, 4, 1);
    EXPECT_EQ(pixels.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(image.data(), image.data() + 4), pixels);
}

TEST(Image, MoveConstructionEmptiesSource)
{
    Image source(std::vector<uint8_t>{1, 2, 3}, 1, 1, 3, 3);
    const Image target(std::move(source));
    EXPECT_EQ(source.data(), nullptr);
    ASSERT_NE(target.data(), nullptr);
    EXPECT_EQ(target.data()[2], 3);
    EXPECT_EQ(target.stride(), 3);
    EXPECT_EQ(target.channels(), 3);
}

TEST(Image, MoveAssignmentEmptiesSource)
{
    Image source(std::vector<uint8_t>{9, 8}, 2, 1, 2, 1);
    Image target;
    target = std::move(source);
    EXPECT_EQ(source.data(), nullptr);
    ASSERT_NE(target.data(), nullptr);
    EXPECT_EQ(target.width(), 2);
    EXPECT_EQ(target.data()[0], 9);
}

TEST(Image, ConstructorsDoNotCheckNumbers)
{
    // Five rows are claimed with no bytes behind them, so code that reads pixels cannot take the
    // numbers as checked.
    const Image image(std::vector<uint8_t>{}, -1, 5, 0, 7);
    EXPECT_EQ(image.width(), -1);
    EXPECT_EQ(image.height(), 5);
    EXPECT_EQ(image.channels(), 7);
}

// Up to the 32-bit byte count an image fits, a byte past it does not,
// whichever side makes it.
TEST(Image, FitsUpToThe32BitByteCount)
{
    // 65536 rows of 32767 bytes make 2147418112 bytes and fit; rows of 32768 make 2147483648,
    // which is 2^31, and do not. Zero rows fit even with an oversized stride, while a negative
    // side is refused.
    const struct {
        int64_t height;
        int64_t stride;
        bool fits;
    } cases[] = {
        {1, Image::maxBytes, true},
        {1, Image::maxBytes + 1, false},
        {2, Image::maxBytes / 2, true},
        {2, Image::maxBytes / 2 + 1, false},
        {65536, 32767, true},
        {65536, 32768, false},
        {Image::maxBytes, 1, true},
        {Image::maxBytes + 1, 1, false},
        {0, Image::maxBytes + 1, true},
        {-1, 1, false},
        {1, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Image::fits(c.height, c.stride), c.fits) << c.height << " rows of " << c.stride << " bytes";
}

TEST(Image, PointerConstructorRefusesByteCountBeyond32Bits)
{
    // Refused before a single byte is read.
    const uint8_t byte = 0;
    // 65536 rows of 65536 bytes make 2^32, which would wrap to 0 in 32-bit arithmetic and pass for
    // an empty image.
    EXPECT_THROW(Image(&byte, 16384, 65536, 65536, 4), std::length_error);
}

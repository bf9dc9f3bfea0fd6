/*
 * Answers which picture sides the encoders accept, using the limits their own libraries' headers
 * define, so a size can be refused before encoding starts. The PNG, WebP and JPEG limits bind each
 * side alone; lossy PNG also bounds the pixel count, and lossy HEIF the shape.
 */
#include "lumora/image/EncodedSides.h"

#include <climits>
#include <cstdio>

#include <jpeglib.h>
#include <libimagequant.h>
#include <png.h>
#include <webp/encode.h>

namespace lumora::image {

static_assert(PNG_USER_WIDTH_MAX == PNG_USER_HEIGHT_MAX, "one PNG side limit for both sides");

int64_t maxEncodedSide(CodecId id) noexcept
{
    switch (id) {
    case CodecId::Jpeg: return JPEG_MAX_DIMENSION;
    case CodecId::Png:
    case CodecId::PngLossy: return PNG_USER_WIDTH_MAX;
    case CodecId::Webp: return WEBP_MAX_DIMENSION;
    case CodecId::Heif: return heifMaxSide;
    }
    // Zero stands for no known limit, and encodesSides then accepts such a codec at any size.
    return 0;
}

bool encodesSides(CodecId id, int64_t width, int64_t height) noexcept
{
    const int64_t side = maxEncodedSide(id);
    return side == 0 || (width <= side && height <= side);
}

int64_t pngLossyMaxPixels() noexcept
{
    return INT_MAX / sizeof(liq_color);
}

bool pngLossyEncodesPixels(int64_t width, int64_t height) noexcept
{
    // As libimagequant checks it: width against the limit over height.
    return width > 0 && height > 0 && width <= pngLossyMaxPixels() / height;
}

bool heifEncodesSides(int64_t width, int64_t height, bool lossless) noexcept
{
    if (lossless)
        return true;
    const int64_t shorter = width < height ? width : height;
    const int64_t longer = width < height ? height : width;
    // A lossy picture is refused only when its shorter side is below heifNarrowSide and its longer
    // side lies strictly between the other two bounds.
    return shorter >= heifNarrowSide || longer <= heifNarrowMaxSide || longer >= heifNarrowLevellessSide;
}

} // namespace lumora::image

#pragma once

#include "lumora/image/CodecId.h"

#include <cstdint>

namespace lumora::image {

class Image;

// The longest side, in pixels, the encoder of the kind writes: libjpeg's
// JPEG_MAX_DIMENSION, libwebp's WEBP_MAX_DIMENSION, libpng's user limits
// (which it holds written pictures to as well as read ones); a lossy PNG is
// written by libpng. 0 for HEIF: x265 refuses no side as such, only a lossy
// picture shorter than 32 pixels whose longer side is past 4216.
int64_t maxEncodedSide(CodecId id) noexcept;

// True when neither side of width x height is past maxEncodedSide(id).
bool encodesSides(CodecId id, int64_t width, int64_t height) noexcept;

} // namespace lumora::image

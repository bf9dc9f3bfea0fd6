#pragma once

#include "lumora/image/CodecId.h"

#include <cstdint>

namespace lumora::image {

class Image;

// The longest side, in pixels, the encoder of the kind writes: libjpeg's
// JPEG_MAX_DIMENSION, libwebp's WEBP_MAX_DIMENSION, libpng's user limits
// (which it holds written pictures to as well as read ones); a lossy PNG is
// written by libpng. 0 for HEIF: x265 refuses no side as such (see
// heifEncodesSides).
int64_t maxEncodedSide(CodecId id) noexcept;

// True when neither side of width x height is past maxEncodedSide(id).
bool encodesSides(CodecId id, int64_t width, int64_t height) noexcept;

// libheif codes a picture whose shorter side is under heifNarrowSide pixels
// in 16-pixel CTUs, and x265 refuses those at the HEVC levels 5 to 8.5 it
// picks, by the longer side rounded up to 8 pixels, for a lossy picture
// whose longer side is from heifNarrowMaxSide + 1 to heifNarrowLevellessSide
// - 1 ("Invalid image size"). Past that no level fits and x265 writes it
// without one; a lossless picture gets no level and is always written.
constexpr int64_t heifNarrowSide = 32;
constexpr int64_t heifNarrowMaxSide = 4216;
constexpr int64_t heifNarrowLevellessSide = 185361;

// True when the HEIF encoder writes a picture of width x height, lossy or
// lossless.
bool heifEncodesSides(int64_t width, int64_t height, bool lossless) noexcept;

} // namespace lumora::image

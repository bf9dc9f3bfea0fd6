#pragma once

#include "lumora/image/CodecId.h"

#include <cstdint>

namespace lumora::image {

class Image;

// The longest side, in pixels, of a picture the encoder of the kind writes
// and the reader of its kind reads back: libjpeg's JPEG_MAX_DIMENSION,
// libwebp's WEBP_MAX_DIMENSION, libpng's user limits (which it holds written
// pictures to as well as read ones); a lossy PNG is written by libpng. For
// HEIF, heifMaxSide.
int64_t maxEncodedSide(CodecId id) noexcept;

// True when neither side of width x height is past maxEncodedSide(id).
bool encodesSides(CodecId id, int64_t width, int64_t height) noexcept;

// x265 refuses no side as such, but libheif 1.15 decodes no image with a
// side of 32768 or more (its security limit, "Image size ... exceeds the
// maximum image size 32768x32768"): past this the HEIF written, lossy or
// lossless, cannot be read back by lumheif::decode or any libheif reader.
constexpr int64_t heifMaxSide = 32767;

// libheif codes a picture whose shorter side is under heifNarrowSide pixels
// in 16-pixel CTUs, and x265 refuses those at the HEVC levels 5 to 8.5 it
// picks, by the longer side rounded up to 8 pixels, for a lossy picture
// whose longer side is from heifNarrowMaxSide + 1 to heifNarrowLevellessSide
// - 1 ("Invalid image size"). Past that no level fits and x265 writes it
// without one (never read back: past heifMaxSide); a lossless picture gets
// no level and is always written.
constexpr int64_t heifNarrowSide = 32;
constexpr int64_t heifNarrowMaxSide = 4216;
constexpr int64_t heifNarrowLevellessSide = 185361;

// libimagequant, which quantizes a lossy PNG, takes no picture of more
// pixels than fit INT_MAX bytes as its 4-byte colours ("image too large"),
// whatever its channels: the engine's byte limit holds an RGBA picture to
// that, but not an RGB one. (Its side limits, 8388607 pixels wide and
// 268435455 high, are past libpng's.)
int64_t pngLossyMaxPixels() noexcept;
bool pngLossyEncodesPixels(int64_t width, int64_t height) noexcept;

// True when the HEIF encoder writes a picture of width x height, lossy or
// lossless, whether or not it is read back (see encodesSides).
bool heifEncodesSides(int64_t width, int64_t height, bool lossless) noexcept;

} // namespace lumora::image

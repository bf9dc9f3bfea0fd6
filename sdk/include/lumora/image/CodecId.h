/*
 * Numbers the picture formats by which CodecFactory::create picks a codec.
 */
#pragma once

#include <cstdint>

namespace lumora::image {

enum class CodecId : int32_t { Jpeg = 0, Png = 1, PngLossy = 2, Webp = 3, Heif = 4 };

} // namespace lumora::image

#pragma once

// The format libraries called directly, with the settings the engine's codecs
// use, as the yardstick of the engine's own cost.

#include "lumora/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

using Bytes = std::vector<uint8_t>;

// Encoded size of one call; each throws std::runtime_error on failure.
std::size_t directJpeg(const lumora::image::Image& image, int quality);
std::size_t directPng(const lumora::image::Image& image);
std::size_t directWebp(const lumora::image::Image& image, const int* quality);
std::size_t directHeif(const lumora::image::Image& image, const int* quality);

// libjpeg-turbo in memory: a JPEG file's pixels (1 or 3 channels), and the file of pixels.
lumora::image::Image decodeJpeg(const uint8_t* data, std::size_t size);
Bytes encodeJpeg(const lumora::image::Image& image, int quality, bool progressive = false);

} // namespace bench

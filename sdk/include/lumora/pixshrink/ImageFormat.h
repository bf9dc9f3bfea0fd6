#pragma once

#include <cstdint>

namespace lumora::pixshrink {

enum class ImageFormat : int32_t { Jpeg = 0, Png = 1, Webp = 2, Heif = 3 };

enum class CompressionType : int32_t { Lossy = 0, Lossless = 1 };

// Throws std::runtime_error for a type other than lossy or lossless.
bool isLossless(CompressionType type);

} // namespace lumora::pixshrink

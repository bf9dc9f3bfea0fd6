#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora::image {

// Decoders refuse a picture whose decoded pixels would take more bytes than
// the limit, reading only its header: a small file cannot claim gigabytes.
constexpr uint64_t kDefaultMaxDecodedBytes = uint64_t(1) << 30;

uint64_t maxDecodedBytes() noexcept;
// Changes the limit for the whole process and returns the previous one (tests).
uint64_t setMaxDecodedBytes(uint64_t bytes) noexcept;

// True when width * height * bytesPerPixel bytes stay within the limit;
// computed without overflow.
bool fitsDecodedBytes(uint64_t width, uint64_t height, uint64_t bytesPerPixel) noexcept;

// The zero-filled pixel buffer of a decoded picture: every decoder takes it
// here, after its header check.
std::vector<uint8_t> allocatePixelBuffer(uint64_t bytes);

// Called with the size of every pixel buffer taken (tests); empty to remove.
void setPixelBufferObserver(std::function<void(uint64_t)> observer);

} // namespace lumora::image

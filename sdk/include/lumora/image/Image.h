#pragma once

#include <climits>
#include <cstdint>
#include <vector>

namespace lumora::image {

// Decoded pixels: rows top to bottom, `stride` bytes per row, `channels`
// interleaved 8-bit samples per pixel. -1 in a number means "not set".
// The numbers are not checked here; whoever consumes the image does that.
class Image {
public:
    Image();
    Image(std::vector<uint8_t>&& data, int32_t width, int32_t height, int32_t stride, int32_t channels);
    Image(const std::vector<uint8_t>& data, int32_t width, int32_t height, int32_t stride, int32_t channels);
    // Copies height * stride bytes from `data`.
    Image(const uint8_t* data, int32_t width, int32_t height, int32_t stride, int32_t channels);

    // The most bytes an image holds: its height * stride is a 32-bit number.
    static constexpr int64_t maxBytes = INT32_MAX;
    // True when an image of height rows of stride bytes stays within maxBytes.
    static bool fits(int64_t height, int64_t stride) noexcept
    {
        return height >= 0 && stride >= 0 && (height == 0 || stride <= maxBytes / height);
    }

    Image(const Image&) = default;
    Image& operator=(const Image&) = default;
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image() = default;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t stride() const { return stride_; }
    int32_t channels() const { return channels_; }
    // Null when there is no pixel data.
    const uint8_t* data() const { return data_.empty() ? nullptr : data_.data(); }
    // Hands the pixel data over, so that its memory can serve again; the
    // image keeps its numbers and no data.
    std::vector<uint8_t> takeData() { return std::move(data_); }

private:
    std::vector<uint8_t> data_;
    int32_t width_ = -1;
    int32_t height_ = -1;
    int32_t stride_ = -1;
    int32_t channels_ = -1;
};

} // namespace lumora::image

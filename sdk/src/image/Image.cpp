/*
 * Builds and moves the pixel container: a vector of bytes with its width, height, stride and
 * channel count. The constructors store the dimensions as given and do not compare them with the
 * buffer's size; only the raw pointer form checks that the byte count fits.
 */
#include "lumora/image/Image.h"

#include <stdexcept>
#include <utility>

namespace lumora::image {

namespace {

std::vector<uint8_t> copyRows(const uint8_t* data, int32_t height, int32_t stride)
{
    // No pixels to copy is not an error: the image keeps the given dimensions with an empty
    // buffer, as when only a size is known.
    if (height <= 0 || stride <= 0 || !data)
        return {};
    // A picture whose byte count does not fit in 32 bits lies outside the
    // data model.
    if (!Image::fits(height, stride))
        throw std::length_error("Image: height * stride exceeds the 32-bit range");
    // Widened before multiplying, so the product is not computed in 32 bits.
    return std::vector<uint8_t>(data, data + static_cast<int64_t>(height) * stride);
}

} // namespace

Image::Image() = default;

Image::Image(std::vector<uint8_t>&& data, int32_t width, int32_t height, int32_t stride, int32_t channels)
    : data_(std::move(data))
    , width_(width)
    , height_(height)
    , stride_(stride)
    , channels_(channels)
{
    data.clear();
}

Image::Image(const std::vector<uint8_t>& data, int32_t width, int32_t height, int32_t stride, int32_t channels)
    : data_(data)
    , width_(width)
    , height_(height)
    , stride_(stride)
    , channels_(channels)
{
}

Image::Image(const uint8_t* data, int32_t width, int32_t height, int32_t stride, int32_t channels)
    : data_(copyRows(data, height, stride))
    , width_(width)
    , height_(height)
    , stride_(stride)
    , channels_(channels)
{
}

Image::Image(Image&& other) noexcept
    : data_(std::move(other.data_))
    , width_(other.width_)
    , height_(other.height_)
    , stride_(other.stride_)
    , channels_(other.channels_)
{
    // The source ends up without pixels but keeps its dimensions, so they say nothing about
    // whether it still holds data.
    other.data_.clear();
}

Image& Image::operator=(Image&& other) noexcept
{
    // Without this check a self-move would clear the image's own pixels.
    if (this != &other) {
        data_ = std::move(other.data_);
        other.data_.clear();
        width_ = other.width_;
        height_ = other.height_;
        stride_ = other.stride_;
        channels_ = other.channels_;
    }
    return *this;
}

} // namespace lumora::image

#include "EncodedOutput.h"

#include <algorithm>
#include <cstring>

namespace lumora::image {

namespace {

// The room handed out at a time: small, as it is cleared before use.
constexpr std::size_t roomSize = 16 * 1024;
// Address space is cheap on 64-bit, but a strict overcommit policy counts it.
constexpr std::size_t maxReserve = std::size_t(256) * 1024 * 1024;

} // namespace

EncodedOutput::EncodedOutput(std::size_t expected)
{
    data_.reserve(std::min(expected, maxReserve));
}

EncodedOutput::EncodedOutput(const Image& image)
    : EncodedOutput(static_cast<std::size_t>(std::max<int64_t>(0, int64_t(image.stride()) * image.height())) + 4096)
{
}

uint8_t* EncodedOutput::room(std::size_t& size)
{
    data_.resize(size_ + roomSize);
    size = roomSize;
    return data_.data() + size_;
}

void EncodedOutput::commit(std::size_t used)
{
    size_ += std::min(used, data_.size() - size_);
    data_.resize(size_);
}

void EncodedOutput::append(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    data_.resize(size_);
    data_.insert(data_.end(), bytes, bytes + size);
    size_ = data_.size();
}

RawData EncodedOutput::take()
{
    data_.resize(size_);
    RawData out = std::move(data_);
    data_ = RawData();
    size_ = 0;
    return out;
}

} // namespace lumora::image

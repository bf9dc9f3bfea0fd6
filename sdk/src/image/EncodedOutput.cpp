#include "EncodedOutput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace lumora::image {

namespace {

// The room handed out at a time: small, as it is cleared before use.
constexpr std::size_t roomSize = 16 * 1024;
// Address space is cheap on 64-bit, but a strict overcommit policy counts it.
constexpr std::size_t maxReserve = std::size_t(256) * 1024 * 1024;

// Gives the whole pages inside a range that holds nothing back to the system:
// room reserved in heap memory that was in use before may still be resident,
// and a result held for a while would keep it from any other use.
void dropPages(uint8_t* data, std::size_t size)
{
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void dropUnused(RawData& data)
{
    dropPages(data.data() + data.size(), data.capacity() - data.size());
}

} // namespace

EncodedOutput::EncodedOutput(const Image& image)
    : expected_(std::min(
        static_cast<std::size_t>(std::max<int64_t>(0, int64_t(image.stride()) * image.height())) + 4096, maxReserve))
{
}

// The room is reserved when the encoder first writes, after it has taken its
// own working memory: reserved earlier, it could hold heap memory the encoder
// would otherwise have reused.
void EncodedOutput::reserve()
{
    if (data_.capacity() == 0)
        data_.reserve(expected_);
}

uint8_t* EncodedOutput::room(std::size_t& size)
{
    reserve();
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
    reserve();
    data_.resize(size_);
    data_.insert(data_.end(), bytes, bytes + size);
    size_ = data_.size();
}

RawData EncodedOutput::take()
{
    data_.resize(size_);
    dropUnused(data_);
    RawData out = std::move(data_);
    data_ = RawData();
    size_ = 0;
    return out;
}

} // namespace lumora::image

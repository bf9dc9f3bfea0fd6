/*
 * Keeps a process-wide limit on decoded image size and allocates pixel buffers within it. The
 * limit is atomic, while the optional observer is guarded by a mutex.
 */
#include "lumora/image/DecodeLimit.h"

#include <atomic>
#include <mutex>
#include <new>

namespace lumora::image {

namespace {

std::atomic<uint64_t> limit{kDefaultMaxDecodedBytes};

std::mutex& observerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(uint64_t)>& observer()
{
    static std::function<void(uint64_t)> function;
    return function;
}

} // namespace

uint64_t maxDecodedBytes() noexcept
{
    return limit.load();
}

// Returns the previous limit, so a caller can put it back later.
uint64_t setMaxDecodedBytes(uint64_t bytes) noexcept
{
    return limit.exchange(bytes);
}

bool fitsDecodedBytes(uint64_t width, uint64_t height, uint64_t bytesPerPixel) noexcept
{
    const uint64_t max = maxDecodedBytes();
    if (width == 0 || height == 0 || bytesPerPixel == 0)
        return true;
    // Division avoids overflow in the products. With a limit of 100, 10 x 5 at 4 bytes passes here
    // (10 <= 20) but fails below, as 50 > 25.
    if (width > max / height)
        return false;
    const uint64_t pixels = width * height;
    return pixels <= max / bytesPerPixel;
}

std::vector<uint8_t> allocatePixelBuffer(uint64_t bytes)
{
    // A decoder that skipped its header check still gets no oversized buffer.
    if (bytes > maxDecodedBytes())
        throw std::bad_alloc();
    {
        // The observer runs under this lock, so it must not allocate a pixel buffer or set an
        // observer itself.
        std::lock_guard<std::mutex> lock(observerMutex());
        if (observer())
            observer()(bytes);
    }
    return std::vector<uint8_t>(static_cast<size_t>(bytes), 0);
}

void setPixelBufferObserver(std::function<void(uint64_t)> function)
{
    std::lock_guard<std::mutex> lock(observerMutex());
    observer() = std::move(function);
}

} // namespace lumora::image

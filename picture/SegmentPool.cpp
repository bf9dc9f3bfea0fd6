#include "picture/SegmentPool.h"

#include "base/TestHook.h"
#include "platform/SharedMemory.h"
#include "lumora/ChannelLogger.h"

#include <exception>
#include <string>

#include <algorithm>

namespace Picture {

namespace {

Base::TestHook<> expiryHook;

} // namespace

SegmentPool::SegmentPool(uint64_t capacity, uint64_t largest, std::chrono::milliseconds idle)
    : capacity_(capacity)
    , largest_(std::min(largest, capacity))
    , idle_(idle)
    , expiry_([this] {
        // Nothing thrown leaves the thread. Without it nothing kept would
        // expire: what is kept goes now, and nothing is kept from now on.
        try {
            expire();
        } catch (const std::exception& error) {
            lumora::globalLogger().log(lumora::severity_level::error, "Picture",
                std::string("kept picture memory no longer expires, none is kept: ") + error.what());
            close();
        } catch (...) {
            lumora::globalLogger().log(
                lumora::severity_level::error, "Picture", "kept picture memory no longer expires, none is kept");
            close();
        }
    })
{
}

SegmentPool::~SegmentPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    expiry_.join();
    for (Kept& kept : kept_)
        letGo(std::move(kept.segment));
}

SegmentPool::Segment SegmentPool::take(uint64_t atMost)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto best = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->size <= atMost && (best == kept_.end() || it->size > best->size))
            best = it;
    }
    if (best == kept_.end())
        return {};
    Segment segment = std::move(best->segment);
    bytes_ -= best->size;
    kept_.erase(best);
    return segment;
}

void SegmentPool::put(Segment segment)
{
    const uint64_t size = segment.file ? Platform::SharedMemory::size(segment.file.get()) : 0;
    std::vector<Kept> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A file kept already is not kept twice (two decodes would fill it
        // at once); it stays in the pool as it is.
        const bool keptAlready = segment.file
            && std::any_of(kept_.cbegin(), kept_.cend(), [&](const Kept& kept) {
                   return Platform::SharedMemory::sameFile(kept.segment.file.get(), segment.file.get());
               });
        if (keptAlready)
            return;
        // Only a file that can be filled again is worth its pages.
        if (closed_ || ending_ || size == 0 || size > largest_
            || !Platform::SharedMemory::reuse(segment.file.get(), size)) {
            gone.push_back({std::move(segment), size, {}});
        } else {
            // The oldest make room for the newest.
            while (!kept_.empty() && bytes_ + size > capacity_) {
                bytes_ -= kept_.front().size;
                gone.push_back(std::move(kept_.front()));
                kept_.erase(kept_.begin());
            }
            kept_.push_back({std::move(segment), size, std::chrono::steady_clock::now()});
            bytes_ += size;
        }
    }
    for (Kept& kept : gone)
        letGo(std::move(kept.segment));
    changed_.notify_all();
}

void SegmentPool::close()
{
    std::vector<Kept> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        gone.swap(kept_);
        bytes_ = 0;
    }
    for (Kept& kept : gone)
        letGo(std::move(kept.segment));
}

uint64_t SegmentPool::bytes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

void SegmentPool::setExpiryHookForTesting(std::function<void()> hook)
{
    expiryHook.set(std::move(hook));
}

void SegmentPool::letGo(Segment segment)
{
    segment.mapping.reset();
    // A decoder may still map it: its pages go now, not when it does.
    if (segment.file)
        Platform::SharedMemory::discard(segment.file.get());
}

void SegmentPool::expire()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!ending_) {
        if (kept_.empty()) {
            changed_.wait(lock);
            continue;
        }
        // Kept in the order they came: the first is the oldest.
        const auto due = kept_.front().since + idle_;
        if (std::chrono::steady_clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        expiryHook();
        std::vector<Kept> gone;
        const auto now = std::chrono::steady_clock::now();
        while (!kept_.empty() && kept_.front().since + idle_ <= now) {
            bytes_ -= kept_.front().size;
            gone.push_back(std::move(kept_.front()));
            kept_.erase(kept_.begin());
        }
        lock.unlock();
        for (Kept& kept : gone)
            letGo(std::move(kept.segment));
        lock.lock();
    }
}

} // namespace Picture

#pragma once

#include "platform/OwnedFd.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Picture {

// Shared memory that held decoded pictures, kept a few seconds once the
// pictures are gone, with the program's mapping of it, so that the next
// decodes write into pages that are there and mapped already: making and
// mapping fresh pages can cost as much as decoding a photo. What is kept
// stays within a total, and each file within a size; a file let go has its
// pages freed at once, whoever still maps it.
class SegmentPool {
public:
    struct Segment {
        Platform::OwnedFd file;
        // The program's read-only mapping of the file's first mapped bytes.
        std::shared_ptr<const unsigned char> mapping;
        uint64_t mapped = 0;
    };

    SegmentPool(uint64_t capacity, uint64_t largest, std::chrono::milliseconds idle);
    ~SegmentPool();
    SegmentPool(const SegmentPool&) = delete;
    SegmentPool& operator=(const SegmentPool&) = delete;

    // The largest file kept that holds at most atMost bytes, taken out of
    // the pool; none when there is none.
    Segment take(uint64_t atMost);
    // Keeps a file no picture of the program shows any more.
    void put(Segment segment);
    // Lets every kept file go, and keeps none from now on.
    void close();
    // The bytes kept.
    uint64_t bytes() const;

    // Frees a file's pages and closes it.
    static void letGo(Segment segment);

    // Tests: called on the expiry thread before due files go (a hook that
    // throws stands for a failing expiry); empty for none.
    static void setExpiryHookForTesting(std::function<void()> hook);

private:
    struct Kept {
        Segment segment;
        uint64_t size = 0;
        std::chrono::steady_clock::time_point since;
    };
    void expire();

    const uint64_t capacity_;
    const uint64_t largest_;
    const std::chrono::milliseconds idle_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Kept> kept_;
    uint64_t bytes_ = 0;
    bool closed_ = false;
    bool ending_ = false;
    std::thread expiry_;
};

} // namespace Picture

#pragma once

// Bounded synchronisation helpers for the tests of the asynchronous layer.

#include "ThreadCount.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace lumora::test {

constexpr std::chrono::seconds kTimeout{10};

// Opens once and releases every waiter.
class Gate {
public:
    void open() { promise_.set_value(); }
    bool wait() const { return future_.wait_for(kTimeout) == std::future_status::ready; }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_ = promise_.get_future().share();
};

// Counts arrivals; waiters are released once `expected` have arrived.
class Rendezvous {
public:
    explicit Rendezvous(std::size_t expected) : expected_(expected) {}

    bool arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        return changed_.wait_for(lock, kTimeout, [&] { return arrived_ >= expected_; });
    }

    void arrive()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++arrived_;
        changed_.notify_all();
    }

    bool waitForAll()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] { return arrived_ >= expected_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t arrived_ = 0;
    const std::size_t expected_;
};

// Polls a condition that no event announces, for at most kTimeout.
inline bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace lumora::test

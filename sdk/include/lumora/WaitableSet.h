#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <unordered_set>

namespace lumora {

// A set of 64-bit values that threads can wait on until it is empty.
class WaitableSet {
public:
    static constexpr std::uint64_t noLimit = std::numeric_limits<std::uint64_t>::max();

    explicit WaitableSet(std::uint64_t capacity = noLimit);
    WaitableSet(const WaitableSet&) = delete;
    WaitableSet& operator=(const WaitableSet&) = delete;

    // Waits while the set is full, then inserts.
    void insert(std::uint64_t value);
    // As insert, with the value made by `produce` while the set's mutex is
    // held, so that no erase of that value can come before its insertion.
    void insertWith(const std::function<std::uint64_t()>& produce);
    bool erase(std::uint64_t value);
    // Calls the function with each value while the set's mutex is held.
    void forEach(const std::function<void(std::uint64_t)>& function);
    void waitEmpty();
    // Waits until the set is empty or the time has passed; returns whether it
    // is empty. A time of 0 or less tests once.
    bool waitEmptyFor(std::chrono::milliseconds timeout);

private:
    void insertLocked(std::unique_lock<std::mutex>& lock, const std::function<std::uint64_t()>& produce);

    std::unordered_set<std::uint64_t> values_;
    std::uint64_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace lumora

/*
 * Keeps a set of numbers with limited capacity, where inserting waits for room and other callers
 * can wait until the set is empty. One mutex guards the values, and one condition variable serves
 * both kinds of waiter, so each tests its own condition again after waking.
 */
#include "lumora/WaitableSet.h"

namespace lumora {

namespace {

// now + timeout on the steady clock, in nanoseconds, saturated instead of overflowing.
std::chrono::steady_clock::time_point deadlineAfter(std::chrono::milliseconds timeout)
{
    using std::chrono::nanoseconds;
    const auto now = std::chrono::steady_clock::now();
    if (timeout.count() <= 0)
        return now;
    constexpr std::int64_t maxNs = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t nsPerMs = 1000000;
    const std::int64_t nowNs = std::chrono::duration_cast<nanoseconds>(now.time_since_epoch()).count();
    std::int64_t deadlineNs = maxNs;
    // Dividing first keeps the product from overflowing. At 5000000000 ns, a timeout of 2 ms gives
    // 5002000000; one too long for the range gives the largest value.
    if (timeout.count() <= (maxNs - nowNs) / nsPerMs)
        deadlineNs = nowNs + timeout.count() * nsPerMs;
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(nanoseconds(deadlineNs)));
}

} // namespace

WaitableSet::WaitableSet(std::uint64_t capacity)
    : values_(8)
    , capacity_(capacity)
{
    values_.max_load_factor(1.0f);
}

void WaitableSet::insert(std::uint64_t value)
{
    std::unique_lock<std::mutex> lock(mutex_);
    insertLocked(lock, [value] { return value; });
}

void WaitableSet::insertWith(const std::function<std::uint64_t()>& produce)
{
    std::unique_lock<std::mutex> lock(mutex_);
    insertLocked(lock, produce);
}

void WaitableSet::insertLocked(std::unique_lock<std::mutex>& lock, const std::function<std::uint64_t()>& produce)
{
    // Even a value already present waits while the set is full. With a capacity of 0 the wait
    // never ends.
    changed_.wait(lock, [this] { return values_.size() < capacity_; });
    // produce() runs once there is room and with the mutex held, so it must not call back into
    // this set.
    if (values_.insert(produce()).second)
        changed_.notify_all();
}

bool WaitableSet::erase(std::uint64_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const bool erased = values_.erase(value) > 0;
    changed_.notify_all();
    return erased;
}

void WaitableSet::forEach(const std::function<void(std::uint64_t)>& function)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!function)
        return;
    // The mutex is held throughout, so function must not call this set either.
    for (auto value : values_)
        function(value);
}

void WaitableSet::waitEmpty()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return values_.empty(); });
}

bool WaitableSet::waitEmptyFor(std::chrono::milliseconds timeout)
{
    // Taken before locking, so time spent waiting for the mutex counts towards the timeout.
    const auto deadline = deadlineAfter(timeout);
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_until(lock, deadline, [this] { return values_.empty(); });
}

} // namespace lumora

#pragma once

// The threads of this process, and a bounded wait for them to end.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <thread>

namespace lumora::test {

// Threads of this process, as the kernel lists them.
inline std::size_t threadCount()
{
    return static_cast<std::size_t>(std::distance(
        std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

// True once this process runs at most count threads, waited for up to
// timeout: a killed decoder is reaped on a thread that ends after it.
inline bool threadsBackWithin(std::size_t count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (threadCount() > count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace lumora::test

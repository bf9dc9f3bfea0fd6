#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace Platform::Crash {

// File and process calls that are safe inside a signal handler: raw system
// calls, never libc wrappers that sanitizers intercept, nothing allocated,
// no locks. Failures answer -1 (or false) with errno set by the call.
class RawIo {
public:
    // A new file that must not exist yet: O_EXCL, no link followed, mode 0600.
    static int createExclusive(const char* path);
    static int openRead(const char* path);
    // A folder, for an fsync of the names in it.
    static int openFolder(const char* path);
    static int close(int fd);
    static ssize_t read(int fd, void* data, std::size_t size);
    // All of size bytes at offset; false on any failure.
    static bool writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset);
    static bool writeAll(int fd, const void* data, std::size_t size);
    // Reads until the buffer is full or the end of the file; the count read.
    static std::size_t readAll(int fd, char* buffer, std::size_t size);
    static int fsync(int fd);
    static int rename(const char* from, const char* to);
    static int unlink(const char* path);
    static pid_t pid();
    static pid_t tid();
    // Sends sig to one thread of this process.
    static int signalThread(pid_t tid, int sig);
    static std::int64_t secondsSinceEpoch();
    static void sleepMilliseconds(int milliseconds);
};

} // namespace Platform::Crash

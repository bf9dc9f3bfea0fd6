/*
 * Reaches the kernel by call number through syscall(), which turns a kernel error into -1 and
 * errno. Reading and writing restart after EINTR, and the whole-buffer calls also continue after
 * short transfers; the remaining calls are made once and hand back what they got. No state is kept
 * between calls, and descriptors stay the caller's to close.
 */
#include "platform/crash/RawIo.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace Platform::Crash {

int RawIo::createExclusive(const char* path)
{
    return static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

int RawIo::openRead(const char* path)
{
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC));
}

int RawIo::openFolder(const char* path)
{
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

int RawIo::close(int fd)
{
    // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could
    // hit one that another thread just opened.
    return static_cast<int>(syscall(SYS_close, fd));
}

ssize_t RawIo::read(int fd, void* data, std::size_t size)
{
    for (;;) {
        const auto n = static_cast<ssize_t>(syscall(SYS_read, fd, data, size));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

namespace {

// Repeats a write call until all bytes are out; false on an error or no progress.
template <typename WriteSome>
bool writeFully(const void* data, std::size_t size, WriteSome writeSome)
{
    const auto* bytes = static_cast<const char*>(data);
    std::uint64_t done = 0;
    while (done < size) {
        const auto n = static_cast<ssize_t>(writeSome(bytes + done, size - done, done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure too, or the loop would never end.
        if (n <= 0)
            return false;
        // Of 10 bytes, a first write of 4 leaves done at 4, and the next call gets the remaining
        // 6.
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

} // namespace

bool RawIo::writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset)
{
    return writeFully(data, size, [&](const char* bytes, std::size_t left, std::uint64_t done) {
        // The offset is explicit and moves with done; the descriptor's own file position is
        // neither used nor changed.
        return syscall(SYS_pwrite64, fd, bytes, left, offset + done);
    });
}

bool RawIo::writeAll(int fd, const void* data, std::size_t size)
{
    return writeFully(data, size,
        [&](const char* bytes, std::size_t left, std::uint64_t) { return syscall(SYS_write, fd, bytes, left); });
}

std::size_t RawIo::readAll(int fd, char* buffer, std::size_t size)
{
    std::size_t total = 0;
    while (total < size) {
        const auto n = read(fd, buffer + total, size - total);
        // An error ends the loop like the end of the file does, so the caller gets the bytes read
        // so far and cannot tell the two apart.
        if (n <= 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

int RawIo::fsync(int fd)
{
    return static_cast<int>(syscall(SYS_fsync, fd));
}

int RawIo::rename(const char* from, const char* to)
{
    return static_cast<int>(syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

int RawIo::unlink(const char* path)
{
    return static_cast<int>(syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

pid_t RawIo::pid()
{
    return static_cast<pid_t>(syscall(SYS_getpid));
}

pid_t RawIo::tid()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

int RawIo::signalThread(pid_t tid, int sig)
{
    // Naming the process as well keeps the signal from reaching another process that has since
    // been given the same thread id.
    return static_cast<int>(syscall(SYS_tgkill, pid(), tid, sig));
}

std::int64_t RawIo::secondsSinceEpoch()
{
    struct timespec now {};
    // A failed clock answers 0, not -1.
    if (syscall(SYS_clock_gettime, CLOCK_REALTIME, &now) != 0)
        return 0;
    return now.tv_sec;
}

void RawIo::sleepMilliseconds(int milliseconds)
{
    struct timespec wait {};
    wait.tv_sec = milliseconds / 1000;
    // The kernel refuses a tv_nsec of a full second or more, hence the split: 1500 becomes 1 s and
    // 500000000 ns.
    wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // A signal can end the wait early; the rest is not slept.
    syscall(SYS_nanosleep, &wait, nullptr);
}

} // namespace Platform::Crash

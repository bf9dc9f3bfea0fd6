/*
 * Replaces the C library's file functions in the test program with definitions that first look for
 * a matching fault in a shared list. A match sets errno and returns -1, or for an ignored mode
 * change returns 0; otherwise the request goes straight to the kernel through syscall(). Path
 * calls are matched by the text they are given, while fchmod and flock first turn the descriptor
 * into a path. The list, the count and the lock hook share one mutex, and an atomic flag lets
 * calls skip it while no fault is set.
 */
#include "SystemCallFaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumora::test {

namespace {

// Guards active, failed and lockedHook. It is not recursive, so no code that can open or lock a
// file through these functions may run while it is held.
std::mutex mutex;
std::vector<SystemCallFault> active;
// Read without the lock: open and lstat are called all the time, also in a
// child forked while another thread held the lock.
std::atomic<bool> anyActive { false };
int failed = 0;
std::function<void()> lockedHook;

// A null path counts as empty and matches only an empty end. The length test comes first, so that
// the start of the comparison never falls before the path: "/tmp/a/update" against "update"
// compares from offset 13 - 6 = 7.
bool endsWith(const char* path, const std::string& end)
{
    const std::size_t length = path ? std::strlen(path) : 0;
    return length >= end.size() && std::equal(end.begin(), end.end(), path + length - end.size());
}

// The errno the call fails with, or 0 when it is to be made; 1 for a
// matching fault whose error is not used (matched).
int injected(SystemCall call, const char* path, const char* other = nullptr, bool matched = false)
{
    if (!anyActive)
        return 0;
    const std::lock_guard<std::mutex> lock(mutex);
    // The first match in list order decides and ends the search, so one lookup adds at most one to
    // the count.
    for (const SystemCallFault& fault : active) {
        if (fault.call == call && (endsWith(path, fault.pathEnd) || (other && endsWith(other, fault.pathEnd)))) {
            ++failed;
            // A fault that is to fail its call needs a nonzero error, because 0 tells the caller
            // to go on to the kernel.
            return matched ? 1 : fault.error;
        }
    }
    return 0;
}

int fail(int error)
{
    errno = error;
    return -1;
}

} // namespace

// Replaces the faults set before rather than adding to them, and starts the count again. The state
// is shared by the whole process, so two objects must not live at once: the end of either clears
// the list.
SystemCallFaults::SystemCallFaults(std::vector<SystemCallFault> faults)
{
    const std::lock_guard<std::mutex> lock(mutex);
    active = std::move(faults);
    anyActive = !active.empty();
    failed = 0;
}

SystemCallFaults::~SystemCallFaults()
{
    const std::lock_guard<std::mutex> lock(mutex);
    active.clear();
    anyActive = false;
}

int SystemCallFaults::failures() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return failed;
}

void onLocked(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> lock(mutex);
    lockedHook = std::move(hook);
}

namespace {

void locked()
{
    // The hook is copied under the lock and run after its release. It may open files or call
    // onLocked itself, and both can take the same mutex.
    std::function<void()> hook;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        hook = lockedHook;
    }
    if (hook)
        hook();
}

// The caller owns the argument list and ends it. O_TMPFILE includes the O_DIRECTORY bit and is
// therefore compared whole: a plain O_DIRECTORY open passes no mode, and none may be read.
int openFile(int folder, const char* path, int flags, va_list arguments)
{
    // The mode is there only for a file that may be created.
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
    if (const int error = injected(SystemCall::Open, path))
        return fail(error);
    // Calling openat by name here would come back to the definition below and never end. syscall()
    // sets errno and returns -1 itself when the kernel refuses.
    return int(::syscall(SYS_openat, folder, path, flags, mode));
}

int statAt(int folder, const char* path, struct stat* status, int flags)
{
    if (const int error = injected(SystemCall::Stat, path))
        return fail(error);
    return int(::syscall(SYS_newfstatat, folder, path, status, flags));
}

// The errno a call on fd fails with, matched by the path the descriptor
// names, or 0 when it is to be made; 1 for a matching fault whose error is
// not used (matched).
int descriptorError(SystemCall call, int fd, bool matched = false)
{
    if (!anyActive)
        return 0;
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink writes no terminator, so one byte of the buffer is kept back for it.
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    // A descriptor without a link, such as a closed one, matches nothing; the real call then
    // reports its own error.
    if (length < 0)
        return 0;
    path[length] = '\0';
    return injected(call, path, nullptr, matched);
}

// Whether a mode change of path is to report success and change nothing.
bool ignoredModeChange(const char* path)
{
    return injected(SystemCall::ChmodIgnored, path, nullptr, true) != 0;
}

} // namespace

} // namespace lumora::test

using lumora::test::SystemCall;

extern "C" int chmod(const char* path, mode_t mode) noexcept
{
    // Looked up before the ignored change: with both faults set for a path the call fails, and
    // only one of them is counted.
    if (const int error = lumora::test::injected(SystemCall::Chmod, path))
        return lumora::test::fail(error);
    if (lumora::test::ignoredModeChange(path))
        return 0;
    return int(::syscall(SYS_fchmodat, AT_FDCWD, path, mode));
}

extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    if (const int error = lumora::test::descriptorError(SystemCall::Fchmod, fd))
        return lumora::test::fail(error);
    if (lumora::test::descriptorError(SystemCall::ChmodIgnored, fd, true))
        return 0;
    return int(::syscall(SYS_fchmod, fd, mode));
}

extern "C" int unlink(const char* path) noexcept
{
    if (const int error = lumora::test::injected(SystemCall::Unlink, path))
        return lumora::test::fail(error);
    return int(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

extern "C" int unlinkat(int folder, const char* path, int flags) noexcept
{
    // Covers AT_REMOVEDIR as well, so an Unlink fault also stops the removal of a folder.
    if (const int error = lumora::test::injected(SystemCall::Unlink, path))
        return lumora::test::fail(error);
    return int(::syscall(SYS_unlinkat, folder, path, flags));
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    // Qt names its O_TMPFILE temporaries so: that is no second name of a file.
    const bool temporary = std::strncmp(from, "/proc/self/fd/", 14) == 0;
    // A temporary skips the lookup altogether, so it is not counted either.
    if (const int error = temporary ? 0 : lumora::test::injected(SystemCall::HardLink, from))
        return lumora::test::fail(error);
    return int(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (const int error = lumora::test::injected(SystemCall::Rename, from))
        return lumora::test::fail(error);
    return int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    // Other flags, such as RENAME_NOREPLACE, go to the kernel without a lookup.
    if (flags & RENAME_EXCHANGE) {
        if (const int error = lumora::test::injected(SystemCall::Exchange, from, to))
            return lumora::test::fail(error);
    }
    return int(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = lumora::test::openFile(AT_FDCWD, path, flags, arguments);
    va_end(arguments);
    return fd;
}

// Code built for large files calls this name instead of open; without it those calls would pass
// the faults by.
extern "C" int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = lumora::test::openFile(AT_FDCWD, path, flags, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = lumora::test::openFile(folder, path, flags, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = lumora::test::openFile(folder, path, flags, arguments);
    va_end(arguments);
    return fd;
}

// The same layout on 64-bit systems.
static_assert(sizeof(struct stat64) == sizeof(struct stat));

extern "C" int lstat(const char* path, struct stat* status) noexcept
{
    return lumora::test::statAt(AT_FDCWD, path, status, AT_SYMLINK_NOFOLLOW);
}

extern "C" int lstat64(const char* path, struct stat64* status) noexcept
{
    return lumora::test::statAt(AT_FDCWD, path, reinterpret_cast<struct stat*>(status), AT_SYMLINK_NOFOLLOW);
}

extern "C" int fstatat(int folder, const char* path, struct stat* status, int flags) noexcept
{
    return lumora::test::statAt(folder, path, status, flags);
}

extern "C" int fstatat64(int folder, const char* path, struct stat64* status, int flags) noexcept
{
    return lumora::test::statAt(folder, path, reinterpret_cast<struct stat*>(status), flags);
}

extern "C" int flock(int fd, int operation) noexcept
{
    if (const int error = lumora::test::descriptorError(SystemCall::Lock, fd))
        return lumora::test::fail(error);
    const int result = int(::syscall(SYS_flock, fd, operation));
    // Only an exclusive lock runs the hook, not a shared one or an unlock. The lock is held
    // meanwhile, and the caller gets its result once the hook returns.
    if (result == 0 && (operation & LOCK_EX))
        lumora::test::locked();
    return result;
}

#include "SystemCallFaults.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumora::test {

namespace {

std::mutex mutex;
std::vector<SystemCallFault> active;
int failed = 0;

bool endsWith(const char* path, const std::string& end)
{
    const std::size_t length = path ? std::strlen(path) : 0;
    return length >= end.size() && std::equal(end.begin(), end.end(), path + length - end.size());
}

// The errno the call fails with, or 0 when it is to be made.
int injected(SystemCall call, const char* path, const char* other = nullptr)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (const SystemCallFault& fault : active) {
        if (fault.call == call && (endsWith(path, fault.pathEnd) || (other && endsWith(other, fault.pathEnd)))) {
            ++failed;
            return fault.error;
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

SystemCallFaults::SystemCallFaults(std::vector<SystemCallFault> faults)
{
    const std::lock_guard<std::mutex> lock(mutex);
    active = std::move(faults);
    failed = 0;
}

SystemCallFaults::~SystemCallFaults()
{
    const std::lock_guard<std::mutex> lock(mutex);
    active.clear();
}

int SystemCallFaults::failures() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return failed;
}

} // namespace lumora::test

using lumora::test::SystemCall;

extern "C" int chmod(const char* path, mode_t mode) noexcept
{
    if (const int error = lumora::test::injected(SystemCall::Chmod, path))
        return lumora::test::fail(error);
    return int(::syscall(SYS_fchmodat, AT_FDCWD, path, mode));
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    // Qt names its O_TMPFILE temporaries so: that is no second name of a file.
    const bool temporary = std::strncmp(from, "/proc/self/fd/", 14) == 0;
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
    if (flags & RENAME_EXCHANGE) {
        if (const int error = lumora::test::injected(SystemCall::Exchange, from, to))
            return lumora::test::fail(error);
    }
    return int(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

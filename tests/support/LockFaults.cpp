/*
 * Stands in for the C library's flock throughout the program it is linked into. Each call asks
 * injected whether the descriptor is the faulty file and otherwise makes the real system call. The
 * object and the replacement meet only in the globals below, guarded by one mutex, so one fault is
 * set at a time.
 */
#include "LockFaults.h"

#include <cerrno>
#include <mutex>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumora::test {

namespace {

std::mutex mutex;
bool active = false;
std::string faultPath;
int faultError = 0;
int failed = 0;

// The errno flock on fd fails with, or 0 when it is to be made.
int injected(int fd)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!active)
        return 0;
    struct stat file {};
    struct stat descriptor {};
    // Device and inode are compared, so a descriptor opened through another path matches too.
    if (::stat(faultPath.c_str(), &file) != 0 || ::fstat(fd, &descriptor) != 0 || file.st_dev != descriptor.st_dev
        || file.st_ino != descriptor.st_ino)
        return 0;
    ++failed;
    return faultError;
}

} // namespace

LockFaults::LockFaults(std::string path, int error)
{
    const std::lock_guard<std::mutex> lock(mutex);
    faultPath = std::move(path);
    faultError = error;
    failed = 0;
    active = true;
}

LockFaults::~LockFaults()
{
    const std::lock_guard<std::mutex> lock(mutex);
    active = false;
}

int LockFaults::failures() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return failed;
}

} // namespace lumora::test

extern "C" int flock(int fd, int operation) noexcept
{
    if (const int error = lumora::test::injected(fd)) {
        errno = error;
        return -1;
    }
    // Calling flock by name here would recurse.
    return int(::syscall(SYS_flock, fd, operation));
}

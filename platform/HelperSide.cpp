#include "platform/HelperSide.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

namespace Platform::HelperSide {

namespace {

void* watchParent(void* descriptor)
{
    pollfd parent{static_cast<int>(reinterpret_cast<intptr_t>(descriptor)), POLLIN, 0};
    while (::poll(&parent, 1, -1) < 0 && errno == EINTR) {
    }
    ::_exit(3);
}

// Without close_range (a kernel before 5.9, a filter that refuses it): the
// descriptors listed in /proc, read before any is closed. A listing that
// fails partway leaves the rest unknown, never closed.
bool closeListedFrom(int first)
{
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing)
        return false;
    std::vector<int> open;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry) {
            if (errno == 0)
                break;
            ::closedir(listing);
            return false;
        }
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd >= first && fd != ::dirfd(listing))
            open.push_back(static_cast<int>(fd));
    }
    ::closedir(listing);
    for (const int fd : open) {
        if (::close(fd) != 0 && errno == EBADF)
            return false;
    }
    return true;
}

} // namespace

bool closeDescriptorsFrom(int first)
{
    return ::syscall(SYS_close_range, first, ~0U, 0) == 0 || closeListedFrom(first);
}

// A parent-death signal (PR_SET_PDEATHSIG) follows the thread that started
// the child, not the process: the program starts helpers from threads that
// end. The parent's process descriptor turns readable when the whole
// process ends, however.
bool followParent(int parentPid)
{
    // A descriptor the program opened without close-on-exec must not stay
    // open here: a helper that cannot be sure of that does not run.
    if (!closeDescriptorsFrom(socket + 1))
        return false;
    const int parent = static_cast<int>(::syscall(SYS_pidfd_open, parentPid, 0));
    if (parent < 0 || ::getppid() != parentPid)
        return false;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t watcher;
    const bool started =
        ::pthread_create(&watcher, &attributes, watchParent, reinterpret_cast<void*>(intptr_t(parent))) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

uint64_t addressSpaceInUse()
{
    // Kept open: read again from its start, the kernel tells the sizes anew.
    static const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    char text[128];
    const ssize_t got = statm >= 0 ? ::pread(statm, text, sizeof text - 1, 0) : -1;
    if (got <= 0)
        return 0;
    text[got] = '\0';
    char* end = nullptr;
    const unsigned long long pages = std::strtoull(text, &end, 10);
    return end != text ? pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

bool limitAddressSpace(uint64_t bytes, bool hardToo)
{
    // Only this process changes its limits: the hard one is read once.
    static rlimit known = [] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_AS, &limit) != 0)
            limit.rlim_max = 0;
        return limit;
    }();
    if (known.rlim_max == 0)
        return false;
    rlimit limit = known;
    limit.rlim_cur = bytes;
    if (hardToo)
        limit.rlim_max = bytes;
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    known = limit;
    return true;
}

} // namespace Platform::HelperSide

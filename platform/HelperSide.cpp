#include "platform/HelperSide.h"

#include <cerrno>
#include <cstdio>

#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform::HelperSide {

namespace {

void* watchParent(void* descriptor)
{
    pollfd parent{static_cast<int>(reinterpret_cast<intptr_t>(descriptor)), POLLIN, 0};
    while (::poll(&parent, 1, -1) < 0 && errno == EINTR) {
    }
    ::_exit(3);
}

} // namespace

// A parent-death signal (PR_SET_PDEATHSIG) follows the thread that started
// the child, not the process: the program starts helpers from threads that
// end. The parent's process descriptor turns readable when the whole
// process ends, however.
bool followParent(int parentPid)
{
    ::syscall(SYS_close_range, socket + 1, ~0U, 0);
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
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm)
        return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

bool limitAddressSpace(uint64_t bytes, bool hardToo)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = bytes;
    if (hardToo)
        limit.rlim_max = bytes;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace Platform::HelperSide

#pragma once

// System calls refused by a seccomp filter, as an old kernel or an exhausted
// system refuses them. Set in a child process of its own (a death test):
// the filter cannot be taken back.

#include "SeccompFilter.h"

#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <system_error>
#include <thread>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/syscall.h>

namespace lumora::test {

struct RefusedCall {
    long call = 0;
    int error = 0;
    // When set, refused only when the first argument holds these bits.
    unsigned flags = 0;
};

// Every thread of this process, and every process it starts from now on,
// gets error for each call listed. False when the filter cannot be set.
inline bool refuseCalls(std::initializer_list<RefusedCall> calls)
{
    std::vector<sock_filter> filter;
    for (const RefusedCall& refused : calls) {
        const sock_filter refusal = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (refused.error & SECCOMP_RET_DATA));
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        if (refused.flags == 0) {
            filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(refused.call), 0, 1));
            filter.push_back(refusal);
            continue;
        }
        // The low half of the first argument (little endian).
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(refused.call), 0, 3));
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, refused.flags, 0, 1));
        filter.push_back(refusal);
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return installFilter(filter);
}

// Every thread of this process, and every process it starts from now on,
// gets error for call with command as its second argument (fcntl, ioctl);
// the call's other commands go through. False when the filter cannot be set.
inline bool refuseCommand(long call, unsigned command, int error)
{
    return installFilter({
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 3),
        // The low half of the second argument (little endian).
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, command, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

// No thread can be made any more, as when the system has run out of them:
// glibc tries clone3 and, told it is missing, clone, which fails for a
// thread. Processes can still be started. True once a thread start throws.
inline bool refuseNewThreads()
{
    if (!refuseCalls({{SYS_clone3, ENOSYS}, {SYS_clone, EAGAIN, CLONE_THREAD}}))
        return false;
    try {
        std::thread([] {}).join();
        return false;
    } catch (const std::system_error&) {
        return true;
    }
}

} // namespace lumora::test

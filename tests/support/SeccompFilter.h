#pragma once

// Seccomp filters for tests that need the system to answer some calls its own
// way. A filter cannot be taken back: set one in a child process of its own
// (a death test).

#include <csignal>
#include <cstddef>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumora::test {

// handler answers every call a filter traps (SECCOMP_RET_TRAP): it gets the
// call in siginfo_t::si_syscall and its registers in the context, and sets
// REG_RAX to what the call returns. Only async-signal-safe calls in it.
// False when the handler cannot be set.
inline bool trapSignal(void (*handler)(int, siginfo_t*, void*))
{
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGSYS, &action, nullptr) == 0;
}

// Every thread of this process, and every process it starts from now on,
// runs rules for each x86-64 call; calls of other architectures go through,
// their numbers being others. The rules start with the architecture loaded,
// so each loads what it looks at. False when the filter cannot be set.
inline bool installFilter(const std::vector<sock_filter>& rules)
{
    std::vector<sock_filter> filter{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    filter.insert(filter.end(), rules.begin(), rules.end());
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

} // namespace lumora::test

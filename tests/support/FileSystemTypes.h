#pragma once

// statfs and fstatfs as they answer on a file system of another type (vfat,
// exfat, FUSE): they succeed with that type and zero for everything else. A
// seccomp filter traps both calls and a SIGSYS handler answers them. Set in a
// child process of its own (a death test): the filter cannot be taken back.

#include "SeccompFilter.h"

#include <cerrno>
#include <csignal>
#include <cstddef>

#include <sys/syscall.h>
#include <sys/vfs.h>
#include <ucontext.h>

namespace lumora::test {

namespace detail {

inline volatile long shownFileSystemType = 0;

// Only async-signal-safe work: it runs in the SIGSYS handler.
inline void onStatfsCall(int, siginfo_t* info, void* context)
{
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    long result = -ENOSYS;
    if (info->si_syscall == SYS_statfs || info->si_syscall == SYS_fstatfs) {
        auto* answer = reinterpret_cast<struct statfs*>(registers[REG_RSI]);
        auto* bytes = reinterpret_cast<volatile unsigned char*>(answer);
        for (std::size_t i = 0; i < sizeof(struct statfs); ++i)
            bytes[i] = 0;
        answer->f_type = shownFileSystemType;
        result = 0;
    }
    registers[REG_RAX] = result;
}

} // namespace detail

// Every thread of this process is told from now on that every file is on a
// file system of type (statfs's f_type). False when the filter cannot be set.
inline bool showFileSystemType(long type)
{
    detail::shownFileSystemType = type;
    if (!trapSignal(&detail::onStatfsCall))
        return false;
    return installFilter({
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_statfs, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fstatfs, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

} // namespace lumora::test

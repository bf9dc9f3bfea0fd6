#pragma once

// Hard links as a file system makes them that numbers its files by name
// (FUSE without inode numbers of its own, such as sshfs): link and linkat
// succeed, but the new name shows a file of its own, another inode. A seccomp
// filter traps both calls and a SIGSYS handler makes that file. Set in a
// child process of its own (a death test): the filter cannot be taken back.

#include "SeccompFilter.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <ctime>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace lumora::test {

// What the new name shows.
enum class LinkedName {
    SameFile, // the bytes and times of the file linked to
    OtherSize, // other bytes, of another size, at the same times
    OtherTime, // the same bytes, changed an hour earlier
};

namespace detail {

inline volatile sig_atomic_t linkedName = 0;

// Only async-signal-safe calls: it runs in the SIGSYS handler. Returns 0 or
// minus the errno value, as the system call would.
inline long makeLinkedName(int fromFolder, const char* from, int toFolder, const char* to)
{
    const int in = ::openat(fromFolder, from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return -errno;
    struct stat status {};
    if (::fstat(in, &status) != 0) {
        const long error = -errno;
        ::close(in);
        return error;
    }
    const int out =
        ::openat(toFolder, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 07777);
    if (out < 0) {
        const long error = -errno;
        ::close(in);
        return error;
    }
    const auto shown = static_cast<LinkedName>(linkedName);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(in, buffer, sizeof buffer)) > 0)
        if (::write(out, buffer, static_cast<size_t>(got)) != got)
            break;
    if (shown == LinkedName::OtherSize)
        (void)!::write(out, "theirs", 6);
    struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (shown == LinkedName::OtherTime)
        times[1].tv_sec -= 3600;
    ::futimens(out, times);
    ::close(out);
    ::close(in);
    return 0;
}

inline void onLinkCall(int, siginfo_t* info, void* context)
{
    const int saved = errno;
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const auto argument = [registers](int index) { return registers[index]; };
    long result = -ENOSYS;
    if (info->si_syscall == SYS_link)
        result = makeLinkedName(AT_FDCWD, reinterpret_cast<const char*>(argument(REG_RDI)), AT_FDCWD,
            reinterpret_cast<const char*>(argument(REG_RSI)));
    else if (info->si_syscall == SYS_linkat)
        result = makeLinkedName(static_cast<int>(argument(REG_RDI)), reinterpret_cast<const char*>(argument(REG_RSI)),
            static_cast<int>(argument(REG_RDX)), reinterpret_cast<const char*>(argument(REG_R10)));
    registers[REG_RAX] = result;
    errno = saved;
}

} // namespace detail

// Every thread of this process makes hard links as above from now on, the
// new name showing what shown says. False when the filter cannot be set.
inline bool linkAsNewFiles(LinkedName shown)
{
    detail::linkedName = static_cast<sig_atomic_t>(shown);
    if (!trapSignal(&detail::onLinkCall))
        return false;
    return installFilter({
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_link, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_linkat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

} // namespace lumora::test

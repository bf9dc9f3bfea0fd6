#pragma once

#include <functional>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumora::test {

// The exit code of a run in the first process of a new pid namespace, where
// the pids handed out next are known. body ends with _exit; its own end by a
// signal reads as 126, a namespace that cannot be made as 77, and a fork or
// wait of this process that fails as -1.
inline int exitCodeInPidNamespace(const std::function<void()>& body)
{
    const pid_t outer = ::fork();
    if (outer == 0) {
        if (::unshare(CLONE_NEWPID) != 0)
            ::_exit(77);
        const pid_t first = ::fork();
        if (first == 0) {
            body();
            ::_exit(125);
        }
        int status = 0;
        if (first < 0 || ::waitpid(first, &status, 0) != first || !WIFEXITED(status))
            ::_exit(126);
        ::_exit(WEXITSTATUS(status));
    }
    if (outer < 0)
        return -1;
    int status = 0;
    if (::waitpid(outer, &status, 0) != outer || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace lumora::test

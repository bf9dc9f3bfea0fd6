/*
 * Forks a child whose stdout and stderr share one pipe, and drains that pipe before waiting, since
 * a full pipe would block the child.
 */
#include "Subprocess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace lumora::test {

ProcessResult runProcess(const std::vector<std::string>& arguments)
{
    ProcessResult result;
    if (arguments.empty())
        return result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; _exit skips the exit handlers and stdio buffers
        // inherited from the parent.
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            result.output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // A failed fork leaves pid negative, so exitCode keeps -1, as it does for a child killed by a
    // signal.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace lumora::test

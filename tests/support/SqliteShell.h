/*
 * Spawns sqlite3 with its stdout on a pipe, reads that pipe to its end, then reaps the child and
 * turns its status into an exit code; stderr stays the caller's.
 */
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace lumora::test {

struct ShellResult {
    // Stays -1 when the pipe or the spawn fails; a child ended by a signal gives -1 too.
    int exitCode = -1;
    std::string output; // stdout, trailing newline removed
};

// Runs the sqlite3 command-line tool on a database file, from an argument list.
inline ShellResult sqliteShell(const std::string& database, const std::string& sql)
{
    ShellResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<std::string> args = {"sqlite3", "-batch", database, sql};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The parent's write end is closed by now; were it open, read would never report the end.
    // Reading comes before waitpid because a child facing a full pipe blocks and would not exit.
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.output.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipeFds[0]);
    // Drops every newline at the end, so "1\n\n" becomes "1".
    while (!result.output.empty() && result.output.back() == '\n')
        result.output.pop_back();
    return result;
}

} // namespace lumora::test

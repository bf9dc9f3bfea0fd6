#pragma once

// A child process started from an argument list (bytes as given, never
// through a shell) with pipes on its standard input and output. Every wait
// is bounded; a child still running at destruction is killed and reaped.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lumora::test {

class ChildProcess {
public:
    // env: "NAME=value" entries that replace or add to this process's environment.
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0)
            return;
        if (::pipe2(output, O_CLOEXEC) != 0) {
            ::close(input[0]);
            ::close(input[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);

        std::vector<std::string> environment = mergedEnvironment(env);
        std::vector<char*> argv;
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        stdin_ = input[1];
        stdout_ = output[0];
    }

    // A child still running gets the end of its input and a few seconds to
    // finish (so that it cleans up after itself) before it is killed.
    ~ChildProcess()
    {
        closeInput();
        wait(std::chrono::seconds(10));
        if (running()) {
            kill();
            wait(std::chrono::seconds(10));
        }
        if (stdout_ >= 0)
            ::close(stdout_);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !exitStatus_; }

    // The next line of output without its newline; nothing when no whole
    // line came within the time or the output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (stdout_ < 0 || left.count() <= 0)
                return std::nullopt;
            pollfd fd{stdout_, POLLIN, 0};
            const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t got = ::read(stdout_, chunk, sizeof chunk);
            if (got <= 0)
                return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // False when not all of text went to the child's input.
    bool writeInput(const std::string& text)
    {
        std::size_t done = 0;
        while (stdin_ >= 0 && done < text.size()) {
            const ssize_t wrote = ::write(stdin_, text.data() + done, text.size() - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            done += static_cast<std::size_t>(wrote);
        }
        return done == text.size();
    }

    void closeInput()
    {
        if (stdin_ >= 0)
            ::close(stdin_);
        stdin_ = -1;
    }

    void kill()
    {
        if (running())
            ::kill(pid_, SIGKILL);
    }

    // The exit code; -1 when it ended by a signal or is still running after the time.
    int wait(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (running()) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                exitStatus_ = status;
                break;
            }
            if (done < 0 || std::chrono::steady_clock::now() >= deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!exitStatus_ || !WIFEXITED(*exitStatus_))
            return -1;
        return WEXITSTATUS(*exitStatus_);
    }

private:
    static std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes)
    {
        std::vector<std::string> result;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            bool replaced = false;
            for (const auto& change : changes)
                replaced = replaced || change.substr(0, change.find('=')) == name;
            if (!replaced)
                result.push_back(text);
        }
        result.insert(result.end(), changes.begin(), changes.end());
        return result;
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string buffer_;
    std::optional<int> exitStatus_;
};

// Runs a child to its end and returns its exit code (-1 when it did not end in time).
inline int runToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
    std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    ChildProcess child(args, env);
    child.closeInput();
    return child.started() ? child.wait(timeout) : -1;
}

} // namespace lumora::test

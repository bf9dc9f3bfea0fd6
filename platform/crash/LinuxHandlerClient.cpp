#include "platform/crash/LinuxHandlerClient.h"

#include "platform/crash/CrashCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace Platform::Crash {

namespace {

void closeBoth(int ends[2])
{
    ::close(ends[0]);
    ::close(ends[1]);
}

// Waits for the child to end and reaps it, through its pidfd where there is
// one: a child reaped elsewhere leaves a pid that may be another child's by
// now. A signal caught meanwhile does not end the wait: Qt's SIGCHLD handler
// is installed without SA_RESTART. Closes the pidfd.
void reapChild(pid_t pid, int pidfd, int options = 0)
{
    if (pidfd < 0) {
        while (::waitpid(pid, nullptr, options) < 0 && errno == EINTR) {
        }
        return;
    }
    siginfo_t info {};
    while (::waitid(P_PIDFD, static_cast<id_t>(pidfd), &info, WEXITED | options) < 0 && errno == EINTR) {
    }
    ::close(pidfd);
}

// Kills the child, through its pidfd where there is one; one reaped
// elsewhere already is left alone.
void killChild(pid_t pid, int pidfd)
{
    if (pidfd < 0 || (::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) != 0 && errno != ESRCH))
        ::kill(pid, SIGKILL);
}

std::vector<std::string> handlerArguments(const std::string& handlerExe, const std::string& database,
    const std::string& metrics, const std::string& url, const std::map<std::string, std::string>& annotations,
    const std::vector<std::string>& arguments, const std::vector<std::string>& attachments)
{
    std::vector<std::string> args = {
        handlerExe, "--database=" + database, "--metrics-dir=" + metrics, "--url=" + url};
    for (const auto& [key, value] : annotations)
        args.push_back("--annotation=" + key + "=" + value);
    for (const auto& path : attachments)
        args.push_back("--attachment=" + path);
    args.insert(args.end(), arguments.begin(), arguments.end());
    return args;
}

} // namespace

// The handler sees the end of its input (closed first, as the last member),
// makes its last pass and exits.
LinuxHandlerClient::~LinuxHandlerClient() = default;

bool LinuxHandlerClient::start(const std::string& handlerExe, const std::string& database, const std::string& metrics,
    const std::string& url, const std::string& /*proxy*/, const std::map<std::string, std::string>& annotations,
    const std::vector<std::string>& arguments, bool /*restartable*/, bool asynchronousStart,
    const std::vector<std::string>& attachments)
{
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        closeBoth(input);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);

    std::vector<std::string> args
        = handlerArguments(handlerExe, database, metrics, url, annotations, arguments, attachments);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, handlerExe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(input[1]);
        ::close(output[0]);
        return false;
    }

    // The child is not reaped yet: its pid is still its own. A handler that
    // has ended and was reaped by now has none to open.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const bool gone = pidfd < 0 && errno == ESRCH;
    const bool ready = asynchronousStart || waitForReady(output[0]);
    ::close(output[0]);
    if (!ready) {
        ::close(input[1]);
        if (!gone) {
            killChild(pid, pidfd);
            reapChild(pid, pidfd);
        }
        return false;
    }
    releaseHandler();
    pid_ = pid;
    pidfd_.reset(pidfd);
    reaped_ = gone;
    input_.reset(input[1]);
    CrashCapture::install(database + "/pending", annotations, attachments);
    return true;
}

bool LinuxHandlerClient::waitForReady(int readEnd)
{
    const auto deadline = std::chrono::steady_clock::now() + readyWait;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{readEnd, POLLIN, 0};
        const int polled = ::poll(&fd, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        char answer = 0;
        const ssize_t n = ::read(readEnd, &answer, 1);
        if (n < 0 && errno == EINTR)
            continue;
        return n == 1 && answer == 'R';
    }
}

void LinuxHandlerClient::releaseHandler()
{
    if (!input_)
        return;
    input_.reset();
    if (reaped_) {
        pid_ = 0;
        return;
    }
    // The handler ends after its last pass; its exit status is collected
    // without holding up the caller. reapChild closes the pidfd.
    const int pidfd = pidfd_.release();
    try {
        std::thread([pid = pid_, pidfd] { reapChild(pid, pidfd); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: reaped now if it has ended already, else it
        // stays a zombie until this process ends.
        reapChild(pid_, pidfd, WNOHANG);
    }
    pid_ = 0;
}

} // namespace Platform::Crash

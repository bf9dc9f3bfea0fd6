#include "platform/crash/LinuxHandlerClient.h"

#include "platform/crash/CrashCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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

// Waits for the child to end and reaps it. A signal caught meanwhile does not
// end the wait: Qt's SIGCHLD handler is installed without SA_RESTART.
void reapChild(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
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

LinuxHandlerClient::~LinuxHandlerClient()
{
    // The handler sees the end of its input, makes its last pass and exits.
    if (input_ >= 0)
        ::close(input_);
}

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

    const bool ready = asynchronousStart || waitForReady(output[0]);
    ::close(output[0]);
    if (!ready) {
        ::close(input[1]);
        ::kill(pid, SIGKILL);
        reapChild(pid);
        return false;
    }
    releaseHandler();
    pid_ = pid;
    input_ = input[1];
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
    if (input_ < 0)
        return;
    ::close(input_);
    input_ = -1;
    // The handler ends after its last pass; its exit status is collected
    // without holding up the caller.
    try {
        std::thread([pid = pid_] { reapChild(pid); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: reaped now if it has ended already, else it
        // stays a zombie until this process ends.
        ::waitpid(pid_, nullptr, WNOHANG);
    }
    pid_ = 0;
}

} // namespace Platform::Crash

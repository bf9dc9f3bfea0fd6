#include "CrashTestSupport.h"
#include "FakeCrashHandler.h"
#include "PidNamespace.h"
#include "RefusedCalls.h"

#include "platform/crash/CrashCapture.h"
#include "platform/crash/LinuxHandlerClient.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace lumora::test;
using namespace std::chrono_literals;
using Platform::Crash::LinuxHandlerClient;

namespace {

class LinuxHandlerClientTest : public ::testing::Test {
protected:
    bool start(LinuxHandlerClient& client, const std::string& exe, bool asynchronous = false)
    {
        return client.start(exe, database(), database(), "https://crash.example.org/api", "",
            {{"format", "minidump"}, {"sentry[release]", "1.5.0.0280"}}, {"--no-rate-limit"}, true, asynchronous,
            {"/var/log/a.log", "/var/log/b c.log"});
    }
    std::string database() const { return (dir_ / "crashdb").string(); }

    TempDir dir_;
};

bool waitForFile(const std::string& path, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (access(path.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool awaitState(const std::function<bool()>& reached, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!reached()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Whether descriptor fd of this process is the pidfd of pid.
bool isPidfdOf(long long fd, pid_t pid)
{
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("Pid:", 0) == 0)
            return std::stol(line.substr(4)) == pid;
    }
    return false;
}

// The thread of this process blocked waiting for pid, by its pid or its
// pidfd; 0 when there is none.
pid_t threadWaitingFor(pid_t pid)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream call(task.path() / "syscall");
        long number = -1;
        std::string first;
        std::string second;
        if (!(call >> number >> first >> second))
            continue;
        const bool byPid = number == SYS_wait4 && std::stoll(first, nullptr, 16) == pid;
        const bool byPidfd = number == SYS_waitid && std::stoll(first, nullptr, 16) == P_PIDFD
            && isPidfdOf(std::stoll(second, nullptr, 16), pid);
        if (byPid || byPidfd)
            return static_cast<pid_t>(std::stol(task.path().filename().string()));
    }
    return 0;
}

// A process that has ended and is not reaped.
bool isZombie(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto name = line.rfind(')');
    return name != std::string::npos && line.compare(name, 3, ") Z") == 0;
}

std::atomic<long> catchingThread{0};

void noteCatchingThread(int)
{
    catchingThread = ::syscall(SYS_gettid);
}

// A SIGCHLD handler installed without SA_RESTART, as Qt's is, for the life of
// the object.
class ChildSignalCaught {
public:
    ChildSignalCaught()
    {
        struct sigaction caught {};
        caught.sa_handler = noteCatchingThread;
        sigemptyset(&caught.sa_mask);
        installed_ = ::sigaction(SIGCHLD, &caught, &previous_) == 0;
    }
    ~ChildSignalCaught()
    {
        if (installed_)
            ::sigaction(SIGCHLD, &previous_, nullptr);
    }
    ChildSignalCaught(const ChildSignalCaught&) = delete;
    ChildSignalCaught& operator=(const ChildSignalCaught&) = delete;

    bool installed() const { return installed_; }

private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

TEST_F(LinuxHandlerClientTest, ReadyHandlerGetsItsArgumentsAndTheCaptureIsInstalled)
{
    const std::string exe = writeFakeCrashHandler(dir_.str(), FakeHandlerMode::answers);
    LinuxHandlerClient client;
    // The capture stays for the process: an earlier case may have installed
    // one. Each install prepares a report of a new id.
    const std::string before = Platform::Crash::CrashCapture::reportId();
    ASSERT_TRUE(start(client, exe));
    EXPECT_GT(client.handlerPid(), 0);
    EXPECT_EQ(fileContent(exe + ".args"),
        "--database=" + database() + "\n--metrics-dir=" + database()
            + "\n--url=https://crash.example.org/api\n--annotation=format=minidump\n"
              "--annotation=sentry[release]=1.5.0.0280\n--attachment=/var/log/a.log\n--attachment=/var/log/b c.log\n"
              "--no-rate-limit\n");
    EXPECT_EQ(Platform::Crash::CrashCapture::reportId().size(), 32u);
    EXPECT_NE(Platform::Crash::CrashCapture::reportId(), before) << "no capture was installed";
}

TEST_F(LinuxHandlerClientTest, HandlerKeepsRunningUntilALaterStartClosesItsInput)
{
    const std::string first = (dir_ / "first").string();
    const std::string second = (dir_ / "second").string();
    mkdir(first.c_str(), 0700);
    mkdir(second.c_str(), 0700);
    LinuxHandlerClient client;
    ASSERT_TRUE(start(client, writeFakeCrashHandler(first, FakeHandlerMode::answers)));
    EXPECT_FALSE(waitForFile(first + "/crashpad_handler.ended", 300ms));
    ASSERT_TRUE(start(client, writeFakeCrashHandler(second, FakeHandlerMode::answers)));
    EXPECT_TRUE(waitForFile(first + "/crashpad_handler.ended", 5s));
    EXPECT_FALSE(waitForFile(second + "/crashpad_handler.ended", 300ms));
}

// The handler a later start replaces is reaped on a thread of its own; with
// no thread to be had, the new handler is still the one held.
TEST_F(LinuxHandlerClientTest, ALaterStartWithoutThreadsLeftStillHoldsTheNewHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string first = (dir_ / "first").string();
    const std::string second = (dir_ / "second").string();
    mkdir(first.c_str(), 0700);
    mkdir(second.c_str(), 0700);
    const std::string firstExe = writeFakeCrashHandler(first, FakeHandlerMode::answers);
    const std::string secondExe = writeFakeCrashHandler(second, FakeHandlerMode::answers);
    EXPECT_EXIT(
        {
            LinuxHandlerClient client;
            if (!start(client, firstExe))
                ::_exit(1);
            if (!refuseNewThreads())
                ::_exit(2);
            const pid_t replaced = client.handlerPid();
            if (!start(client, secondExe))
                ::_exit(3);
            if (client.handlerPid() <= 0 || client.handlerPid() == replaced)
                ::_exit(4);
            if (!waitForFile(first + "/crashpad_handler.ended", 5s))
                ::_exit(5);
            ::_exit(waitForFile(second + "/crashpad_handler.ended", 300ms) ? 6 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A signal caught while the replaced handler is awaited does not end the
// wait: the handler is reaped once it ends and is left no zombie.
TEST_F(LinuxHandlerClientTest, ReplacedHandlerIsReapedThoughASignalInterruptsTheWait)
{
    const ChildSignalCaught caught;
    ASSERT_TRUE(caught.installed());
    const std::string first = (dir_ / "first").string();
    const std::string second = (dir_ / "second").string();
    mkdir(first.c_str(), 0700);
    mkdir(second.c_str(), 0700);
    // Past the end of its input, the first handler waits for the test to
    // open and close the pipe named "release".
    const std::string release = first + "/release";
    ASSERT_EQ(mkfifo(release.c_str(), 0600), 0);
    const std::string firstExe = first + "/crashpad_handler";
    std::ofstream(firstExe) << "#!/bin/sh\nprintf R\ncat > /dev/null\nread line < '" << release << "'\n";
    chmod(firstExe.c_str(), 0700);

    LinuxHandlerClient client;
    ASSERT_TRUE(start(client, firstExe));
    const pid_t replaced = client.handlerPid();
    ASSERT_TRUE(start(client, writeFakeCrashHandler(second, FakeHandlerMode::answers)));
    pid_t waiter = 0;
    ASSERT_TRUE(awaitState([&] { return (waiter = threadWaitingFor(replaced)) != 0; }, 5s));
    ASSERT_EQ(::syscall(SYS_tgkill, ::getpid(), waiter, SIGCHLD), 0);
    ASSERT_TRUE(awaitState([&] { return catchingThread == waiter; }, 5s));

    const int opened = ::open(release.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    ::close(opened);
    const std::string entry = "/proc/" + std::to_string(replaced);
    EXPECT_TRUE(awaitState([&] { return ::access(entry.c_str(), F_OK) != 0; }, 5s))
        << (isZombie(replaced) ? "left a zombie" : "still running");
}

TEST_F(LinuxHandlerClientTest, OtherChildrenDoNotHoldTheHandlersInput)
{
    LinuxHandlerClient* client = new LinuxHandlerClient;
    const std::string exe = writeFakeCrashHandler(dir_.str(), FakeHandlerMode::answers);
    ASSERT_TRUE(start(*client, exe));
    // A child started afterwards and still running must not keep the pipe open.
    const ProcessResult sleeper = runBounded({"sh", "-c", "sleep 3 & echo started"}, dir_);
    ASSERT_TRUE(sleeper.started);
    delete client;
    EXPECT_TRUE(waitForFile(exe + ".ended", 2s));
}

TEST_F(LinuxHandlerClientTest, HandlerThatNeverAnswersFailsAfterTheWait)
{
    const std::string exe = writeFakeCrashHandler(dir_.str(), FakeHandlerMode::silent);
    LinuxHandlerClient client;
    // Installed by an earlier case or not: a failed start installs nothing.
    const std::string before = Platform::Crash::CrashCapture::reportId();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(start(client, exe));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 4900ms);
    EXPECT_LT(waited, 6s);
    EXPECT_EQ(client.handlerPid(), 0);
    EXPECT_EQ(Platform::Crash::CrashCapture::reportId(), before);
}

namespace {

// The next pid of this process's pid namespace.
bool setNextPid(pid_t pid)
{
    std::ofstream next("/proc/sys/kernel/ns_last_pid");
    next << pid - 1;
    next.flush();
    return next.good();
}

// In a pid namespace of its own: a handler that never answers is reaped by
// code that waits for every child while the start waits for its answer, and
// its pid goes to a new child. 0: that child lives on, unreaped; 1: the
// start killed or reaped it; 3: the pid could not be given again.
[[noreturn]] void startAfterReuse(const std::string& exe, const std::string& database, const std::string& pidFile)
{
    std::atomic<pid_t> other{0};
    std::atomic<bool> reused{false};
    std::thread reaper([&] {
        pid_t handler = 0;
        if (!awaitState(
                [&] {
                    std::ifstream file(pidFile);
                    return static_cast<bool>(file >> handler);
                },
                3s))
            return;
        ::kill(handler, SIGKILL);
        int status = 0;
        if (::waitpid(-1, &status, 0) != handler || !setNextPid(handler))
            return;
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;)
                ::pause();
        }
        other = child;
        reused = child == handler;
    });
    LinuxHandlerClient client;
    const bool started = client.start(exe, database, database, "https://crash.example.org/api", "", {}, {}, true,
        false, {});
    reaper.join();
    if (started || !reused) {
        if (other > 0)
            ::kill(other, SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    const bool spared = ::kill(other, 0) == 0 && ::waitpid(other, &status, WNOHANG) == 0;
    ::kill(other, SIGKILL);
    ::_exit(spared ? 0 : 1);
}

} // namespace

// A handler reaped elsewhere while the start waits for its answer leaves its
// pid free: the child that gets it next is neither killed nor reaped by the
// failed start. Needs a pid namespace whose next pid can be set (root);
// skipped elsewhere.
TEST_F(LinuxHandlerClientTest, FailedStartSparesTheChildWithTheReapedHandlersPid)
{
    const std::string exe = (dir_ / "crashpad_handler").string();
    const std::string pidFile = (dir_ / "handler.pid").string();
    // Its output stays open after it is killed, held by a child of its own
    // (ended with the namespace), so that the start waits for the answer.
    std::ofstream(exe) << "#!/bin/sh\nsleep 30 &\necho $$ > '" << pidFile << "'\nexec sleep 30\n";
    chmod(exe.c_str(), 0700);
    const int code = lumora::test::exitCodeInPidNamespace([&] { startAfterReuse(exe, database(), pidFile); });
    ASSERT_GE(code, 0);
    if (code == 77 || code == 3)
        GTEST_SKIP() << "no pid namespace whose next pid can be set";
    EXPECT_EQ(code, 0) << "1: the child with the reaped handler's pid was killed or reaped";
}

TEST_F(LinuxHandlerClientTest, MissingOrFailingHandlerFailsAtOnce)
{
    LinuxHandlerClient client;
    // Installed by an earlier case or not: a failed start installs nothing.
    const std::string before = Platform::Crash::CrashCapture::reportId();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(start(client, (dir_ / "nothing" / "crashpad_handler").string()));
    EXPECT_FALSE(start(client, writeFakeCrashHandler(dir_.str(), FakeHandlerMode::exitsAtOnce)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(Platform::Crash::CrashCapture::reportId(), before);
}

TEST_F(LinuxHandlerClientTest, AsynchronousStartDoesNotWaitForTheAnswer)
{
    const std::string exe = writeFakeCrashHandler(dir_.str(), FakeHandlerMode::silent);
    LinuxHandlerClient client;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(start(client, exe, true));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    kill(client.handlerPid(), SIGKILL);
}

} // namespace

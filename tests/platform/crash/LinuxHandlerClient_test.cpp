#include "CrashTestSupport.h"
#include "FakeCrashHandler.h"
#include "RefusedCalls.h"

#include "platform/crash/CrashCapture.h"
#include "platform/crash/LinuxHandlerClient.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST_F(LinuxHandlerClientTest, ReadyHandlerGetsItsArgumentsAndTheCaptureIsInstalled)
{
    const std::string exe = writeFakeCrashHandler(dir_.str(), FakeHandlerMode::answers);
    LinuxHandlerClient client;
    EXPECT_EQ(Platform::Crash::CrashCapture::reportId(), "");
    ASSERT_TRUE(start(client, exe));
    EXPECT_GT(client.handlerPid(), 0);
    EXPECT_EQ(fileContent(exe + ".args"),
        "--database=" + database() + "\n--metrics-dir=" + database()
            + "\n--url=https://crash.example.org/api\n--annotation=format=minidump\n"
              "--annotation=sentry[release]=1.5.0.0280\n--attachment=/var/log/a.log\n--attachment=/var/log/b c.log\n"
              "--no-rate-limit\n");
    EXPECT_EQ(Platform::Crash::CrashCapture::reportId().size(), 32u);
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
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(start(client, exe));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 4900ms);
    EXPECT_LT(waited, 6s);
    EXPECT_EQ(client.handlerPid(), 0);
    EXPECT_EQ(Platform::Crash::CrashCapture::reportId(), "");
}

TEST_F(LinuxHandlerClientTest, MissingOrFailingHandlerFailsAtOnce)
{
    LinuxHandlerClient client;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(start(client, (dir_ / "nothing" / "crashpad_handler").string()));
    EXPECT_FALSE(start(client, writeFakeCrashHandler(dir_.str(), FakeHandlerMode::exitsAtOnce)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(Platform::Crash::CrashCapture::reportId(), "");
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

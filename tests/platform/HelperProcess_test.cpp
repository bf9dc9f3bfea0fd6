#include "platform/HelperProcess.h"

#include "PidNamespace.h"
#include "TempDir.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using Platform::HelperProcess;

namespace {

// An executable shell script in dir.
QString script(const lumora::test::TempDir& dir, const char* name, const QByteArray& body)
{
    const QString path = QString::fromStdString((dir / name).string());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// A start returns once the helper runs its own code, which it says by
// closing descriptor 4, not as soon as it is spawned; one that ends first
// is not waited for.
TEST(HelperProcess, StartReturnsOnceTheHelperClosedWhatItDidNotAskFor)
{
    lumora::test::TempDir dir;
    const QString marker = QString::fromStdString((dir / "linked").string());
    const QString helper = script(dir, "helper",
        "sleep 0.3\necho linked > '" + QFile::encodeName(marker) + "'\nexec 4>&-\nexec sleep 30\n");
    QString error;
    const auto process = HelperProcess::start(helper, {}, error);
    ASSERT_TRUE(process) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(marker));

    const QString ending = script(dir, "ending", "exit 3\n");
    QElapsedTimer timer;
    timer.start();
    const auto ended = HelperProcess::start(ending, {}, error);
    ASSERT_TRUE(ended) << error.toStdString();
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(ended->ending(), QStringLiteral("exit code 3"));
}

// A helper that never says it runs holds its start two seconds at most, and
// not at all once the caller gives up.
TEST(HelperProcess, AHelperThatNeverSaysItRunsIsWaitedForABoundedTime)
{
    lumora::test::TempDir dir;
    const QString helper = script(dir, "helper", "exec sleep 30\n");
    QString error;
    QElapsedTimer timer;
    timer.start();
    const auto process = HelperProcess::start(helper, {}, error);
    ASSERT_TRUE(process) << error.toStdString();
    EXPECT_GE(timer.elapsed(), 1900);
    EXPECT_LT(timer.elapsed(), 10000);

    std::atomic<bool> givenUp{false};
    std::thread giveUp([&givenUp] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        givenUp = true;
    });
    timer.restart();
    const auto abandoned = HelperProcess::start(helper, {}, error, [&givenUp] { return givenUp.load(); });
    giveUp.join();
    ASSERT_TRUE(abandoned) << error.toStdString();
    EXPECT_LT(timer.elapsed(), 1500);
}

// With SIGCHLD ignored, as a program may inherit it, the kernel reaps the
// children itself and waitpid cannot tell how one ended: that is said, not
// taken for exit code 0. The control row has SIGCHLD at its default.
TEST(HelperProcess, AnEndingWaitpidCannotTellIsSaidToBeNotKnown)
{
    struct Case {
        const char* name;
        void (*disposition)(int);
        const char* ending;
    };
    const Case cases[] = {
        {"control: default", SIG_DFL, "signal 11"},
        {"ignored", SIG_IGN, "not known (waitpid: No child processes)"},
    };
    lumora::test::TempDir dir;
    const QString helper = script(dir, "helper", "kill -SEGV $$\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct sigaction set {};
        set.sa_handler = c.disposition;
        sigemptyset(&set.sa_mask);
        struct sigaction previous {};
        ASSERT_EQ(::sigaction(SIGCHLD, &set, &previous), 0);
        QString error;
        auto process = HelperProcess::start(helper, {}, error);
        const QString ending = process ? process->ending() : QString();
        process.reset();
        ::sigaction(SIGCHLD, &previous, nullptr);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(ending.toStdString(), c.ending);
    }
}

// Likewise when the caller gives up at once: a child the kernel has reaped
// already is not taken for the one the kill ended, and its pidfd says so.
TEST(HelperProcess, AGivenUpEndingWaitpidCannotTellIsSaidToBeNotKnown)
{
    lumora::test::TempDir dir;
    const QString helper = script(dir, "helper", "exit 0\n");
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGCHLD, &ignored, &previous), 0);
    QString error;
    auto process = HelperProcess::start(helper, {}, error);
    QString ending;
    if (process) {
        // Gone from /proc once the kernel has reaped it.
        const QString entry = QStringLiteral("/proc/%1").arg(process->pid());
        QElapsedTimer timer;
        timer.start();
        while (QFileInfo::exists(entry) && timer.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ending = process->ending([] { return true; });
    }
    process.reset();
    ::sigaction(SIGCHLD, &previous, nullptr);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(ending.toStdString(), "not known (pidfd_send_signal: No such process)");
}

namespace {

// The next pid of this process's pid namespace.
bool setNextPid(pid_t pid)
{
    const int fd = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY);
    if (fd < 0)
        return false;
    const std::string text = std::to_string(pid - 1);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// In a pid namespace of its own: a helper the kernel reaped (SIGCHLD
// ignored), its pid given to a new process, then kill(). 0: that process
// lives on, 1: it was killed, 3: the pid could not be given again.
[[noreturn]] void killAfterReuse(const QString& helper)
{
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    ::sigaction(SIGCHLD, &ignored, nullptr);
    QString error;
    auto process = HelperProcess::start(helper, {}, error);
    if (!process)
        ::_exit(3);
    const pid_t pid = process->pid();
    for (int waited = 0; ::kill(pid, 0) == 0 && waited < 5000; waited += 10)
        ::usleep(10000);
    if (!setNextPid(pid))
        ::_exit(3);
    const pid_t other = ::fork();
    if (other == 0) {
        for (;;)
            ::pause();
    }
    if (other != pid) {
        ::kill(other, SIGKILL);
        ::_exit(3);
    }
    process->kill();
    const bool alive = ::kill(other, 0) == 0;
    ::kill(other, SIGKILL);
    ::_exit(alive ? 0 : 1);
}

} // namespace

// A helper the kernel reaped while SIGCHLD was ignored leaves its pid free:
// the process that gets it next is not killed in the helper's place. Needs a
// pid namespace whose next pid can be set (root); skipped elsewhere.
TEST(HelperProcess, AKillAfterTheKernelReapedTheHelperSparesTheProcessWithItsPid)
{
    lumora::test::TempDir dir;
    const QString helper = script(dir, "helper", "exit 0\n");
    const int code = lumora::test::exitCodeInPidNamespace([&] { killAfterReuse(helper); });
    ASSERT_GE(code, 0);
    if (code == 77 || code == 3)
        GTEST_SKIP() << "no pid namespace whose next pid can be set";
    EXPECT_EQ(code, 0) << "1: the process with the reaped helper's pid was killed";
}

namespace {

enum class ReapedBy { Kernel, WaitForAll };

// In a pid namespace of its own: a helper reaped before the program waits
// for it, by the kernel (SIGCHLD ignored) or by code that waits for every
// child, its pid given to a child that then ends with exit code 5, and then
// ending(). Bit 0: the helper's ending was not "not known", bit 1: the
// other child was reaped; 7: the pid could not be given again.
[[noreturn]] void endingAfterReuse(const QString& helper, ReapedBy reapedBy)
{
    struct sigaction set {};
    set.sa_handler = reapedBy == ReapedBy::Kernel ? SIG_IGN : SIG_DFL;
    sigemptyset(&set.sa_mask);
    ::sigaction(SIGCHLD, &set, nullptr);
    QString error;
    auto process = HelperProcess::start(helper, {}, error);
    if (!process)
        ::_exit(7);
    const pid_t pid = process->pid();
    if (reapedBy == ReapedBy::Kernel) {
        for (int waited = 0; ::kill(pid, 0) == 0 && waited < 5000; waited += 10)
            ::usleep(10000);
        set.sa_handler = SIG_DFL;
        ::sigaction(SIGCHLD, &set, nullptr);
    } else {
        int status = 0;
        if (::waitpid(-1, &status, 0) != pid)
            ::_exit(7);
    }
    if (!setNextPid(pid))
        ::_exit(7);
    const pid_t other = ::fork();
    if (other == 0)
        ::_exit(5);
    if (other != pid)
        ::_exit(7);
    // Until it has ended, left to be reaped.
    siginfo_t info{};
    if (::waitid(P_PID, other, &info, WEXITED | WNOWAIT) != 0)
        ::_exit(7);
    const QString ending = process->ending();
    process.reset();
    int status = 0;
    const bool otherReaped = ::waitpid(other, &status, WNOHANG) != other;
    const bool wrongEnding = ending != QStringLiteral("not known (waitpid: No child processes)");
    ::_exit((wrongEnding ? 1 : 0) | (otherReaped ? 2 : 0));
}

} // namespace

// A helper reaped before the program waits for it leaves its pid free: the
// child that gets it next is neither reaped nor taken for the helper, whose
// ending is not known. Needs a pid namespace whose next pid can be set
// (root); skipped elsewhere.
TEST(HelperProcess, AnEndingAfterTheHelperWasReapedElsewhereLeavesTheChildWithItsPid)
{
    struct Case {
        const char* name;
        ReapedBy reapedBy;
    };
    const Case cases[] = {
        {"by the kernel, SIGCHLD ignored", ReapedBy::Kernel},
        {"by code that waits for every child", ReapedBy::WaitForAll},
    };
    lumora::test::TempDir dir;
    const QString helper = script(dir, "helper", "exit 0\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int code = lumora::test::exitCodeInPidNamespace([&] { endingAfterReuse(helper, c.reapedBy); });
        ASSERT_GE(code, 0);
        if (code == 77 || code == 7)
            GTEST_SKIP() << "no pid namespace whose next pid can be set";
        EXPECT_EQ(code, 0)
            << "bit 0: the helper's ending was taken from the other child, bit 1: the other child was reaped";
    }
}

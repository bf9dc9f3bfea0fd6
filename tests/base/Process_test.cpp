/*
 * Checks how programs are started, with real launches first and a recording fake launcher after
 * that. The real launches run a helper that writes the arguments it received to a file, which the
 * tests read back to see that spaces, quotes and shell characters survived. The fake shows which
 * modes reach the launcher at all, and whether they wait. The first argument passed to the helper
 * must be the dump path, and it does not appear in the dump.
 */
#include "base/Process.h"

#include "platform/FakeProcessLauncher.h"
#include "platform/PlatformServices.h"

#include "TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>
#include "TestPaths.h"

namespace {

using Base::Process;

const QString argDump = QString::fromStdString(lumora::test::inBuildTree(LUMORA_TEST_ARGDUMP));

// Reads the helper's output, where each argument ends in a zero byte. The bytes "x y" plus
// terminator split into "x y" and an empty tail, which is dropped. A file that cannot be opened
// gives a marker entry, so it is not mistaken for a run without arguments.
QStringList readDump(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no dump>")};
    QStringList arguments;
    for (const QByteArray& part : file.readAll().split('\0'))
        arguments.append(QString::fromUtf8(part));
    arguments.removeLast(); // after the last terminator
    return arguments;
}

QString dumpPath(const lumora::test::TempDir& dir)
{
    return QString::fromStdString((dir / "args").string());
}

TEST(Process, ElevationIsNotAvailable)
{
    EXPECT_FALSE(Process::isElevationAvailable());
}

TEST(Process, ListArgumentsWithSpacesAndQuotesArriveUnchanged)
{
    lumora::test::TempDir dir;
    // Backticks, $(...) and the pipe would be acted on by a shell; arriving unchanged, they show
    // that none is involved.
    const QStringList arguments = {QStringLiteral("two words"), QStringLiteral("\"quoted\""),
        QStringLiteral("it's"), QStringLiteral("a \"mixed\" 'one'"), QStringLiteral("`id`;$(id)|&")};
    ASSERT_TRUE(Process::execute(argDump, QStringList{dumpPath(dir)} + arguments, Process::Normal, true));
    EXPECT_EQ(readDump(dumpPath(dir)), arguments);
}

TEST(Process, ArgumentTextIsSplitWithoutAShell)
{
    lumora::test::TempDir dir;
    // Quotes group words, and three in a row stand for one literal quote, so the third part
    // arrives as "quoted" with its quotes. $HOME;echo stays a single unexpanded argument.
    const QString text = QStringLiteral("\"%1\" \"two words\" \"\"\"quoted\"\"\" $HOME;echo").arg(dumpPath(dir));
    ASSERT_TRUE(Process::execute(argDump, text, Process::Normal, true));
    const QStringList expected = {QStringLiteral("two words"), QStringLiteral("\"quoted\""), QStringLiteral("$HOME;echo")};
    EXPECT_EQ(readDump(dumpPath(dir)), expected);
}

TEST(Process, CommandWithAProgramPathContainingASpaceRuns)
{
    lumora::test::TempDir dir;
    const QString folder = QString::fromStdString((dir / "tool folder").string());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QLatin1String("/arg dump");
    // QFile::copy carries over the permissions, so the copy can still be executed.
    ASSERT_TRUE(QFile::copy(argDump, program));
    // Passing both paths to a single arg() call replaces them in one pass, so a percent sign in
    // the first path is not taken for a placeholder.
    const QString command = QStringLiteral("\"%1\" \"%2\" plain \"with space\"").arg(program, dumpPath(dir));
    ASSERT_TRUE(Process::executeCommand(command, Process::Normal, true));
    EXPECT_EQ(readDump(dumpPath(dir)), (QStringList{QStringLiteral("plain"), QStringLiteral("with space")}));
}

TEST(Process, WithoutWaitTheProgramStillRuns)
{
    lumora::test::TempDir dir;
    ASSERT_TRUE(Process::execute(argDump, QStringList{dumpPath(dir), QStringLiteral("x y")}, Process::Unelevated, false));
    QElapsedTimer timer;
    timer.start();
    // The launch returns before the program has finished, so poll for its output. Four bytes are
    // the complete dump: "x y" and its terminator. A missing file has size 0, and after 10 seconds
    // the loop gives up and lets the comparison fail.
    while (QFileInfo(dumpPath(dir)).size() < 4 && timer.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(readDump(dumpPath(dir)), QStringList{QStringLiteral("x y")});
}

TEST(Process, MissingProgramFails)
{
    EXPECT_FALSE(Process::execute(QStringLiteral("/nonexistent/program"), Process::Normal, true));
    // Failure to start must be reported even when the caller does not wait.
    EXPECT_FALSE(Process::execute(QStringLiteral("/nonexistent/program"), Process::Normal, false));
    EXPECT_FALSE(Process::executeCommand(QString(), Process::Normal, true));
    // A command of blanks contains no program name, so it fails like an empty one.
    EXPECT_FALSE(Process::executeCommand(QStringLiteral("   "), Process::Normal, false));
}

// Routes launches to a fake that records them. The service owns the fake and launcher_ borrows it,
// valid until TearDown puts nullptr in its place.
class ProcessWithFakeLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto launcher = std::make_unique<::Platform::FakeProcessLauncher>();
        launcher_ = launcher.get();
        ::Platform::PlatformServices::setProcessLauncher(std::move(launcher));
    }
    void TearDown() override { ::Platform::PlatformServices::setProcessLauncher(nullptr); }

    ::Platform::FakeProcessLauncher* launcher_ = nullptr;
};

TEST_F(ProcessWithFakeLauncher, ElevatedStartsNothing)
{
    EXPECT_FALSE(Process::execute(QStringLiteral("app"), Process::Elevated, false));
    EXPECT_FALSE(Process::execute(QStringLiteral("app"), Process::Elevated, true));
    // The empty list shows the request was turned down before the launcher was asked, not that a
    // launch failed.
    EXPECT_TRUE(launcher_->launches.isEmpty());
}

TEST_F(ProcessWithFakeLauncher, UnelevatedWithWaitStartsNothing)
{
    // Unelevated is accepted without waiting, as the next test shows; the combination with waiting
    // is what gets refused.
    EXPECT_FALSE(Process::execute(QStringLiteral("app"), Process::Unelevated, true));
    EXPECT_TRUE(launcher_->launches.isEmpty());
}

TEST_F(ProcessWithFakeLauncher, ModesChooseDetachedOrWaitingLaunches)
{
    EXPECT_TRUE(Process::execute(QStringLiteral("a"), Process::Normal, true));
    EXPECT_TRUE(Process::execute(QStringLiteral("b"), Process::Normal, false));
    EXPECT_TRUE(Process::execute(QStringLiteral("c"), Process::Unelevated, false));
    EXPECT_TRUE(Process::execute(QStringLiteral("d"), Process::Mode(7), true));
    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(launcher_->launches.size(), 4);
    EXPECT_TRUE(launcher_->launches[0].waited);
    EXPECT_FALSE(launcher_->launches[1].waited);
    EXPECT_FALSE(launcher_->launches[2].waited);
    EXPECT_TRUE(launcher_->launches[3].waited) << "an unknown mode acts as Normal";
    EXPECT_TRUE(launcher_->launches[0].arguments.isEmpty());
}

TEST_F(ProcessWithFakeLauncher, FailedLaunchIsReported)
{
    // The fake now reports failure, and both entry points must pass it on, whether waiting or not.
    launcher_->succeed = false;
    EXPECT_FALSE(Process::execute(QStringLiteral("a"), QStringLiteral("x"), Process::Normal, false));
    EXPECT_FALSE(Process::executeCommand(QStringLiteral("a x"), Process::Normal, true));
}

} // namespace

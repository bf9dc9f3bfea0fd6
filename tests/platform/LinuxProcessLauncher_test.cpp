/*
 * Hands a helper program a list of awkward arguments and compares what it received with what was
 * sent. The helper takes its first argument as the file to write and dumps the others there, each
 * ended by a NUL byte, and readDump turns that back into a list. The blocking start can read the
 * file at once, while the detached one has to poll for it first. The remaining tests pin down the
 * return value, which tells whether the program started and not how it ended.
 */
#include "platform/LinuxProcessLauncher.h"

#include "TempDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>
#include "TestPaths.h"

namespace {

const QString argDump = QString::fromStdString(lumora::test::inBuildTree(LUMORA_TEST_ARGDUMP));

// Text after the last NUL is dropped, and an empty argument survives as an empty entry: "a\0\0"
// gives {"a", ""}. A file that can't be opened gives a marker entry, so the comparison fails
// visibly.
QStringList readDump(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no dump>")};
    QByteArray bytes = file.readAll();
    QStringList arguments;
    while (!bytes.isEmpty()) {
        const int end = bytes.indexOf('\0');
        if (end < 0)
            break;
        arguments.append(QString::fromUtf8(bytes.left(end)));
        bytes.remove(0, end + 1);
    }
    return arguments;
}

bool waitForFile(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        if (QFileInfo(path).size() > 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

const QStringList trickyArguments = {QStringLiteral("with space"), QStringLiteral("\"double quoted\""),
    QStringLiteral("'single'"), QStringLiteral("back\\slash"), QStringLiteral("$HOME; rm -rf x | cat"),
    QStringLiteral(""), QStringLiteral("ünïcødé")};

TEST(LinuxProcessLauncher, RunPassesArgumentsUnchangedAndWaits)
{
    lumora::test::TempDir dir;
    const QString out = QString::fromStdString((dir / "args").string());
    ::Platform::LinuxProcessLauncher launcher;
    ASSERT_TRUE(launcher.run(argDump, QStringList{out} + trickyArguments));
    // run returns only after the program ended, so the file is complete.
    EXPECT_EQ(readDump(out), trickyArguments);
}

TEST(LinuxProcessLauncher, StartDetachedPassesArgumentsUnchanged)
{
    lumora::test::TempDir dir;
    const QString out = QString::fromStdString((dir / "args").string());
    ::Platform::LinuxProcessLauncher launcher;
    ASSERT_TRUE(launcher.startDetached(argDump, QStringList{out} + trickyArguments));
    ASSERT_TRUE(waitForFile(out));
    // A size above zero shows only that writing has begun, so the helper gets a moment to finish.
    QThread::msleep(100);
    EXPECT_EQ(readDump(out), trickyArguments);
}

TEST(LinuxProcessLauncher, MissingProgramFailsBothWays)
{
    ::Platform::LinuxProcessLauncher launcher;
    const QString missing = QStringLiteral("/nonexistent/lumora-no-such-program");
    EXPECT_FALSE(launcher.run(missing, {}));
    EXPECT_FALSE(launcher.startDetached(missing, {}));
    EXPECT_FALSE(launcher.run(QString(), {}));
    EXPECT_FALSE(launcher.startDetached(QString(), {}));
}

TEST(LinuxProcessLauncher, RunReportsStartedEvenWhenTheProgramFails)
{
    ::Platform::LinuxProcessLauncher launcher;
    EXPECT_TRUE(launcher.run(QStringLiteral("false"), {}));
}

} // namespace

#include "platform/HelperProcess.h"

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
#include <thread>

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

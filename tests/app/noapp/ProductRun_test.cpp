// The whole run of the program's start-up chain in a child process, with
// its own home, data, config and runtime folders.
#include "../../apputils/noapp/ChildProcess.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include "TestPaths.h"

namespace {

using namespace std::chrono_literals;

// Each test gets a fresh temporary folder, and the child's environment points its home, config,
// data, cache and runtime paths into it. A test prepares that folder, calls run, then judges the
// child by its exit code and by the order of the lines in its events file.
class ProductRun : public ::testing::Test {
protected:
    void SetUp() override { ::chmod((home / "runtime").string().c_str(), 0700); }

    // Runs the probe to its end; the events it recorded, one a line.
    QStringList run(const std::vector<std::string>& extraEnv, int* exitCode)
    {
        // The folder must exist before its mode can be set. The XDG rules ask for a runtime folder
        // that only its owner can access, hence 0700.
        QDir().mkpath(QString::fromStdString((home / "runtime").string()));
        ::chmod((home / "runtime").string().c_str(), 0700);
        const std::string events = (home / "events.txt").string();
        std::vector<std::string> env{"HOME=" + home.str(), "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
            "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "TMPDIR=" + home.str(),
            "LUMORA_PROBE_EVENTS=" + events, "LUMORA_PROBE_KEY=PRODUCTPROBE", "QT_QPA_PLATFORM=offscreen",
            "QT_QUICK_BACKEND=software", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus").string()};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        // The update check 10 s after start goes to a closed loopback port.
        lumora::test::ChildProcess probe({lumora::test::inBuildTree(LUMORA_PRODUCT_PROBE), "--appcast", "http://127.0.0.1:9/appcast.xml"}, env);
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns a list. A failed start is recorded and the method carries on.
        EXPECT_TRUE(probe.started());
        *exitCode = probe.wait(120s);
        QFile file(QString::fromStdString(events));
        // If the child left no events file the list is empty, and the size checks in the tests
        // then fail.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the piece after a final newline: "exit 1\n" gives one entry,
        // not two. The check of the last line relies on this.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Must be called before run, as the child reads its settings from the config folder when it
    // starts.
    void acceptAgreement()
    {
        // The path lies under the folder that run passes as XDG_CONFIG_HOME. The value reaches the
        // disk at the latest when this local object is destroyed on return.
        QSettings settings(QString::fromStdString((home / "config" / "example.org" / "Vexa Pixshrink.conf").string()),
            QSettings::IniFormat);
        settings.setValue(QStringLiteral("Agreement/eula_v1"), true);
    }

    // Gives the first line that starts with the prefix, or -1 if there is none. As -1 is less than
    // any real index, a missing line on the left of a less-than check would pass unnoticed.
    static int indexOf(const QStringList& lines, const QString& prefix)
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(prefix))
                return i;
        return -1;
    }

    lumora::test::TempDir home;
};

TEST_F(ProductRun, MainDocumentThatDoesNotLoadIsReportedOnceAndEndsTheRunWithOne)
{
    int exitCode = -2;
    const QStringList lines = run({"LUMORA_PROBE_MAIN=qrc:/probe/Broken.qml"}, &exitCode);
    EXPECT_EQ(exitCode, 1) << lines.join(QLatin1Char('\n')).toStdString();

    const QStringList shown = lines.filter(QStringLiteral("action=ShowFailed"));
    ASSERT_EQ(shown.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("analytics event category=Dialog action=ShowFailed label=")));
    // The label is the QML error: the document and the line of the fault.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("qrc:/probe/Broken.qml:5"))) << shown[0].toStdString();

    const int created = indexOf(lines, QStringLiteral("viewModel created ViewModel::Main"));
    const int destroyed = indexOf(lines, QStringLiteral("viewModel destroyed"));
    const int fatal = indexOf(lines, QStringLiteral("fatal "));
    const int returned = indexOf(lines, QStringLiteral("run returned 1"));
    const int tornDown = indexOf(lines, QStringLiteral("initializer destroyed analytics=no"));
    // Anchors the comparisons that follow. With created at 0 or more, destroyed must be at least 1
    // to pass, and returned, fatal and tornDown must be larger still, so a missing line, at -1,
    // fails its check.
    ASSERT_GE(created, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(created, destroyed);
    EXPECT_LT(destroyed, returned);
    EXPECT_LT(destroyed, fatal);
    // QList::value gives an empty string for an index out of range, so a missing fatal line fails
    // this check instead of stopping the test program.
    EXPECT_TRUE(lines.value(fatal).contains(QStringLiteral("qrc:/probe/Broken.qml:5")));
    EXPECT_LT(returned, tornDown);
    // The index above finds only the first such line; the count rules out a second destruction.
    EXPECT_EQ(lines.filter(QStringLiteral("viewModel destroyed")).size(), 1);
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("exit 1"));
}

TEST_F(ProductRun, ProgramsMainWindowOpensOverTheMainViewModel)
{
    acceptAgreement();
    int exitCode = -2;
    const QStringList lines = run({"LUMORA_PROBE_QUIT=1"}, &exitCode);
    EXPECT_EQ(exitCode, 0) << lines.join(QLatin1Char('\n')).toStdString();

    const QStringList windows = lines.filter(QStringLiteral("window "));
    ASSERT_EQ(windows.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(windows[0].contains(QStringLiteral("source=qrc:/qml/Main.qml visible=1"))) << windows[0].toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("ShowFailed")).isEmpty());
    EXPECT_LT(indexOf(lines, QStringLiteral("viewModel destroyed")), indexOf(lines, QStringLiteral("run returned 0")));
}

} // namespace

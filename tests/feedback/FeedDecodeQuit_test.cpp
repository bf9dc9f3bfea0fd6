// Quitting while an outside picture decodes: a news picture and a banner
// whose JPEG takes a reader many seconds. The program ends at once, and no
// process it started outlives it.
#include "../apputils/noapp/ChildProcess.h"

#include "AdFeedServer.h"
#include "HostilePictures.h"
#include "LoopbackServer.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using lumora::test::ChildProcess;
using lumora::test::LoopbackServer;

// Each 56-byte repeat makes the reader pass over the 4096 x 4096 picture's
// blocks again: about a minute of decoding on a loaded machine.
const QByteArray& slowJpeg()
{
    static const QByteArray bytes = lumora::test::repeatedScanJpeg(4096, 6000);
    return bytes;
}

// The processes whose parent is this one, other than zombies (which are reaped).
std::vector<pid_t> liveChildren()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    std::vector<pid_t> found;
    const QString self = QString::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        QString parent;
        QString state;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                parent = QString::fromLatin1(line.mid(5)).trimmed();
            else if (line.startsWith("State:"))
                state = QString::fromLatin1(line.mid(6)).trimmed();
        }
        if (parent == self && !state.startsWith(QLatin1Char('Z')))
            found.push_back(pid);
    }
    return found;
}

class FeedDecodeQuitTest : public ::testing::Test {
protected:
    // Processes the probe leaves behind become this process's children.
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

    // Starts the probe, waits until the picture has been fetched and has
    // decoded for a while, then ends the probe's input: it quits. The time
    // from then to its end.
    std::chrono::milliseconds quitWhileDecoding(const char* mode, const std::string& address,
        const std::function<bool()>& fetched)
    {
        ChildProcess probe({lumora::test::inBuildTree(LUMORA_FEED_DECODE_PROBE), mode, address},
            {"QT_QPA_PLATFORM=offscreen", "QT_QUICK_BACKEND=software"});
        EXPECT_TRUE(probe.started());
        // The log may write to the same output.
        std::optional<std::string> line;
        do
            line = probe.readLine(30s);
        while (line && *line != "requested");
        EXPECT_TRUE(line) << "the probe never asked for its picture";
        EXPECT_TRUE(fetched());
        std::this_thread::sleep_for(1500ms);
        EXPECT_TRUE(probe.running()) << "the probe ended before it was asked to";
        const auto start = std::chrono::steady_clock::now();
        probe.closeInput();
        const int exitCode = probe.wait(120s);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(exitCode, 0);
        return took;
    }

    void expectNoChildLeft()
    {
        // A child being killed may still be letting its memory go.
        std::vector<pid_t> left = liveChildren();
        for (int i = 0; i < 20 && !left.empty(); ++i) {
            std::this_thread::sleep_for(50ms);
            left = liveChildren();
        }
        EXPECT_TRUE(left.empty()) << left.size() << " processes outlived the program";
        for (pid_t pid : left)
            ::kill(pid, SIGKILL);
    }
};

TEST_F(FeedDecodeQuitTest, QuittingWhileANewsPictureDecodesEndsAtOnce)
{
    LoopbackServer server(LoopbackServer::Mode::concurrent,
        LoopbackServer::answerByTarget({{"/slow.jpg", {200, slowJpeg().toStdString(), {{"Content-Type", "image/jpeg"}}}}}));
    const auto took = quitWhileDecoding("news", "http://127.0.0.1:" + std::to_string(server.port()) + "/slow.jpg", [&] {
        for (int i = 0; i < 200 && server.requests().empty(); ++i)
            std::this_thread::sleep_for(50ms);
        return server.requests().size() == 1;
    });
    EXPECT_LT(took.count(), 2000) << "ms from the end of input to the end of the program";
    expectNoChildLeft();
}

TEST_F(FeedDecodeQuitTest, QuittingWhileABannerDecodesEndsAtOnce)
{
    lumora::test::AdFeedServer server;
    server.setAnswer("/banner.png", lumora::test::AdFeedServer::Answer{200, slowJpeg().toStdString(), {}});
    const auto took = quitWhileDecoding("banner", server.feedUrl().toStdString(), [&] {
        return server.waitForRequest("/banner.png");
    });
    EXPECT_LT(took.count(), 2000) << "ms from the end of input to the end of the program";
    expectNoChildLeft();
}

} // namespace

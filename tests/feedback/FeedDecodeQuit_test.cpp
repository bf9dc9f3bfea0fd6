// Quitting while an outside picture decodes: a news picture and a banner
// whose JPEG takes a reader many seconds. The program ends at once, and no
// decoder process it started outlives it. Quitting while a banner trickles
// in ends its download.
#include "../apputils/noapp/ChildProcess.h"

#include "AdFeedServer.h"
#include "DecoderProcesses.h"
#include "HostilePictures.h"
#include "LoopbackServer.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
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

class FeedDecodeQuitTest : public ::testing::Test {
protected:
    // Processes the probe leaves behind become this process's children.
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

    // Starts the probe, waits until the picture has been fetched and one of
    // its decoder processes is at work, then ends the probe's input: it quits. The time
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
        EXPECT_NE(lumora::test::awaitDecoderProcess(probe.pid()), 0) << "no decoder of the probe at work";
        EXPECT_TRUE(probe.running()) << "the probe ended before it was asked to";
        const auto start = std::chrono::steady_clock::now();
        probe.closeInput();
        const int exitCode = probe.wait(120s);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(exitCode, 0);
        RecordProperty("quitMilliseconds", static_cast<int>(took.count()));
        return took;
    }

    // The program's decoder processes become this process's children when
    // it ends; none may be left (one being killed may still be ending).
    static void expectNoDecoderLeft()
    {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        EXPECT_TRUE(lumora::test::noDecoderProcessWithin(1000)) << "a decoder process outlived the program";
        for (pid_t pid : lumora::test::decoderProcesses())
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
    expectNoDecoderLeft();
}

TEST_F(FeedDecodeQuitTest, QuittingWhileABannerDecodesEndsAtOnce)
{
    lumora::test::AdFeedServer server;
    server.setAnswer("/banner.png", lumora::test::AdFeedServer::Answer{200, slowJpeg().toStdString(), {}});
    const auto took = quitWhileDecoding("banner", server.feedUrl().toStdString(), [&] {
        return server.waitForRequest("/banner.png");
    });
    EXPECT_LT(took.count(), 2000) << "ms from the end of input to the end of the program";
    expectNoDecoderLeft();
}

// A banner server that sends a byte a second: the program waited for its
// download up to the banner's 30 s bound before it ended.
TEST_F(FeedDecodeQuitTest, QuittingWhileABannerTricklesEndsItsDownload)
{
    auto left = std::make_shared<std::promise<bool>>();
    std::future<bool> leftByClient = left->get_future();
    LoopbackServer trickling(
        LoopbackServer::trickle("HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\n", 1, 1s, 60s, left));
    lumora::test::AdRotation rotation;
    rotation.banner = "http://127.0.0.1:" + trickling.portText() + "/slow.png";
    lumora::test::AdFeedServer server({rotation});
    ChildProcess probe({lumora::test::inBuildTree(LUMORA_FEED_DECODE_PROBE), "banner", server.feedUrl().toStdString()},
        {"QT_QPA_PLATFORM=offscreen", "QT_QUICK_BACKEND=software"});
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(trickling.waitForRequests(1, 30s)) << "the probe never asked for its banner";
    probe.closeInput();
    // Bounds well within the banner's own, only so that the test ends.
    EXPECT_EQ(probe.wait(20s), 0) << "the program did not end before the banner's bound";
    ASSERT_EQ(leftByClient.wait_for(15s), std::future_status::ready);
    EXPECT_TRUE(leftByClient.get()) << "the trickle ran out before the program left";
}

} // namespace

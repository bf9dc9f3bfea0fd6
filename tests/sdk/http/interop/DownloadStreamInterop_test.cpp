/*
 * Runs DownloadStream against a real tinyproxy process placed before a LoopbackServer origin, as a
 * CONNECT tunnel for https and as a forwarding proxy for plain http. In the https tests the origin
 * comes first, because its port goes into the proxy's configuration as the one allowed tunnel
 * target. A test skips when tinyproxy is not installed, then starts it and gives the stream its
 * settings before the open. The result is judged from both ends: the error code or body the client
 * gets, and the connections and requests the origin logs.
 */
#include "../StreamDriver.h"

#include "Daemon.h"
#include "LoopbackServer.h"
#include "TempDir.h"
#include "TestCa.h"

#include "lumora/http/DownloadStream.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace lumora::test;
using lumora::http::DownloadStream;
using lumora::http::HttpProxySettings;
using lumora::http::ProxyType;
using Answer = LoopbackServer::Answer;

// Debian's tinyproxy on a free loopback port, as HTTP proxy and CONNECT
// tunnel to the one port given.
class Tinyproxy {
public:
    Tinyproxy(TempDir& dir, unsigned short connectPort)
        : path_(Daemon::find("tinyproxy"))
        , dir_(dir)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before start() launches the program that reads it.
        std::ofstream((dir / "tinyproxy.conf").string())
            << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nLogFile \"" << dir.str()
            << "/tinyproxy.log\"\nLogLevel Info\nPidFile \"" << dir.str()
            << "/tinyproxy.pid\"\nMaxClients 16\nAllow 127.0.0.1\nConnectPort " << connectPort << "\n";
    }
    bool present() const { return !path_.empty(); }
    bool start()
    {
        daemon_ = std::make_unique<Daemon>(
            std::vector<std::string>{path_, "-d", "-c", (dir_ / "tinyproxy.conf").string()},
            (dir_ / "tinyproxy.out").string());
        return daemon_->waitForPort(port);
    }
    std::string output() const { return daemon_ ? daemon_->output() : std::string(); }
    HttpProxySettings settings() const
    {
        HttpProxySettings settings;
        // One type serves both kinds of URL: https goes through a CONNECT tunnel, plain http is
        // sent to the proxy as an ordinary request.
        settings.type = ProxyType::HTTPS;
        settings.address = "127.0.0.1";
        settings.port = std::to_string(port);
        return settings;
    }

    const unsigned short port = Daemon::freePort();

private:
    std::string path_;
    // Held by reference, so the folder has to be declared before the proxy and outlive it.
    TempDir& dir_;
    std::unique_ptr<Daemon> daemon_;
};

// Turns the asynchronous open into a call that returns its error code; a clear code, which
// converts to false, means the stream is open.
ErrorCode openAndWait(const boost::shared_ptr<DownloadStream>& stream, const std::string& url)
{
    Completion<std::tuple<ErrorCode>> done;
    stream->open(url, done.handler());
    return std::get<0>(done.get());
}

TEST(DownloadStreamInterop, HttpsGoesThroughTheTunnel)
{
    IoThread io;
    TestCa ca;
    TempDir dir;
    LoopbackServer origin(LoopbackServer::answerByTarget({{"/t", Answer{200, "tunnelled", {}}}}),
        ca.serverContext({"DNS:localhost", "IP:127.0.0.1"}));
    Tinyproxy proxy(dir, origin.port());
    if (!proxy.present())
        GTEST_SKIP() << "not installed: tinyproxy";
    ASSERT_TRUE(proxy.start()) << proxy.output();

    const auto stream = DownloadStream::create(io.executor(), 1);
    stream->applyProxySettings(proxy.settings());
    ASSERT_FALSE(openAndWait(stream, "https://localhost:" + origin.portText() + "/t"));
    const auto connections = origin.connectionLog();
    ASSERT_EQ(connections.size(), 1u);
    // The name comes from the TLS handshake as the origin saw it, so that handshake ran through
    // the tunnel and did not end at the proxy.
    EXPECT_EQ(connections[0].serverName, "localhost");

    char body[64];
    Completion<ReadResult> read;
    stream->asyncRead(boost::asio::buffer(body), read.handler());
    const auto result = read.get();
    // The buffer has no terminator, so the text is cut by the count read, here 9 of the 64 bytes.
    EXPECT_EQ(std::string(body, result.second), "tunnelled");
}

// The proxy ends the tunnel with an orderly close when the origin resets, so
// the client sees a truncated handshake, not a reset, and does not retry.
TEST(DownloadStreamInterop, ResetBehindATunnelArrivesAsTruncationWithoutRetry)
{
    IoThread io;
    TestCa ca;
    TempDir dir;
    LoopbackServer origin(LoopbackServer::answerByTarget({{"/t", Answer{200, "tunnelled", {}}}}),
        ca.serverContext({"DNS:localhost", "IP:127.0.0.1"}));
    origin.resetAfterClientHello({1});
    Tinyproxy proxy(dir, origin.port());
    if (!proxy.present())
        GTEST_SKIP() << "not installed: tinyproxy";
    ASSERT_TRUE(proxy.start()) << proxy.output();

    const auto stream = DownloadStream::create(io.executor(), 1);
    stream->applyProxySettings(proxy.settings());
    EXPECT_EQ(openAndWait(stream, "https://127.0.0.1:" + origin.portText() + "/t"),
        boost::asio::ssl::error::stream_truncated);
    // A retry would show up as a second connection at the origin.
    EXPECT_EQ(origin.connections(), 1u);
    EXPECT_FALSE(stream->options().get_optional<int>("ssl.method"));
}

TEST(DownloadStreamInterop, RedirectsAreFollowedThroughTheHttpProxy)
{
    IoThread io;
    TempDir dir;
    LoopbackServer origin(LoopbackServer::answerByTarget({
        {"/a", Answer{302, "", {{"Location", "/b?x=1"}}}},
        {"/b?x=1", Answer{200, "end", {}}},
    }));
    // CONNECT is allowed to port 443 alone, so a tunnel to the origin's own port would be refused;
    // the plain http requests are forwarded without one.
    Tinyproxy proxy(dir, 443);
    if (!proxy.present())
        GTEST_SKIP() << "not installed: tinyproxy";
    ASSERT_TRUE(proxy.start()) << proxy.output();

    const auto stream = DownloadStream::create(io.executor(), 2);
    stream->applyProxySettings(proxy.settings());
    stream->setOption<std::uint64_t>("max_redirects", 3);
    ASSERT_FALSE(openAndWait(stream, "http://127.0.0.1:" + origin.portText() + "/a"));
    const auto log = origin.requestLog();
    // Stops the test before the two entries are indexed.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].target, "/a");
    EXPECT_EQ(log[1].target, "/b?x=1");
    // Each hop is a connection of its own, opened by the proxy.
    EXPECT_EQ(origin.connections(), 2u);
}

} // namespace

/*
 * Downloads a random body through real proxy daemons with the full downloader and compares what
 * the sink received with what the origin served. Each test starts a peer and an origin, then
 * builds ProxiedDownload objects, whose constructor runs a download to its end. Where a proxy is
 * also meant to refuse, the origin's connection count shows that the refused attempt got no
 * further than the proxy.
 */
#include "../DownloaderHarness.h"
#include "InteropPeers.h"

#include "LoopbackServer.h"

#include "lumora/http/HttpCategory.h"
#include "lumora/http/TransportErrors.h"

#include <boost/system/errc.hpp>

#include <gtest/gtest.h>

namespace {

using namespace lumora::test;
using lumora::http::HttpConnectionSettings;
using lumora::http::ProxyType;
namespace errors = lumora::http::transport_error;
namespace errc = boost::system::errc;

std::shared_ptr<HttpConnectionSettings> throughProxy(ProxyType type, unsigned short port,
    const std::string& user = {}, const std::string& password = {})
{
    auto settings = std::make_shared<HttpConnectionSettings>();
    settings->proxy.type = type;
    settings->proxy.address = "127.0.0.1";
    settings->proxy.port = std::to_string(port);
    settings->proxy.user = user;
    settings->proxy.password = password;
    settings->proxy.enabled = true;
    return settings;
}

// The length is taken from the string's size, so a body with zero bytes in it is served whole;
// 100000 random bytes give "Content-Length: 100000".
std::string okResponse(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Downloads through the proxy that the settings name; an error at the open
// ends the download.
struct ProxiedDownload {
    ProxiedDownload(IoThread& io, const std::string& url, std::shared_ptr<HttpConnectionSettings> settings)
        : download(io.executor(), url, std::move(settings))
    {
        // False is returned for one case only, an Opened event with an error, such as a 407 from
        // the proxy. The answer has to be in place before start(), which sets the events going.
        download.answerWith([](Event event, const ErrorCode& ec) { return !(event == Event::Opened && ec); });
        download.downloader->start();
        finished = download.timeline->finished();
    }
    Download download;
    ErrorCode finished;
};

class DownloaderInterop : public ::testing::Test {
protected:
    IoThread io;
    TestCa ca;
    TempDir dir;
    // Random bytes cover all byte values, so a path that altered binary data would fail the
    // comparison.
    const std::string body = randomBytes(100000);
};

TEST_F(DownloaderInterop, Socks5ThroughMicrosocksWithUserAndPassword)
{
    Microsocks microsocks(dir);
    if (const auto absent = missing({&microsocks}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(microsocks.start()) << microsocks.output();
    LoopbackServer origin(LoopbackServer::replyWith(okResponse(body)));
    const auto url = "http://127.0.0.1:" + origin.portText() + "/token";

    ProxiedDownload good(io, url, throughProxy(ProxyType::SOCKS5, microsocks.port, "user", "pass"));
    // A complete download finishes with eof, not with a clear error code.
    EXPECT_EQ(good.finished, errors::eof) << good.finished.message();
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 100000 bytes.
    EXPECT_TRUE(good.download.sink->bytes() == body);

    ProxiedDownload wrong(io, url, throughProxy(ProxyType::SOCKS5, microsocks.port, "user", "wrong"));
    EXPECT_EQ(wrong.finished, errc::permission_denied) << wrong.finished.message();
    EXPECT_EQ(wrong.download.sink->bytes(), "");
    // The one connection is that of the good download; the wrong password was refused before the
    // proxy contacted the origin.
    EXPECT_EQ(origin.connections(), 1u);
}

TEST_F(DownloaderInterop, HttpsThroughTinyproxyWithBasicCredentials)
{
    LoopbackServer origin(LoopbackServer::replyWith(okResponse(body)), ca.serverContext({"IP:127.0.0.1"}));
    Tinyproxy tinyproxy(dir, origin.port(), true);
    if (const auto absent = missing({&tinyproxy}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(tinyproxy.start()) << tinyproxy.output();
    const auto url = "https://127.0.0.1:" + origin.portText() + "/token";

    ProxiedDownload good(io, url, throughProxy(ProxyType::HTTPS, tinyproxy.port, "user", "pass"));
    EXPECT_EQ(good.finished, errors::eof) << good.finished.message();
    EXPECT_TRUE(good.download.sink->bytes() == body);

    ProxiedDownload refused(io, url, throughProxy(ProxyType::HTTPS, tinyproxy.port));
    EXPECT_EQ(refused.finished, lumora::http::detail::make_error_code(407)) << refused.finished.message();
    // No step lies between the two: the 407 arrives with the open, and the answer given there ends
    // the download.
    EXPECT_EQ(refused.download.timeline->steps(), (std::vector<std::string>{"Opened", "Finished"}));
    EXPECT_EQ(origin.connections(), 1u);
}

TEST_F(DownloaderInterop, Socks4ThroughDanted)
{
    LoopbackServer origin(LoopbackServer::replyWith(okResponse(body)));
    // The port the rule blocks is a free one, picked while the origin already listens on its own,
    // so the download is not caught by the rule.
    Danted danted(dir, Daemon::freePort());
    if (const auto absent = missing({&danted}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(danted.start()) << danted.output();
    const auto url = "http://127.0.0.1:" + origin.portText() + "/token";

    ProxiedDownload good(io, url, throughProxy(ProxyType::SOCKS4, danted.port));
    EXPECT_EQ(good.finished, errors::eof) << good.finished.message();
    EXPECT_TRUE(good.download.sink->bytes() == body);
    ASSERT_EQ(origin.requestLog().size(), 1u);
    // SOCKS relays the bytes as they are, so the origin sees a plain path and not the absolute URL
    // an HTTP proxy is sent.
    EXPECT_EQ(origin.requestLog()[0].target, "/token");
}

} // namespace

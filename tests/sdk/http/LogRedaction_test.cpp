// No secret of a URL reaches a log line, at any severity: user information,
// query values, fragments, Location values and cookies, directly and through
// every kind of proxy, on success and on failure. The request line sent to
// an HTTP proxy carries neither the user information nor the fragment.

#include "ClientPaths.h"
#include "FakeProxy.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace lumora::test;

const std::string userMarker = "UsErMaRk";
const std::string queryMarker = "QuErYmArK";
const std::string fragmentMarker = "FrAgMaRk";
const std::string locationMarker = "LoCaTiOnMaRk";
const std::string cookieMarker = "CoOkIeMaRk";

enum class Ending { success, failure };

struct Case {
    ProxyKind proxy;
    bool https;
    Ending ending;
    ClientPath path;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << proxyKindName(c.proxy) << (c.https ? "/https/" : "/http/")
         << (c.ending == Ending::success ? "success/" : "failure/") << clientPathName(c.path);
}

// The first request is redirected with a Location carrying a marker; the
// second gets a cookie with a marker and, on the failure road, a 404 whose
// body is cut short.
Origin origin(Ending ending)
{
    return [ending](LoopbackServer::Peer& peer, const std::string& request) {
        const bool first = request.find("/start") != std::string::npos;
        if (first) {
            peer.write("HTTP/1.1 302 Found\r\nLocation: /final?token=" + locationMarker + "#" + locationMarker
                + "\r\nSet-Cookie: sid=" + cookieMarker + "; Path=/\r\nContent-Length: 0\r\n\r\n");
        } else if (ending == Ending::success) {
            peer.write(httpResponse(200, "ok", "Set-Cookie: sid=" + cookieMarker + "; Path=/\r\n"));
        } else {
            peer.write("HTTP/1.1 404 Not Found\r\nSet-Cookie: sid=" + cookieMarker
                + "\r\nContent-Location: /gone?k=" + locationMarker + "\r\nContent-Length: 50\r\n\r\ncut");
            peer.close(false);
        }
    };
}

class LogRedaction : public ::testing::TestWithParam<Case> {};

TEST_P(LogRedaction, NoMarkerInAnyLine)
{
    const Case c = GetParam();
    TestCa ca;
    auto tls = c.https ? ca.serverContext({"IP:127.0.0.1"}) : nullptr;
    LoopbackServer server(LoopbackServer::Mode::concurrent, proxyThenOrigin(c.proxy, tls, origin(c.ending)));
    auto proxy = proxySettings(c.proxy, server);
    // Behind a proxy the origin's address does not matter: the proxy answers.
    const std::string authority = "127.0.0.1:" + (c.proxy == ProxyKind::direct ? server.portText() : "9");
    const std::string url = std::string(c.https ? "https" : "http") + "://user:" + userMarker + "@" + authority
        + "/start?key=" + queryMarker + "#" + fragmentMarker;

    LogCapture log;
    ClientRunner runner;
    const auto outcome = runner.run(c.path, url, quickSettings(&proxy));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.success, c.ending == Ending::success) << outcome.error.message() << " " << outcome.detail;

    std::size_t lines = 0;
    for (const auto& record : log.records()) {
        ++lines;
        for (const auto& marker : {userMarker, queryMarker, fragmentMarker, locationMarker, cookieMarker})
            EXPECT_EQ(record.message.find(marker), std::string::npos) << marker << " in: " << record.message;
    }
    EXPECT_GT(lines, 0u);
    // What the proxy and the origin received: never the user information or
    // the fragment, also not in an absolute-form request line.
    const auto received = server.received();
    EXPECT_EQ(received.find(userMarker), std::string::npos);
    EXPECT_EQ(received.find(fragmentMarker), std::string::npos);
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const auto proxy : {ProxyKind::direct, ProxyKind::httpProxy, ProxyKind::socks5})
        for (const bool https : {false, true})
            for (const auto ending : {Ending::success, Ending::failure})
                for (const auto path : {ClientPath::pool, ClientPath::downloader, ClientPath::resumable})
                    cases.push_back({proxy, https, ending, path});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, LogRedaction, ::testing::ValuesIn(allCases()),
    [](const ::testing::TestParamInfo<Case>& info) {
        const auto& c = info.param;
        return std::string(proxyKindName(c.proxy)) + (c.https ? "_https_" : "_http_")
            + (c.ending == Ending::success ? "success_" : "failure_") + clientPathName(c.path);
    });

// An open that never reaches a server, with the URL's secrets in every part.
TEST(LogRedactionRefused, NoMarkerWhenTheConnectionIsRefused)
{
    LogCapture log;
    ClientRunner runner;
    const auto outcome = runner.run(ClientPath::pool,
        "http://user:" + userMarker + "@127.0.0.1:1/start?key=" + queryMarker + "#" + fragmentMarker);
    ASSERT_TRUE(outcome.ended);
    EXPECT_FALSE(outcome.success);
    for (const auto& record : log.records())
        for (const auto& marker : {userMarker, queryMarker, fragmentMarker})
            EXPECT_EQ(record.message.find(marker), std::string::npos) << marker << " in: " << record.message;
}

} // namespace

/*
 * Runs the CONNECT coroutine against scripted proxies on the loopback and checks the bytes it
 * sends, the error it ends with and the records it logs. A test sets up a FakeTunnelProxy or a
 * LoopbackServer, starts the coroutine through startTunnel or startProxy, and waits for the result
 * in a Completion or in connectThenGet, which also sends a GET through the opened tunnel. The
 * fixture holds the stream, and loops whose attempts reach the proxy put a new stream there for
 * each case.
 */
#include "ProxyDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include "lumora/http/detail/connect/TunnelConnectCoro.h"

#include <gtest/gtest.h>

#include <boost/system/errc.hpp>

namespace {

using namespace lumora::test;
namespace conn = lumora::http::detail::connect;
namespace te = lumora::http::transport_error;
namespace http = boost::beast::http;
using Connected = std::tuple<ErrorCode>;
using Peer = LoopbackServer::Peer;

// There is no Content-Length and nothing after the blank line, so the next byte the proxy sends
// already belongs to the tunnel.
const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";

// A scripted HTTP proxy on 127.0.0.1: reads the CONNECT request, answers it
// (an empty answer closes the connection instead) and, when told, serves one
// HTTP request through the tunnel.
struct FakeTunnelProxy {
    // The lambda copies both arguments because the script runs when a client connects, after the
    // constructor's parameters are gone.
    explicit FakeTunnelProxy(std::string answer = established, bool thenHttp = false)
        : server([answer, thenHttp](Peer& peer) {
            if (peer.readRequest().empty() || answer.empty())
                return;
            peer.write(answer);
            // This second read takes the request that came through the tunnel, so the server then
            // holds two requests: the CONNECT and the GET.
            if (thenHttp) {
                peer.readRequest();
                peer.write(httpResponse(200, "through the tunnel"));
            }
            // Returning from the script closes the connection, so this read holds it open for a
            // while after the answer.
            peer.readFor(std::chrono::milliseconds(300));
        })
    {
    }
    // The CONNECT request as it arrived.
    std::string request()
    {
        // The ASSERT macros need a void function, so a failed wait goes on from here. The empty
        // string returned for an empty list then fails the caller's comparison instead of calling
        // front() on nothing.
        EXPECT_TRUE(server.waitForRequests(1));
        const auto all = server.requests();
        return all.empty() ? std::string() : all.front();
    }

    LoopbackServer server;
};

// An aggregate that tests fill by position: {"user", "pass"} sets the credentials and leaves
// localhost:8443, and {} asks for localhost:8443 without credentials. Reordering the fields would
// silently change those initialisers.
struct Target {
    std::string user;
    std::string password;
    std::string host = "localhost";
    std::string service = "8443";
};

// A template because the handler may come from a Completion or from the generic lambda given to
// connectThenGet. The trailing arguments are all strings, so swapping two of them would still
// compile; the order is proxy host, proxy port, user, password, target host, target service.
template <class Handler>
void startTunnel(const boost::shared_ptr<hd::HttpStream>& stream, const std::string& proxyPort, const Target& target,
    Handler handler)
{
    startProxy<conn::TunnelConnectCoro>(stream, std::move(handler), "127.0.0.1", proxyPort, target.user,
        target.password, target.host, target.service);
}

class TunnelTest : public ::testing::Test {
protected:
    // The handler reports into the local done, so the wait in get() has to come before this
    // function returns.
    ErrorCode connect(FakeTunnelProxy& proxy, const Target& target = {})
    {
        Completion<Connected> done;
        startTunnel(stream, proxy.server.portText(), target, done.handler());
        return std::get<0>(done.get());
    }

    // Declared before the stream, whose initialiser uses its executor; members are destroyed in
    // reverse, so the stream member goes first.
    IoThread io;
    boost::shared_ptr<hd::HttpStream> stream = hd::HttpStream::create(io.executor(), {}, 29);
};

TEST_F(TunnelTest, RequestNamesHostAndPortAndAGetGoesThroughTheTunnel)
{
    FakeTunnelProxy proxy(established, true);
    LogCapture log;
    // An ErrorCode converts to true when it holds an error, so EXPECT_FALSE means that both the
    // tunnel and the GET succeeded.
    EXPECT_FALSE(connectThenGet(
        stream, [&](auto handler) { startTunnel(stream, proxy.server.portText(), {}, std::move(handler)); }));
    EXPECT_EQ(stream->status(), 200);
    EXPECT_EQ(proxy.request(),
        "CONNECT localhost:8443 HTTP/1.1\r\nHost: localhost:8443\r\nProxy-Connection: keep-alive\r\n\r\n");
    EXPECT_EQ(log.count("emitting connect request:\nCONNECT localhost:8443 HTTP/1.1\r\n"), 1u);
    EXPECT_EQ(log.count("got connect response:\nHTTP/1.1 200 Connection established\r\n"), 1u);
    // The target's name is handed to the proxy and not resolved here. A successful run also writes
    // no finish record, unlike the 407 case further down.
    EXPECT_EQ(log.count("starting async_resolve, host = localhost"), 0u);
    EXPECT_EQ(log.count("coro finished"), 0u);
    // The text "connect re" is shared by "connect request" and "connect response", so the loop
    // covers both records.
    for (const auto& r : log.containing("connect re")) {
        EXPECT_EQ(r.className, std::string("TunnelConnect"));
        EXPECT_EQ(r.tag, stream->tag());
    }
}

// The stream kind the tunnel serves: the TLS handshake with the target and
// the request go through it, and nothing of the proxy's answer is left over.
TEST_F(TunnelTest, TlsHandshakeAndRequestGoThroughTheTunnel)
{
    TestCa ca;
    const auto context = ca.serverContext({"DNS:localhost"});
    // Shared between the proxy's script, which fills it after the handshake, and the test, which
    // reads it at the end.
    auto serverName = std::make_shared<std::string>();
    LoopbackServer proxy([context, serverName](Peer& peer) {
        if (peer.readRequest().empty())
            return;
        peer.write(established);
        if (!peer.startTls(*context))
            return;
        *serverName = peer.serverName();
        peer.readRequest();
        peer.write(httpResponse(200, "through the tunnel"));
        peer.readFor(std::chrono::milliseconds(300));
    });
    const auto tlsStream = hd::HttpSStream::create(io.executor(), {}, 31);
    EXPECT_FALSE(connectThenGet(
        tlsStream,
        [&](auto handler) {
            // Spelled out because startTunnel takes an HttpStream and this stream is an
            // HttpSStream.
            startProxy<conn::TunnelConnectCoro>(tlsStream, std::move(handler), "127.0.0.1", proxy.portText(),
                std::string(), std::string(), std::string("localhost"), std::string("443"));
        },
        "localhost"));
    EXPECT_EQ(tlsStream->status(), 200);
    // The script stores the server name before it reads the second request, so after this wait the
    // name can be compared. ASSERT also keeps front() and back() off an empty list.
    ASSERT_TRUE(proxy.waitForRequests(2));
    // With a start position of 0, rfind can match only at the beginning, so a result of 0 means
    // "starts with".
    EXPECT_EQ(proxy.requests().front().rfind("CONNECT localhost:443 HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(proxy.requests().back().rfind("GET /t ", 0), 0u);
    EXPECT_EQ(*serverName, "localhost");
}

TEST_F(TunnelTest, BasicCredentialsOnlyWithAUserAndNeverInTheLog)
{
    // The field is the Base64 form of user, colon and password. An empty password keeps the colon,
    // so "user:" becomes dXNlcjo=, while a password without a user sends no field.
    const struct {
        std::string user;
        std::string password;
        std::string field;
    } cases[] = {
        {"user", "pass", "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n"},
        {"user", "", "Proxy-Authorization: Basic dXNlcjo=\r\n"},
        {"", "pass", ""},
    };
    for (const auto& c : cases) {
        stream = hd::HttpStream::create(io.executor(), {}, 29);
        FakeTunnelProxy proxy;
        LogCapture log;
        EXPECT_FALSE(connect(proxy, {c.user, c.password}));
        EXPECT_EQ(proxy.request(), "CONNECT localhost:8443 HTTP/1.1\r\nHost: localhost:8443\r\n"
                                   "Proxy-Connection: keep-alive\r\n"
                + c.field + "\r\n");
        EXPECT_EQ(log.count("Proxy-Authorization: <redacted>"), c.field.empty() ? 0u : 1u);
        // Looks through every captured record, not just the one with the request, so credentials
        // logged at any other step would fail too.
        for (const auto& r : log.records())
            EXPECT_EQ(r.message.find("Basic "), std::string::npos) << r.message;
    }
}

TEST_F(TunnelTest, TargetIsNamedWithoutLocalLookup)
{
    // Service names become port numbers, https giving 443 and http giving 80. A bare IPv6 address
    // gains brackets, since in "::1:443" the port would read as part of the address, and a
    // bracketed one is not wrapped twice.
    const struct {
        std::string host;
        std::string service;
        std::string authority;
    } cases[] = {
        {"::1", "https", "[::1]:443"},
        {"[::1]", "443", "[::1]:443"},
        {"127.0.0.1", "http", "127.0.0.1:80"},
        {"unknown.tst", "8443", "unknown.tst:8443"},
    };
    for (const auto& c : cases) {
        stream = hd::HttpStream::create(io.executor(), {}, 29);
        FakeTunnelProxy proxy;
        EXPECT_FALSE(connect(proxy, {"", "", c.host, c.service})) << c.host;
        EXPECT_EQ(proxy.request(), "CONNECT " + c.authority + " HTTP/1.1\r\nHost: " + c.authority
                + "\r\nProxy-Connection: keep-alive\r\n\r\n");
    }
}

TEST_F(TunnelTest, OnlyStatus200OpensTheTunnel)
{
    // The version and the reason phrase do not matter, only the number. A 204 is a success status
    // too, yet it ends as 417, while the other refusals keep their own status as the error value.
    const struct {
        std::string statusLine;
        ErrorCode expected;
    } cases[] = {
        {"HTTP/1.1 200 Connection established", {}},
        {"HTTP/1.0 200 Whatever the proxy says", {}},
        {"HTTP/1.1 204 No Content", hd::make_error_code(417)},
        {"HTTP/1.1 302 Found", hd::make_error_code(302)},
        {"HTTP/1.1 503 Service Unavailable", hd::make_error_code(503)},
        {"HTTP/1.1 407 Proxy Authentication Required", hd::make_error_code(407)},
    };
    for (const auto& c : cases) {
        stream = hd::HttpStream::create(io.executor(), {}, 29);
        FakeTunnelProxy proxy(c.statusLine + "\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(connect(proxy), c.expected) << c.statusLine;
    }
}

// Interim answers ahead of the proxy's final one are read past, and nothing
// of them is left for the tunnel; a 101 is a final answer and opens nothing.
TEST_F(TunnelTest, InterimAnswersAheadOfTheFinalOneAreReadPast)
{
    const std::string continue100 = "HTTP/1.1 100 Continue\r\n\r\n";
    // The second row puts two interim answers in a row, the first with a field of its own. In the
    // last row a 200 follows the 101, and the expected 101 shows that reading stops there.
    const struct {
        std::string answer;
        ErrorCode expected;
    } cases[] = {
        {continue100 + established, {}},
        {"HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n" + established,
            {}},
        {continue100 + "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n",
            hd::make_error_code(407)},
        {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\nConnection: Upgrade\r\n\r\n" + established,
            hd::make_error_code(101)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        stream = hd::HttpStream::create(io.executor(), {}, 29);
        // The proxy serves the GET only where the tunnel should open; in the other cases no GET
        // would come for it to read.
        FakeTunnelProxy proxy(c.answer, !c.expected);
        EXPECT_EQ(connectThenGet(stream,
                      [&](auto handler) { startTunnel(stream, proxy.server.portText(), {}, std::move(handler)); }),
            c.expected);
        if (!c.expected) {
            EXPECT_EQ(stream->status(), 200);
            EXPECT_EQ(proxy.server.requests().size(), 2u);
        }
        stream.reset(); // the proxy need not wait for the client's close
    }
}

TEST_F(TunnelTest, ProxyClosingAfterAnInterimAnswerIsTheReadError)
{
    const std::string continue100 = "HTTP/1.1 100 Continue\r\n\r\n";
    LoopbackServer proxy(LoopbackServer::closeAfter(continue100, continue100.size()));
    Completion<Connected> done;
    startTunnel(stream, proxy.portText(), {}, done.handler());
    // Beast gives end_of_stream when the connection closes before any byte of a message, and
    // partial_message when it closes inside one. The interim answer therefore has to be finished
    // and a new message begun by the time of the close.
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(http::error::end_of_stream));
}

TEST_F(TunnelTest, ProxyAuthenticationRequiredIsReportedOnce)
{
    FakeTunnelProxy proxy("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n");
    LogCapture log;
    const auto ec = connect(proxy, {"user", "wrong"});
    EXPECT_STREQ(ec.category().name(), "lumora.http");
    EXPECT_EQ(ec.value(), 407);
    EXPECT_EQ(ec.message(), "Proxy Authentication Required");
    const auto finish = log.containing("coro finished with ec = ");
    ASSERT_EQ(finish.size(), 1u);
    // The host is already joined with the port here, while the service is still shown as it was
    // passed in.
    EXPECT_EQ(finish[0].message, "coro finished with ec = lumora.http:407, Proxy Authentication Required, proxy = "
                                 "127.0.0.1:"
            + proxy.server.portText() + ", host = localhost:8443, service = 8443");
    EXPECT_EQ(finish[0].severity, lumora::severity_level::warning);
    stream.reset();
    // The credentials went out with the first request, so the 407 is final: no second CONNECT and
    // no second connection.
    EXPECT_EQ(proxy.server.requests().size(), 1u);
    EXPECT_EQ(proxy.server.connections(), 1u);
}

TEST_F(TunnelTest, ResponseHeaderOverTheLimitIsBufferOverflow)
{
    // The header comes to 5029 bytes, 5000 of them filler. Beast reports buffer_overflow when the
    // read buffer may not grow further and header_limit when the parser's own limit is hit, so the
    // code shows which bound applies. The 200 status does not help.
    FakeTunnelProxy proxy("HTTP/1.1 200 OK\r\nX-Fill: " + std::string(5000, 'a') + "\r\n\r\n");
    EXPECT_EQ(connect(proxy), ErrorCode(http::error::buffer_overflow));
}

TEST_F(TunnelTest, ProxyClosingAfterTheRequestIsTheReadError)
{
    FakeTunnelProxy proxy("");
    EXPECT_EQ(connect(proxy), ErrorCode(http::error::end_of_stream));
}

TEST_F(TunnelTest, TargetsThatCannotBeAskedForEndBeforeTheProxyIsContacted)
{
    const auto invalid = ErrorCode(boost::system::errc::make_error_code(boost::system::errc::invalid_argument));
    // A CR or LF in the host would break up the lines of the request header. The explicit length
    // of 3 is needed because a plain literal would end at the NUL and give the valid host "a".
    const struct {
        Target target;
        ErrorCode expected;
    } cases[] = {
        {{"", "", "a\r\nb", "8443"}, invalid},
        {{"", "", "a\rb", "8443"}, invalid},
        {{"", "", std::string("a\0b", 3), "8443"}, invalid},
        {{"", "", "localhost", "nosuchservice"}, boost::asio::error::service_not_found},
    };
    // One proxy serves the whole loop, so the connection count of zero at the end covers all the
    // cases.
    FakeTunnelProxy proxy;
    for (const auto& c : cases) {
        LogCapture log;
        Completion<Connected> done;
        startTunnel(stream, proxy.server.portText(), c.target, done.handler());
        // The zero wait demands that the result is there as soon as startTunnel returns.
        ASSERT_TRUE(done.ready(std::chrono::milliseconds(0))) << c.target.service;
        EXPECT_EQ(std::get<0>(done.get()), c.expected) << c.target.service;
        for (const auto& r : log.records())
            EXPECT_NE(r.className, std::string("DirectConnect"));
    }
    EXPECT_EQ(proxy.server.connections(), 0u);
}

// The stream's close ends the pending read, or the next step finds the
// stream gone; either way the handler runs once, with an error.
TEST_F(TunnelTest, StreamDroppedWhileTheProxyIsSilentEndsOnce)
{
    LoopbackServer proxy(LoopbackServer::silent());
    Completion<Connected> done;
    startTunnel(stream, proxy.portText(), {}, done.handler());
    // Once the request has arrived, the coroutine has done its write and has only the answer to
    // wait for, which is the point where the stream is to be dropped.
    ASSERT_TRUE(proxy.waitForRequests(1));
    stream.reset();
    const auto ec = std::get<0>(done.get());
    EXPECT_TRUE(ec == ErrorCode(te::operation_aborted) || ec == ErrorCode(te::bad_descriptor)) << ec.message();
    EXPECT_EQ(done.calls(), 1);
}

TEST_F(TunnelTest, StreamGoneBeforeTheStartIsPostedBadDescriptor)
{
    LogCapture log;
    Completion<Connected> done;
    // An empty weak_ptr plays the owner that has gone, while the real stream still lends its
    // mutex, socket, resolver and tag.
    boost::weak_ptr<hd::HttpBase> gone;
    {
        // The scope releases the stream's mutex before get() waits for the posted handler.
        hd::Lock lock(stream->mutex());
        auto& resolver = stream->startOpening(lock, stream->socket().get_executor());
        conn::TunnelConnectCoro<decltype(done.handler())>(done.handler(), gone, lock, stream->socket(), resolver,
            "127.0.0.1", "1", "", "", "localhost", "8443", stream->tag());
    }
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(te::bad_descriptor));
    // The host appears without its port, unlike in the 407 record, because the owner is checked
    // before the two are joined.
    EXPECT_EQ(log.count("bad owner, proxy = 127.0.0.1:1, host = localhost, service = 8443"), 1u);
}

} // namespace

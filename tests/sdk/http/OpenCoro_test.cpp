/*
 * Drives the asynchronous open of plain and TLS HTTP streams against loopback servers and checks
 * the result code, the thread that runs the handler, the request line the server sees and the log
 * lines written on the way. openAndWait turns an open into a blocking call, while the fixtures
 * supply the I/O thread plus either a shared plain origin or a test CA from which a TLS test
 * builds its own server. The SOCKS tests put a scripted peer in the origin's place, which speaks
 * just enough of the protocol and then answers like an origin. A LogCapture is created at the
 * point from which lines should count, so its position among the opens matters.
 */
#include "HexBytes.h"
#include "StreamDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include <boost/asio/ssl/error.hpp>
#include <boost/system/errc.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace lumora::test;
using lumora::http::OptionTree;
using lumora::severity_level;
namespace te = lumora::http::transport_error;
namespace errc = boost::system::errc;

// The thread id is taken inside the handler, so a test can compare it with the I/O thread and tell
// a posted completion from one run elsewhere.
struct Opened {
    ErrorCode ec;
    std::thread::id thread;
};

// Opens through the public open and waits, bounded, for the handler.
template <class Stream>
Opened openAndWait(const boost::shared_ptr<Stream>& stream, const std::string& host, const std::string& service,
    const std::string& target)
{
    Completion<std::tuple<Opened>> done;
    auto finish = done.handler();
    // The lambda is mutable because it calls its own copy of finish, whose call operator may not
    // be const.
    stream->open(host, service, target,
        [finish](const ErrorCode& ec) mutable { finish(Opened{ec, std::this_thread::get_id()}); });
    return std::get<0>(done.get());
}

// Lets a table row build its whole option set inside an initializer. Pairs are put in list order,
// so "proxy" is set before keys below it such as "proxy.address".
OptionTree withOptions(std::initializer_list<std::pair<const char*, std::string>> values)
{
    OptionTree options;
    for (const auto& [key, value] : values)
        options.put(key, value);
    return options;
}

// Body of the scripted 200 responses. Reading it back shows that the open stopped after the header
// and left the body for the caller.
const std::string token = "token-4f1c9a";

class OpenTest : public ::testing::Test {
protected:
    // The 7 is the stream's tag number, which the first test looks for in the log records as
    // tagOf(7). Without options the stream connects directly.
    boost::shared_ptr<hd::HttpStream> plain(const OptionTree& options = {})
    {
        return hd::HttpStream::create(io.executor(), options, 7);
    }

    // Members are destroyed in reverse order, so origin goes before io, and a test's local stream
    // reference is released before both.
    IoThread io;
    LoopbackServer origin{LoopbackServer::replyWith(httpResponse(200, token))};
};

// Pins the exact log of a successful direct open: four HttpOpen lines in order, no finish line,
// and the same tag on the records of the helper classes that take part.
TEST_F(OpenTest, DirectOpenReadsTheHeaderAndLogsOneTag)
{
    LogCapture log;
    const auto stream = plain();
    const auto opened = openAndWait(stream, "localhost", origin.portText(), "/token");
    ASSERT_FALSE(opened.ec) << opened.ec.message();
    EXPECT_EQ(stream->status(), 200);
    EXPECT_EQ(readBody(stream), token);
    ASSERT_TRUE(origin.waitForRequests(1));
    // rfind with position 0 can match only at the start, so comparing with 0 is a prefix test. The
    // same idiom checks request lines throughout these tests.
    EXPECT_EQ(origin.requests()[0].rfind("GET /token HTTP/1.1\r\n", 0), 0u) << origin.requests()[0];

    // Other classes log during the same open, so the lines are filtered by class before the exact
    // comparison.
    const auto openLines = [&] {
        std::vector<std::string> lines;
        for (const auto& r : log.records())
            if (r.className == std::string("HttpOpen"))
                lines.push_back(r.message);
        return lines;
    }();
    // The message puts the port before the host, as in "8080@localhost".
    const std::vector<std::string> expected{"starting coro", "connection to " + origin.portText() + "@localhost",
        "transparent connection", "reading headers, url = /token"};
    EXPECT_EQ(openLines, expected);
    EXPECT_EQ(log.count("coro finished"), 0u);
    for (const char* cls : {"HttpOpen", "DirectConnect", "ReadHeaders"}) {
        // Without this flag a class that logged nothing would pass, because the checks in the loop
        // would not run at all.
        bool seen = false;
        for (const auto& r : log.records()) {
            if (r.className != std::string(cls))
                continue;
            seen = true;
            EXPECT_EQ(r.tag, hd::tagOf(7)) << cls << ": " << r.message;
            EXPECT_EQ(r.channel, std::string("http"));
        }
        EXPECT_TRUE(seen) << cls;
    }
}

// A null proxy leaves out the proxy address and port as well. The request line is stored without
// its line end, and transparency is the log message that names the chosen path.
struct ProxyCase {
    const char* name;
    const char* proxy;
    bool withOriginalUrl;
    const char* requestLine;
    const char* transparency;
};

// The origin plays both roles here: the host passed to open and the proxy address are the same
// loopback address and port. Only the request line and the log message tell a direct connection
// from one through the proxy.
TEST_F(OpenTest, ProxyFlagChoosesDirectOrOpaque)
{
    const ProxyCase cases[] = {
        {"no proxy option", nullptr, false, "GET /token HTTP/1.1", "transparent connection"},
        {"proxy yes counts as absent", "yes", false, "GET /token HTTP/1.1", "transparent connection"},
        {"proxy 0", "0", false, "GET /token HTTP/1.1", "transparent connection"},
        {"proxy true, opaque with the URL", "true", true, "GET http://example.test/token HTTP/1.1", "opaque connection"},
        {"proxy 1, opaque without a URL", "1", false, "GET / HTTP/1.1", "opaque connection"},
    };
    // The origin is shared by the rows, so its request count grows across them. Row n waits for n
    // requests before it looks at the last one.
    std::size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OptionTree options;
        if (c.proxy) {
            options.put("proxy", c.proxy);
            options.put("proxy.address", "127.0.0.1");
            options.put("proxy.port", origin.portText());
        }
        // On the opaque path the request line comes from this option and not from the target given
        // to open: with it the line carries the full URL, without it the line is "GET /" although
        // the target is "/token".
        if (c.withOriginalUrl)
            options.put("original_url", "http://example.test/token");
        LogCapture log;
        auto stream = plain(options);
        const auto opened = openAndWait(stream, "127.0.0.1", origin.portText(), "/token");
        ASSERT_FALSE(opened.ec) << opened.ec.message();
        EXPECT_EQ(log.count(c.transparency), 1u);
        EXPECT_EQ(readBody(stream), token);
        stream.reset();
        ASSERT_TRUE(origin.waitForRequests(++seen));
        EXPECT_EQ(origin.requests().back().rfind(std::string(c.requestLine) + "\r\n", 0), 0u)
            << origin.requests().back();
    }
}

struct RefusedCase {
    const char* name;
    OptionTree options;
    ErrorCode expected;
};

// Bad proxy settings are refused before any name lookup or connection, yet the handler still runs
// on the I/O thread and not inside the call to open. One warning line records the code together
// with host, service and target.
TEST_F(OpenTest, RefusedPathsArePostedWithOneFinishLineAndNoConnection)
{
    // The origin's port is used both as the proxy port, where one is given, and as the service to
    // open. A wrong attempt to connect, through the proxy or directly, would therefore show up in
    // the connection count after the loop.
    const RefusedCase cases[] = {
        {"proxy without address", withOptions({{"proxy", "true"}}), errc::make_error_code(errc::destination_address_required)},
        {"proxy with empty address", withOptions({{"proxy", "1"}, {"proxy.address", ""}, {"proxy.port", origin.portText()}}),
            errc::make_error_code(errc::destination_address_required)},
        {"unknown proxy type", withOptions({{"proxy", "1"}, {"proxy.address", "127.0.0.1"},
                                   {"proxy.port", origin.portText()}, {"proxy.type", "3"}}),
            ErrorCode(te::operation_not_supported)},
    };
    const auto ioThread = io.threadId();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto stream = plain(c.options);
        const auto opened = openAndWait(stream, "localhost", origin.portText(), "/token");
        EXPECT_EQ(opened.ec, c.expected) << opened.ec.message();
        EXPECT_EQ(opened.thread, ioThread);
        const auto finished = log.containing("coro finished with ec = ");
        // Has to be an ASSERT, since the lines below index the first element.
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].severity, severity_level::warning);
        EXPECT_EQ(finished[0].className, std::string("HttpOpen"));
        EXPECT_NE(finished[0].message.find(", host = localhost, service = " + origin.portText() + ", target = /token"),
            std::string::npos)
            << finished[0].message;
        EXPECT_EQ(log.count("starting async_resolve"), 0u);
        EXPECT_FALSE(stream->isOpen());
    }
    EXPECT_EQ(origin.connections(), 0u);
}

// A second open on an open stream is turned down with already_open. It is logged by its own
// warning and not by a finish line, and the first connection stays the only one.
TEST_F(OpenTest, SecondOpenAfterSuccessIsAlreadyOpen)
{
    const auto stream = plain();
    ASSERT_FALSE(openAndWait(stream, "127.0.0.1", origin.portText(), "/token").ec);
    // Created after the first open, so that only the lines of the second are counted.
    LogCapture log;
    const auto again = openAndWait(stream, "127.0.0.1", origin.portText(), "/again");
    EXPECT_EQ(again.ec, ErrorCode(te::already_open));
    EXPECT_EQ(again.thread, io.threadId());
    const auto bad = log.containing("bad owner or stream was already opened");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].severity, severity_level::warning);
    EXPECT_EQ(bad[0].message, "bad owner or stream was already opened, host = 127.0.0.1, service = "
            + origin.portText() + ", target = /again");
    EXPECT_EQ(log.count("coro finished"), 0u);
    EXPECT_EQ(origin.connections(), 1u);
}

// The service belongs to the first, failing open. The second open uses the origin's port in both
// rows.
struct FirstFailure {
    const char* name;
    OptionTree options;
    std::string service;
    ErrorCode expected;
};

// A failed open still uses up the stream. The socket is closed afterwards, but a new open gets
// in_progress and not already_open, and it ends with an ordinary finish line.
TEST_F(OpenTest, SecondOpenAfterAFailureWithClosedSocketIsInProgress)
{
    const FirstFailure cases[] = {
        {"unknown service", {}, "nosuchservice", ErrorCode(boost::asio::error::service_not_found)},
        {"unknown proxy type", withOptions({{"proxy", "1"}, {"proxy.address", "127.0.0.1"}, {"proxy.type", "7"}}),
            origin.portText(), ErrorCode(te::operation_not_supported)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stream = plain(c.options);
        const auto first = openAndWait(stream, "127.0.0.1", c.service, "/token");
        EXPECT_EQ(first.ec, c.expected) << first.ec.message();
        // The closed socket is what separates this case from the already_open one above, so the
        // test stops here if it does not hold.
        ASSERT_FALSE(stream->isOpen());
        LogCapture log;
        // On a fresh stream the first row would reach the origin and the second would give
        // operation_not_supported. Getting in_progress in both shows that the stream's state
        // decides, before its options are looked at.
        const auto again = openAndWait(stream, "127.0.0.1", origin.portText(), "/token");
        EXPECT_EQ(again.ec, ErrorCode(te::in_progress)) << again.ec.message();
        EXPECT_EQ(again.thread, io.threadId());
        EXPECT_EQ(log.count("coro finished with ec = "), 1u);
        EXPECT_EQ(log.count("starting async_resolve"), 0u);
    }
    EXPECT_EQ(origin.connections(), 0u);
}

// Starts the coroutine object directly with a null owner, because the public open cannot be called
// on a stream that is already going away.
TEST_F(OpenTest, StreamGoneBeforeTheStartIsBadDescriptor)
{
    // The locked open of a stream that is being destroyed gets no owner.
    LogCapture log;
    auto stream = plain();
    Completion<std::tuple<ErrorCode>> done;
    {
        // The lock must be held on entry, as it is in a locked open. The inner scope ends before
        // the wait, so the mutex is not held while the result is collected.
        hd::Lock lock(stream->mutex());
        hd::HttpStream::OpenCoro<decltype(done.handler())>(done.handler(), nullptr, lock, stream->socket(),
            "localhost", "80", "/", stream->tag());
        // The constructor has released the caller's lock by the time it returns, on this failing
        // path too.
        EXPECT_FALSE(lock.owns_lock());
    }
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(te::bad_descriptor));
    EXPECT_EQ(log.count("bad owner or stream was already opened, host = localhost, service = 80, target = /"), 1u);
}

// A SOCKS4 proxy that grants the request and then answers as the origin, or
// stays silent.
LoopbackServer::Script socks4(bool answer)
{
    return [answer](LoopbackServer::Peer& peer) {
        // A SOCKS4 connect request with an empty user id is nine bytes: version, command, two of
        // port, four of address and the closing zero. Fewer means the client gave up, and the
        // script ends.
        if (peer.readExactly(9).size() != 9)
            return;
        if (!answer) {
            peer.keepOpen();
            return;
        }
        // The length is passed explicitly because the reply begins with a zero byte; without it
        // the string would be empty. The second byte, 0x5a, is the SOCKS4 code for a granted
        // request.
        peer.write(std::string("\0\x5a\0\0\0\0\0\0", 8));
        peer.readRequest();
        peer.write(httpResponse(200, token));
        peer.readFor(std::chrono::milliseconds(500));
    };
}

// Behind a SOCKS proxy the request looks as it would on a direct connection: the path alone, not a
// full URL. Nothing has to listen on the target port 8080, since the scripted proxy answers in the
// target's place.
TEST_F(OpenTest, Socks4PathIsTransparent)
{
    LoopbackServer proxy(socks4(true));
    LogCapture log;
    const auto stream = plain(withOptions(
        {{"proxy", "1"}, {"proxy.address", "127.0.0.1"}, {"proxy.port", proxy.portText()}, {"proxy.type", "1"}}));
    const auto opened = openAndWait(stream, "127.0.0.1", "8080", "/token");
    ASSERT_FALSE(opened.ec) << opened.ec.message();
    EXPECT_EQ(log.count("transparent connection"), 1u);
    EXPECT_EQ(log.count("emitting connect request: 04 01 1f 90 7f 00 00 01 00"), 1u);
    EXPECT_EQ(readBody(stream), token);
    ASSERT_TRUE(proxy.waitForRequests(1));
    EXPECT_EQ(proxy.requests()[0].rfind("GET /token HTTP/1.1\r\n", 0), 0u);
}

TEST_F(OpenTest, StreamDroppedWhileTheProxyIsSilentEndsAborted)
{
    LoopbackServer proxy(socks4(false));
    LogCapture log;
    auto stream = plain(withOptions(
        {{"proxy", "1"}, {"proxy.address", "127.0.0.1"}, {"proxy.port", proxy.portText()}, {"proxy.type", "1"}}));
    Completion<std::tuple<ErrorCode>> done;
    // Called directly and not through openAndWait, because the test has to act while the open is
    // still pending.
    stream->open("127.0.0.1", "8080", "/token", done.handler());
    // Wait for the request to be on its way, then drop the only owner.
    for (int i = 0; i < 500 && log.count("emitting connect request") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above gives up after 500 rounds of 10 ms, about five seconds. Checking again here
    // keeps the stream from being dropped at some earlier stage than the one under test.
    ASSERT_EQ(log.count("emitting connect request"), 1u);
    // The pending open does not keep the stream alive. Dropping this reference ends it, and the
    // handler is still called, with operation_aborted.
    stream.reset();
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(te::operation_aborted));
    EXPECT_EQ(log.count("coro finished with ec = "), 1u);
}

// A SOCKS5 proxy without authentication that grants a request for an IPv4
// address and then answers as the origin.
LoopbackServer::Script socks5()
{
    return [](LoopbackServer::Peer& peer) {
        // The greeting is version 5, a count of two methods, then method 0 (no authentication) and
        // method 2 (user name and password). A different greeting ends the script without a reply,
        // and the open fails.
        if (peer.readExactly(4) != bytes({5, 2, 0, 2}))
            return;
        // Picks method 0, so no exchange of credentials follows.
        peer.write(bytes({5, 0}));
        // For an IPv4 target the connect request is four leading bytes, four of address and two of
        // port.
        if (peer.readExactly(10).size() != 10)
            return;
        peer.write(bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x1f, 0x90}));
        peer.readRequest();
        peer.write(httpResponse(200, token));
        peer.readFor(std::chrono::milliseconds(500));
    };
}

// The SOCKS5 twin of the SOCKS4 test: proxy type "2" in place of "1", with the same transparent
// result.
TEST_F(OpenTest, Socks5PathIsTransparent)
{
    LoopbackServer proxy(socks5());
    LogCapture log;
    const auto stream = plain(withOptions(
        {{"proxy", "1"}, {"proxy.address", "127.0.0.1"}, {"proxy.port", proxy.portText()}, {"proxy.type", "2"}}));
    const auto opened = openAndWait(stream, "127.0.0.1", "8080", "/token");
    ASSERT_FALSE(opened.ec) << opened.ec.message();
    EXPECT_EQ(log.count("transparent connection"), 1u);
    EXPECT_EQ(readBody(stream), token);
    ASSERT_TRUE(proxy.waitForRequests(1));
    EXPECT_EQ(proxy.requests()[0].rfind("GET /token HTTP/1.1\r\n", 0), 0u);
}

// SOCKS5 carries the user name's length in one byte, so 255 is the longest that fits and 256 is
// refused. Unlike the refused paths above, this failure calls the handler before open returns, and
// no connection to the proxy is made.
TEST_F(OpenTest, OverlongSocks5UserFailsInsideTheCallWithTheMutexFree)
{
    LoopbackServer proxy(LoopbackServer::silent());
    const auto stream = plain(withOptions({{"proxy", "1"}, {"proxy.address", "127.0.0.1"},
        {"proxy.port", proxy.portText()}, {"proxy.type", "2"}, {"proxy.user", std::string(256, 'u')}}));
    // Turned false right after open returns, so the handler sees true only when it runs within the
    // call. Plain variables are enough because that call is expected on this same thread.
    bool insideOpen = true;
    bool calledInside = false;
    bool mutexFree = false;
    ErrorCode result;
    stream->open("127.0.0.1", "8080", "/token", [&](const ErrorCode& ec) {
        calledInside = insideOpen;
        // Taking the mutex here shows that open let go of it before calling the handler. It is
        // given back at once.
        mutexFree = stream->mutex().try_lock();
        if (mutexFree)
            stream->mutex().unlock();
        result = ec;
    });
    insideOpen = false;
    EXPECT_TRUE(calledInside);
    EXPECT_TRUE(mutexFree);
    EXPECT_EQ(result, ErrorCode(te::no_protocol_option)) << result.message();
    EXPECT_EQ(proxy.connections(), 0u);
}

// There is no shared origin here, because a TLS test needs a server with a certificate or script
// of its own.
class OpenTlsTest : public ::testing::Test {
protected:
    boost::shared_ptr<hd::HttpSStream> secure(const OptionTree& options = {})
    {
        return hd::HttpSStream::create(io.executor(), options, 9);
    }

    IoThread io;
    TestCa ca;
};

// Covers the full TLS order: connect, handshake, then the request. The server must also have been
// told the host name during the handshake.
TEST_F(OpenTlsTest, HandshakeWithServerNameThenHeader)
{
    LoopbackServer origin(
        LoopbackServer::replyWith(httpResponse(200, token)), ca.serverContext({"DNS:localhost", "IP:127.0.0.1"}));
    LogCapture log;
    const auto stream = secure();
    const auto opened = openAndWait(stream, "localhost", origin.portText(), "/token");
    ASSERT_FALSE(opened.ec) << opened.ec.message();
    EXPECT_EQ(readBody(stream), token);
    EXPECT_EQ(origin.serverNames(), std::vector<std::string>{"localhost"});
    std::vector<std::string> lines;
    for (const auto& r : log.records())
        if (r.className == std::string("HttpSOpen"))
            lines.push_back(r.message);
    // The connect line reads "connecting to" here but "connection to" on the plain stream, so the
    // two expected lists cannot be shared.
    const std::vector<std::string> expected{"starting coro", "connecting to " + origin.portText() + "@localhost",
        "transparent connection", "making handshake", "reading headers, url = /token"};
    EXPECT_EQ(lines, expected);
}

// The certificate comes from the same CA that the handshake test above accepts, so the host name
// is the only thing left to fail. No request may be sent after that.
TEST_F(OpenTlsTest, CertificateForAnotherHostFailsTheHandshake)
{
    LoopbackServer origin(LoopbackServer::replyWith(httpResponse(200, token)), ca.serverContext({"DNS:otherhost"}));
    LogCapture log;
    const auto stream = secure();
    const auto opened = openAndWait(stream, "localhost", origin.portText(), "/token");
    // Only the error category is compared, which leaves the exact OpenSSL reason open.
    EXPECT_STREQ(opened.ec.category().name(), "asio.ssl") << opened.ec.message();
    const auto finished = log.containing("coro finished with ec = asio.ssl:");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].className, std::string("HttpSOpen"));
    EXPECT_EQ(log.count("reading headers"), 0u);
    EXPECT_TRUE(origin.requests().empty());
}

struct ServerVersion {
    const char* name;
    int version;
    bool opens;
};

TEST_F(OpenTlsTest, ServerLimitedBelowTls12FailsTheHandshakeBeforeTheRequest)
{
    const ServerVersion cases[] = {{"TLS 1.1", TLS1_1_VERSION, false}, {"TLS 1.2 (control)", TLS1_2_VERSION, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context for each row, since the version limits and the cipher list are changed
        // on it.
        const auto context = ca.serverContext({"DNS:localhost"});
        SSL_CTX* server = context->native_handle();
        ASSERT_EQ(SSL_CTX_set_min_proto_version(server, c.version), 1);
        ASSERT_EQ(SSL_CTX_set_max_proto_version(server, c.version), 1);
        // TLS 1.1 needs a CBC suite for the test's EC key and the lowest
        // security level (SHA-1 signatures).
        SSL_CTX_set_security_level(server, 0);
        if (c.version < TLS1_2_VERSION) {
            ASSERT_EQ(SSL_CTX_set_cipher_list(server, "ECDHE-ECDSA-AES128-SHA:@SECLEVEL=0"), 1);
        }
        LoopbackServer origin(LoopbackServer::replyWith(httpResponse(200, token)), context);
        LogCapture log;
        const auto stream = secure();
        // The client's own floor must refuse, not a system security policy.
        SSL_set_security_level(stream->stream().native_handle(), 0);
        const auto opened = openAndWait(stream, "localhost", origin.portText(), "/token");
        if (c.opens) {
            ASSERT_FALSE(opened.ec) << opened.ec.message();
            EXPECT_EQ(readBody(stream), token);
            ASSERT_EQ(origin.connectionLog().size(), 1u);
            EXPECT_EQ(origin.connectionLog()[0].tlsVersion, "TLSv1.2");
            continue;
        }
        EXPECT_STREQ(opened.ec.category().name(), "asio.ssl") << opened.ec.message();
        // OpenSSL gives this reason when the peer sends a protocol version alert. So the server
        // turned the client down because the client offered no version it could use, and not for
        // lack of a common cipher.
        EXPECT_EQ(ERR_GET_REASON(static_cast<unsigned long>(opened.ec.value())), SSL_R_TLSV1_ALERT_PROTOCOL_VERSION)
            << opened.ec.message();
        EXPECT_EQ(log.containing("coro finished with ec = asio.ssl:").size(), 1u);
        EXPECT_EQ(log.count("reading headers"), 0u);
        EXPECT_TRUE(origin.received().empty());
        EXPECT_TRUE(origin.requests().empty());
        // The handshake ended before the server noted a host name, let alone any request data.
        EXPECT_TRUE(origin.serverNames().empty());
    }
}

// An IPv6 literal is passed to open in brackets, but the certificate names the bare address. The
// open can succeed only if the brackets are left out of that comparison.
TEST_F(OpenTlsTest, BracketedIpv6LiteralIsCheckedAsTheBareAddress)
{
    // Held by pointer because the constructor throws where ::1 cannot be bound, and the test is
    // then skipped, not failed.
    std::unique_ptr<LoopbackServer> origin;
    try {
        origin = std::make_unique<LoopbackServer>(
            LoopbackServer::replyWith(httpResponse(200, token)), ca.serverContext({"IP:::1"}), "::1");
    } catch (const std::exception&) {
        GTEST_SKIP() << "no IPv6 loopback address on this machine";
    }
    const auto stream = secure();
    const auto opened = openAndWait(stream, "[::1]", origin->portText(), "/token");
    ASSERT_FALSE(opened.ec) << opened.ec.message();
    EXPECT_EQ(readBody(stream), token);
}

// A TLS stream asks an HTTP proxy for a tunnel with CONNECT before any handshake. The proxy
// refuses with 407, which is enough to check the request and the error without a TLS server behind
// it.
TEST_F(OpenTlsTest, HttpProxyIsReachedThroughATunnel)
{
    LoopbackServer proxy(LoopbackServer::replyWith("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"));
    LogCapture log;
    const auto stream = secure(withOptions(
        {{"proxy", "true"}, {"proxy.address", "127.0.0.1"}, {"proxy.port", proxy.portText()}}));
    const auto opened = openAndWait(stream, "localhost", "8443", "/token");
    // The proxy's HTTP status itself becomes the error code of the open.
    EXPECT_EQ(opened.ec, lumora::http::detail::make_error_code(407)) << opened.ec.message();
    ASSERT_TRUE(proxy.waitForRequests(1));
    EXPECT_EQ(proxy.requests()[0].rfind("CONNECT localhost:8443 HTTP/1.1\r\n", 0), 0u) << proxy.requests()[0];
    EXPECT_EQ(log.count("making handshake"), 0u);
    // The same proxy options make a plain stream opaque, while a TLS stream counts as transparent.
    EXPECT_TRUE(stream->transparent());
}

} // namespace

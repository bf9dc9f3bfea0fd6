/*
 * Drives the SOCKS5 coroutine against a scripted proxy through method selection, the optional user
 * and password exchange and the connect request. The proxy splits what it reads by the length
 * fields of the messages, so a test can compare each message by itself. Depending on the test, the
 * answers grant, refuse, break the protocol or end the connection early. The tests look at the
 * final error, the bytes on the wire and the log, where passwords must not appear. For granted
 * tunnels some tests also send an HTTP request through, which works only if the reply was consumed
 * exactly.
 */
#include "HexBytes.h"
#include "ProxyDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"

#include "lumora/http/detail/connect/Socks5ConnectCoro.h"

#include <gtest/gtest.h>

#include <boost/system/errc.hpp>

namespace {

using namespace lumora::test;
namespace conn = lumora::http::detail::connect;
namespace te = lumora::http::transport_error;
using Connected = std::tuple<ErrorCode>;
using Peer = LoopbackServer::Peer;

const std::string granted = bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x1f, 0x90});

// What the proxy answers at each step. An empty answer ends the connection
// there, after the message it answers has been read.
struct Answers {
    // Method 0 asks for no authentication, so the auth answer below is used only if a test selects
    // method 2.
    std::string method = bytes({5, 0});
    std::string auth = bytes({1, 0});
    std::string connect = granted;
    bool thenHttp = false; // granted: serve one HTTP request through the tunnel
};

// The messages the proxy read, each by its own length fields.
struct Seen {
    std::string method;
    std::string auth;
    std::string connect;
    std::string rest;
};

// Layout: version, name length, name, password length, password. If the client stops early, the
// part read so far is returned.
std::string readAuthRequest(Peer& peer)
{
    auto out = peer.readExactly(2);
    if (out.size() < 2)
        return out;
    // Without the cast a length above 127 could turn negative where char is signed; one test sends
    // a password of 255 bytes.
    out += peer.readExactly(static_cast<unsigned char>(out[1]));
    const auto length = peer.readExactly(1);
    return length.empty() ? out : out + length + peer.readExactly(static_cast<unsigned char>(length[0]));
}

std::string readConnectRequest(Peer& peer)
{
    auto out = peer.readExactly(4);
    if (out.size() < 4)
        return out;
    // The fourth byte is the address type. Type 1 leaves 4 address bytes and 2 for the port, type
    // 4 leaves 16 + 2, and otherwise a length byte, the name and the port follow.
    switch (out[3]) {
    case 1:
        return out + peer.readExactly(6);
    case 4:
        return out + peer.readExactly(18);
    default: {
        const auto length = peer.readExactly(1);
        return length.empty() ? out : out + length + peer.readExactly(static_cast<unsigned char>(length[0]) + 2u);
    }
    }
}

// Plays one connection from start to end and stores each message as it is read, so that seen is
// also right for a conversation that stops halfway.
void converse(Peer& peer, const Answers& answers, Seen& seen)
{
    seen.method = peer.readExactly(4);
    if (answers.method.empty())
        return;
    peer.write(answers.method);
    // A non-empty method answer needs at least two bytes, as the second one decides how the script
    // goes on.
    const auto method = answers.method[1];
    if (method == 2) {
        seen.auth = readAuthRequest(peer);
        if (answers.auth.empty())
            return;
        peer.write(answers.auth);
    } else if (method != 0) {
        // With any other method the client has nothing to send, so no connect request is awaited.
        return;
    }
    seen.connect = readConnectRequest(peer);
    if (answers.connect.empty())
        return;
    peer.write(answers.connect);
    if (answers.thenHttp) {
        peer.readRequest();
        peer.write(httpResponse(200, "through the tunnel"));
    }
}

// A scripted SOCKS5 proxy on 127.0.0.1.
struct FakeSocks5 {
    explicit FakeSocks5(Answers answers = {})
        : server([answers, seen = seen, finished = finished](Peer& peer) {
            converse(peer, answers, *seen);
            // With an empty connect answer the connection has to end at once, so there is no
            // further reading in that case.
            if (!answers.connect.empty())
                seen->rest = peer.readFor(std::chrono::milliseconds(300));
            // Set after the last write to seen, which makes it safe for received() to read the
            // record. A second connection would set the promise twice, so one instance serves one
            // connection.
            finished->set_value();
        })
    {
    }
    // What the proxy read, once its connection has ended.
    Seen received()
    {
        EXPECT_EQ(done.wait_for(driverBound), std::future_status::ready);
        return *seen;
    }

    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    std::shared_ptr<std::promise<void>> finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    // Constructed last, because its script copies the shared pointers above.
    LoopbackServer server;
};

struct Target {
    std::string user;
    std::string password;
    std::string host = "127.0.0.1";
    std::string service = "8080";
};

template <class Handler>
void startSocks5(const boost::shared_ptr<hd::HttpStream>& stream, const std::string& proxyPort, const Target& target,
    Handler handler)
{
    // The order of these arguments is that of the coroutine's constructor between the resolver and
    // the tag.
    startProxy<conn::Socks5ConnectCoro>(stream, std::move(handler), "127.0.0.1", proxyPort, target.user,
        target.password, target.host, target.service);
}

class Socks5Test : public ::testing::Test {
protected:
    ErrorCode connect(FakeSocks5& proxy, const Target& target = {})
    {
        Completion<Connected> done;
        startSocks5(stream, proxy.server.portText(), target, done.handler());
        return std::get<0>(done.get());
    }

    ErrorCode connectAndGet(FakeSocks5& proxy, const Target& target = {})
    {
        // The lambda is generic because connectThenGet passes a handler of its own type, which
        // ends in the GET instead of the test.
        return connectThenGet(
            stream, [&](auto handler) { startSocks5(stream, proxy.server.portText(), target, std::move(handler)); });
    }

    // What the proxy read; the stream is closed first so that it sees the end.
    Seen closeAndCollect(FakeSocks5& proxy)
    {
        stream.reset();
        return proxy.received();
    }

    IoThread io;
    boost::shared_ptr<hd::HttpStream> stream = hd::HttpStream::create(io.executor(), {}, 23);
};

TEST_F(Socks5Test, WithoutAuthenticationAGetGoesThroughTheTunnel)
{
    // The empty auth answer is never reached, since method 0 skips that exchange.
    FakeSocks5 proxy({bytes({5, 0}), {}, granted, true});
    LogCapture log;
    EXPECT_FALSE(connectAndGet(proxy));
    EXPECT_EQ(stream->status(), 200);
    // Version 5 and two offered methods, 00 for none and 02 for user and password. Both are
    // offered even though no credentials are set.
    EXPECT_EQ(log.count("emitting method selection request: 05 02 00 02"), 1u);
    EXPECT_EQ(log.count("got method selection response: 05 00"), 1u);
    EXPECT_EQ(log.count("user/password"), 0u);
    EXPECT_EQ(log.count("emitting connect request: 05 01 00 01 7f 00 00 01 1f 90"), 1u);
    EXPECT_EQ(log.count("got connect response: 05 00 00 01 7f 00 00 01 1f 90"), 1u);
    // The finish line is logged for errors only; success leaves none.
    EXPECT_EQ(log.count("coro finished"), 0u);
    EXPECT_EQ(log.count("calling wrong overload "), 0u);
    for (const auto& r : log.containing("request: ")) {
        EXPECT_EQ(r.className, std::string("Socks5Connect"));
        EXPECT_EQ(r.severity, lumora::severity_level::trace);
    }
    // The tag must be the stream's own in each coroutine that takes part.
    for (const auto& r : log.containing("starting coro"))
        EXPECT_EQ(r.tag, stream->tag()) << *r.className;
    EXPECT_EQ(closeAndCollect(proxy).auth, "");
}

TEST_F(Socks5Test, UserPasswordSubNegotiationKeepsThePasswordOutOfTheLog)
{
    const std::string password = "s3cr3t-pw";
    FakeSocks5 proxy({bytes({5, 2}), bytes({1, 0}), granted, true});
    LogCapture log;
    EXPECT_FALSE(connectAndGet(proxy, {"user", password}));
    EXPECT_EQ(log.count("got user/password response: 01 00"), 1u);
    // The user name appears in hex and the password length 09 stays visible; only the password
    // itself is replaced.
    EXPECT_EQ(log.count("emitting user/password request: 01 04 75 73 65 72 09 <redacted>"), 1u);
    // The messages are logged in hex, so the password is searched for in that form as well as in
    // plain text.
    for (const auto& r : log.records()) {
        EXPECT_EQ(r.message.find(password), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find(hex(password)), std::string::npos) << r.message;
    }
    EXPECT_EQ(closeAndCollect(proxy).auth, bytes({1, 4}) + "user" + bytes({9}) + password);
}

TEST_F(Socks5Test, SubNegotiationWithEmptyCredentials)
{
    FakeSocks5 proxy({bytes({5, 2})});
    EXPECT_FALSE(connect(proxy));
    // Version 1 and two zero lengths: the exchange is still carried out when the proxy asks for
    // it.
    EXPECT_EQ(closeAndCollect(proxy).auth, bytes({1, 0, 0}));
}

TEST_F(Socks5Test, PasswordOf255BytesIsSent)
{
    // The largest length that fits in the single length byte; 256 is refused in the test below.
    const std::string password(255, 'p');
    FakeSocks5 proxy({bytes({5, 2})});
    EXPECT_FALSE(connect(proxy, {"u", password}));
    EXPECT_EQ(closeAndCollect(proxy).auth, bytes({1, 1}) + "u" + bytes({255}) + password);
}

// Refused inside the starting call, before the proxy is contacted.
TEST_F(Socks5Test, TargetsThatCannotBeAskedForEndBeforeTheProxyIsContacted)
{
    const std::string longText(256, 'x');
    const auto invalid = ErrorCode(boost::system::errc::make_error_code(boost::system::errc::invalid_argument));
    // A user, password or host of 256 bytes does not fit its length byte. Ports must lie between 1
    // and 65535, so "0" and "65536" fail like an unknown service name. Hosts with a line break or
    // a zero byte are invalid arguments.
    const struct {
        Target target;
        ErrorCode expected;
    } cases[] = {
        {{longText, "", "127.0.0.1", "8080"}, te::no_protocol_option},
        {{"", longText, "127.0.0.1", "8080"}, te::no_protocol_option},
        {{"", "", longText, "8080"}, te::no_protocol_option},
        {{"", "", "127.0.0.1", "nosuchservice"}, boost::asio::error::service_not_found},
        {{"", "", "127.0.0.1", "0"}, boost::asio::error::service_not_found},
        {{"", "", "127.0.0.1", "65536"}, boost::asio::error::service_not_found},
        {{"", "", "a\r\nb", "8080"}, invalid},
        {{"", "", "a\nb", "8080"}, invalid},
        {{"", "", std::string("a\0b", 3), "8080"}, invalid},
    };
    // One proxy and one stream serve all cases, because none of them gets as far as a connection.
    FakeSocks5 proxy;
    for (const auto& c : cases) {
        LogCapture log;
        Completion<Connected> done;
        startSocks5(stream, proxy.server.portText(), c.target, done.handler());
        // No waiting time is allowed: the handler must have run by the time the start returns.
        ASSERT_TRUE(done.ready(std::chrono::milliseconds(0))) << c.target.host << " " << c.target.service;
        EXPECT_EQ(std::get<0>(done.get()), c.expected) << c.target.host << " " << c.target.service;
        EXPECT_EQ(log.count("coro finished with ec = "), 1u);
        // A DirectConnect record would mean that the connection to the proxy had been started.
        for (const auto& r : log.records())
            EXPECT_NE(r.className, std::string("DirectConnect"));
    }
    EXPECT_EQ(proxy.server.connections(), 0u);
}

// The target goes to the proxy as given: no local lookup, the port from the service text.
TEST_F(Socks5Test, ConnectRequestCarriesTheTargetAsGiven)
{
    const auto ipv6Loopback = bytes({5, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x1f, 0x90});
    // Address literals become type 1 or 4, with the brackets of "[::1]" dropped. Names become type
    // 3 with a length byte, 11 for "unknown.tst", and even "localhost" is not resolved. The
    // service "https" turns into port 443, which is 01 bb.
    const struct {
        std::string host;
        std::string service;
        std::string expected;
    } cases[] = {
        {"10.0.0.1", "8080", bytes({5, 1, 0, 1, 10, 0, 0, 1, 0x1f, 0x90})},
        {"::1", "8080", ipv6Loopback},
        {"[::1]", "8080", ipv6Loopback},
        {"unknown.tst", "8080", bytes({5, 1, 0, 3, 11}) + "unknown.tst" + bytes({0x1f, 0x90})},
        {"unknown.tst", "https", bytes({5, 1, 0, 3, 11}) + "unknown.tst" + bytes({1, 0xbb})},
        {"localhost", "65535", bytes({5, 1, 0, 3, 9}) + "localhost" + bytes({0xff, 0xff})},
    };
    for (const auto& c : cases) {
        // The previous stream was closed with its case, so each case opens a new one.
        stream = hd::HttpStream::create(io.executor(), {}, 23);
        FakeSocks5 proxy;
        LogCapture log;
        EXPECT_FALSE(connect(proxy, {"", "", c.host, c.service})) << c.host;
        // The logged bytes are checked against the same expectation as the bytes on the wire.
        EXPECT_EQ(log.count("emitting connect request: " + hex(c.expected)), 1u) << c.host;
        EXPECT_EQ(closeAndCollect(proxy).connect, c.expected) << c.host;
    }
}

TEST_F(Socks5Test, MethodAndSubNegotiationReplies)
{
    const auto denied = ErrorCode(boost::system::errc::make_error_code(boost::system::errc::permission_denied));
    // Methods 1 and 3 were not offered and 255 accepts none, so all three end as protocol errors.
    // In the user and password exchange, a status other than 0 means that access is denied.
    const struct {
        std::string method;
        std::string auth;
        ErrorCode expected;
    } cases[] = {
        {bytes({5, 1}), {}, te::no_protocol_option},
        {bytes({5, 3}), {}, te::no_protocol_option},
        {bytes({5, 255}), {}, te::no_protocol_option},
        {bytes({5, 2}), bytes({1, 1}), denied},
        {bytes({5, 2}), bytes({1, 255}), denied},
    };
    for (const auto& c : cases) {
        stream = hd::HttpStream::create(io.executor(), {}, 23);
        // The connect answer keeps its default of success, so the error can come only from the
        // earlier steps.
        FakeSocks5 proxy({c.method, c.auth});
        EXPECT_EQ(connect(proxy, {"user", "pw"}), c.expected) << hex(c.method + c.auth);
        EXPECT_EQ(closeAndCollect(proxy).connect, "") << hex(c.method + c.auth);
    }
}

TEST_F(Socks5Test, ConnectReplies)
{
    // Codes 1 and 8 keep their number in the socks5 category, while 9 is outside the known range.
    // A wrong version is a protocol error, and the unknown address type 2 is not supported. The
    // last reply is a success whose bound name is empty: length 0, then the two port bytes.
    const struct {
        std::string reply;
        ErrorCode expected;
    } cases[] = {
        {bytes({5, 1, 0, 1, 0, 0, 0, 0, 0, 0}), lumora::http::error::socks5::make_error_code(1)},
        {bytes({5, 8, 0, 1, 0, 0, 0, 0, 0, 0}), lumora::http::error::socks5::make_error_code(8)},
        {bytes({5, 9, 0, 1, 0, 0, 0, 0, 0, 0}), te::no_protocol_option},
        {bytes({4, 0, 0, 1, 0, 0, 0, 0, 0, 0}), te::no_protocol_option},
        {bytes({5, 0, 0, 2, 0, 0, 0, 0, 0, 0}), te::operation_not_supported},
        {bytes({5, 0, 0, 3, 0, 0, 0}), {}},
    };
    for (const auto& c : cases) {
        stream = hd::HttpStream::create(io.executor(), {}, 23);
        FakeSocks5 proxy({bytes({5, 0}), {}, c.reply});
        EXPECT_EQ(connect(proxy), c.expected) << hex(c.reply);
    }
}

// Each bound-address form is read to its last byte and no further: the
// response through the tunnel then parses.
TEST_F(Socks5Test, BoundAddressFormsAreConsumedExactly)
{
    // The four forms are IPv4, IPv6, an empty name and a name of 9 bytes. A byte left unread would
    // stand before the HTTP response, and a byte too many would be missing from its start.
    const std::string replies[] = {
        granted,
        bytes({5, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x1f, 0x90}),
        bytes({5, 0, 0, 3, 0, 0x1f, 0x90}),
        bytes({5, 0, 0, 3, 9}) + "proxy.tst" + bytes({0x1f, 0x90}),
    };
    for (const auto& reply : replies) {
        stream = hd::HttpStream::create(io.executor(), {}, 23);
        FakeSocks5 proxy({bytes({5, 0}), {}, reply, true});
        LogCapture log;
        EXPECT_FALSE(connectAndGet(proxy)) << hex(reply);
        EXPECT_EQ(stream->status(), 200) << hex(reply);
        EXPECT_EQ(log.count("got connect response: " + hex(reply)), 1u) << hex(reply);
    }
}

TEST_F(Socks5Test, RefusalEndsWithItsCodeAndAFinishLine)
{
    FakeSocks5 proxy({bytes({5, 0}), {}, bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})});
    LogCapture log;
    const auto ec = connect(proxy);
    EXPECT_EQ(ec, lumora::http::error::socks5::make_error_code(5));
    EXPECT_STREQ(ec.category().name(), "lumora.http.socks5");
    EXPECT_EQ(ec.message(), "connection refused");
    // A refusal is reported by the finish line alone, not by the line used for a good reply.
    EXPECT_EQ(log.count("got connect response"), 0u);
    const auto finish = log.containing("coro finished with ec = ");
    ASSERT_EQ(finish.size(), 1u);
    // The line names both the proxy and the target, so that a refusal can be traced to either from
    // the log.
    EXPECT_EQ(finish[0].message, "coro finished with ec = lumora.http.socks5:5, connection refused, proxy = 127.0.0.1:"
            + proxy.server.portText() + ", host = 127.0.0.1, service = 8080");
    EXPECT_EQ(finish[0].severity, lumora::severity_level::warning);
    EXPECT_EQ(finish[0].className, std::string("Socks5Connect"));
}

TEST_F(Socks5Test, ProxyClosingAfterTheMethodReplyIsEndOfFile)
{
    // The proxy still reads the connect request but ends the connection instead of answering it.
    FakeSocks5 proxy({bytes({5, 0}), {}, {}});
    EXPECT_EQ(connect(proxy), ErrorCode(te::eof));
}

TEST_F(Socks5Test, ProxyThatCannotBeReachedEndsWithTheConnectionError)
{
    unsigned short closedPort = 0;
    {
        // The server exists only to obtain a port; once it is gone, nothing listens there.
        LoopbackServer gone([](Peer&) {});
        closedPort = gone.port();
    }
    Completion<Connected> done;
    startSocks5(stream, std::to_string(closedPort), {}, done.handler());
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(boost::asio::error::connection_refused));
}

TEST_F(Socks5Test, StreamGoneBeforeTheStartIsPostedBadDescriptor)
{
    LogCapture log;
    Completion<Connected> done;
    // An empty weak pointer stands for an owner that has already been destroyed.
    boost::weak_ptr<hd::HttpBase> gone;
    {
        hd::Lock lock(stream->mutex());
        auto& resolver = stream->startOpening(lock, stream->socket().get_executor());
        // Constructed directly, because startProxy would pass the live stream as the owner.
        conn::Socks5ConnectCoro<decltype(done.handler())>(done.handler(), gone, lock, stream->socket(), resolver,
            "127.0.0.1", "1", "", "", "127.0.0.1", "8080", stream->tag());
        // The lock must be released on this early exit as well.
        EXPECT_FALSE(lock.owns_lock());
    }
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(te::bad_descriptor));
    const auto line = log.containing("bad owner");
    // The missing owner is noted once, at trace level, without the usual finish line.
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].message, "bad owner");
    EXPECT_EQ(line[0].severity, lumora::severity_level::trace);
}

} // namespace

/*
 * Drives the SOCKS4 coroutine against a scripted proxy that reads a request of known size, sends a
 * fixed reply and records what it got. The tests compare the request bytes, the error at the end
 * and the log lines. In the granted case an HTTP request also goes through the tunnel. Dropping
 * the stream before asking for the recorded bytes closes the connection, which lets the proxy
 * finish.
 */
#include "HexBytes.h"
#include "ProxyDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"

#include "lumora/http/detail/connect/Socks4ConnectCoro.h"

#include <gtest/gtest.h>

#include <boost/system/errc.hpp>

namespace {

using namespace lumora::test;
namespace conn = lumora::http::detail::connect;
namespace te = lumora::http::transport_error;
using Connected = std::tuple<ErrorCode>;

// Eight bytes: the version, the result code, then a port and an address that are left at zero.
std::string reply(unsigned char vn, unsigned char cd)
{
    return std::string{static_cast<char>(vn), static_cast<char>(cd), 0, 0, 0, 0, 0, 0};
}

// A SOCKS4 proxy that reads one request of the expected size, records it and
// answers with the bytes; when granted it goes on as an HTTP origin.
struct FakeSocks4 {
    // The script holds its own copies of the shared pointers, so it does not depend on the
    // members.
    explicit FakeSocks4(std::size_t requestSize, std::string answer, bool thenHttp = false)
        : server([=, seen = seen, finished = finished](LoopbackServer::Peer& peer) {
            auto bytes = peer.readExactly(requestSize);
            peer.write(answer);
            if (thenHttp) {
                peer.readRequest();
                peer.write(httpResponse(200, "through the tunnel"));
            }
            // Anything sent beyond the expected request is added, so a second request would show
            // in the recorded size.
            bytes += peer.readFor(std::chrono::milliseconds(300));
            *seen = bytes;
            // A promise can be set once only, so one instance serves a single connection.
            finished->set_value();
        })
    {
    }
    // What the proxy read, once its connection has ended.
    std::string received()
    {
        EXPECT_EQ(done.wait_for(driverBound), std::future_status::ready);
        return *seen;
    }

    std::shared_ptr<std::string> seen = std::make_shared<std::string>();
    std::shared_ptr<std::promise<void>> finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    // Must stay behind seen and finished, since its script copies them during construction.
    LoopbackServer server;
};

template <class Handler>
void startSocks4(const boost::shared_ptr<hd::HttpStream>& stream, const std::string& proxyPort, const std::string& user,
    const std::string& host, const std::string& service, Handler handler)
{
    startProxy<conn::Socks4ConnectCoro>(stream, std::move(handler), "127.0.0.1", proxyPort, user, host, service);
}

class Socks4Test : public ::testing::Test {
protected:
    ErrorCode connect(FakeSocks4& proxy, const std::string& user = "", const std::string& host = "127.0.0.1",
        const std::string& service = "8080")
    {
        Completion<Connected> done;
        startSocks4(stream, proxy.server.portText(), user, host, service, done.handler());
        return std::get<0>(done.get());
    }

    IoThread io;
    boost::shared_ptr<hd::HttpStream> stream = hd::HttpStream::create(io.executor(), {}, 21);
};

TEST_F(Socks4Test, GrantedRequestCarriesAGetThroughTheTunnel)
{
    // Nine bytes are the 8 fixed ones, an empty user name and its closing zero. Code 90 is 5a in
    // the log.
    FakeSocks4 proxy(9, reply(0, 90), true);
    LogCapture log;
    EXPECT_FALSE(connectThenGet(stream, [&](auto handler) {
        startSocks4(stream, proxy.server.portText(), "", "127.0.0.1", "8080", std::move(handler));
    }));
    EXPECT_EQ(stream->status(), 200);
    EXPECT_EQ(log.count("emitting connect request: 04 01 1f 90 7f 00 00 01 00"), 1u);
    EXPECT_EQ(log.count("got connect response: 00 5a 00 00 00 00 00 00"), 1u);
    EXPECT_EQ(log.count("coro finished"), 0u);
    EXPECT_EQ(log.count("calling wrong overload "), 0u);
    for (const auto& r : log.containing("connect re"))
        EXPECT_EQ(r.className, std::string("Socks4Connect"));
}

TEST_F(Socks4Test, LongUserNameIsSentWhole)
{
    const std::string user(300, 'u');
    // 8 fixed bytes + 300 for the name + 1 closing zero = 309.
    FakeSocks4 proxy(309, reply(0, 90));
    EXPECT_FALSE(connect(proxy, user));
    stream.reset();
    const auto request = proxy.received();
    ASSERT_EQ(request.size(), 309u);
    EXPECT_EQ(request.substr(0, 2), std::string("\x04\x01"));
    EXPECT_EQ(request.substr(8, 300), user);
    EXPECT_EQ(request.back(), '\0');
}

TEST_F(Socks4Test, RepliesOtherThanGrantedOrRefusedBreakTheProtocol)
{
    // Codes 0, 94 and 255 lie outside the granted and refused codes 90 to 93; the last reply has a
    // good code but a wrong first byte.
    for (const auto& answer : {reply(0, 0), reply(0, 94), reply(0, 255), reply(4, 90)}) {
        stream = hd::HttpStream::create(io.executor(), {}, 21);
        FakeSocks4 proxy(9, answer);
        EXPECT_EQ(connect(proxy), ErrorCode(te::no_protocol_option)) << hex(answer);
    }
}

TEST_F(Socks4Test, RefusalEndsWithItsCodeAfterOneRequest)
{
    FakeSocks4 proxy(9, reply(0, 92));
    // The name is resolved on this side, as the request has room for an IPv4 address only. Exactly
    // 9 bytes at the end show that the refusal was not followed by a request for another address.
    const auto ec = connect(proxy, "", "localhost");
    EXPECT_EQ(ec, lumora::http::error::socks4::make_error_code(92));
    EXPECT_STREQ(ec.category().name(), "lumora.http.socks4");
    stream.reset();
    EXPECT_EQ(proxy.received().size(), 9u);
}

TEST_F(Socks4Test, ShortReplyThenCloseIsEndOfFile)
{
    // The explicit length keeps the zero bytes; 5 of the 8 reply bytes arrive before the close.
    FakeSocks4 proxy(9, std::string("\0\x5a\0\0\0", 5));
    EXPECT_EQ(connect(proxy), ErrorCode(te::eof));
}

TEST_F(Socks4Test, TargetWithoutIpv4AddressSendsNothing)
{
    FakeSocks4 proxy(9, reply(0, 90));
    LogCapture log;
    EXPECT_EQ(connect(proxy, "", "::1"), ErrorCode(boost::asio::error::address_family_not_supported));
    EXPECT_EQ(log.count("emitting connect request"), 0u);
    stream.reset();
    // The proxy was connected to, or the wait inside received() would fail, but it got no bytes.
    EXPECT_EQ(proxy.received(), "");
}

} // namespace

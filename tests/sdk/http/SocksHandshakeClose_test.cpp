// SOCKS proxies that close or talk nonsense during their handshake: the open
// fails, and no way of making a request turns that into a success with an
// empty body.

#include "ClientPaths.h"
#include "FakeProxy.h"
#include "LoopbackServer.h"

#include "lumora/http/TransportErrors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace lumora::test;
namespace transport_error = lumora::http::transport_error;

// The order of these values matters: speaksSocks5 takes everything up to socks5Garbage as SOCKS5,
// and allCases counts from 0 to socks4ToSocks5OnlyProxy. A new fault has to join its own
// protocol's group, and if it comes last the loop's bound has to move with it.
enum class Fault {
    socks5CloseAfterGreeting,
    socks5CloseAfterMethodReply,
    socks5CloseInConnectReply,
    socks5Garbage,
    socks4CloseAfterRequest,
    socks4CloseInReply,
    socks4Garbage,
    socks4ToSocks5OnlyProxy,
};

const char* faultName(Fault fault)
{
    switch (fault) {
    case Fault::socks5CloseAfterGreeting: return "Socks5CloseAfterGreeting";
    case Fault::socks5CloseAfterMethodReply: return "Socks5CloseAfterMethodReply";
    case Fault::socks5CloseInConnectReply: return "Socks5CloseInConnectReply";
    case Fault::socks5Garbage: return "Socks5Garbage";
    case Fault::socks4CloseAfterRequest: return "Socks4CloseAfterRequest";
    case Fault::socks4CloseInReply: return "Socks4CloseInReply";
    case Fault::socks4Garbage: return "Socks4Garbage";
    case Fault::socks4ToSocks5OnlyProxy: return "Socks4ToSocks5OnlyProxy";
    }
    return "?";
}

bool speaksSocks5(Fault fault)
{
    return fault <= Fault::socks5Garbage;
}

const std::string garbage = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";

// The fault is captured by value because the script runs after this call has returned. Every case
// reads something from the client before it answers or leaves the switch.
LoopbackServer::Script brokenProxy(Fault fault)
{
    return [fault](LoopbackServer::Peer& peer) {
        switch (fault) {
        case Fault::socks5CloseAfterGreeting:
            // Four bytes are a SOCKS5 greeting that offers two methods: version, method count and
            // the two method numbers.
            peer.readExactly(4);
            break;
        case Fault::socks5CloseAfterMethodReply:
            peer.readExactly(4);
            // The length is given because the text holds a NUL; built from the bare literal, the
            // string would end after \x05. The two bytes accept the greeting with "no
            // authentication".
            peer.write(std::string("\x05\x00", 2));
            break;
        case Fault::socks5CloseInConnectReply:
            peer.readExactly(4);
            peer.write(std::string("\x05\x00", 2));
            peer.readSome();
            // The reply stops after version, "succeeded" and the reserved byte. A client that
            // looked only at the status byte would take the tunnel for open, although the bound
            // address never comes.
            peer.write(std::string("\x05\x00\x00", 3));
            break;
        case Fault::socks5Garbage:
            peer.readExactly(4);
            peer.write(garbage);
            peer.readFor(std::chrono::milliseconds(200));
            break;
        case Fault::socks4CloseAfterRequest:
            peer.readSome();
            break;
        case Fault::socks4CloseInReply:
            peer.readSome();
            // Half of an eight-byte SOCKS4 reply: 0x5a is 90, "granted", followed by the port,
            // with the address missing.
            peer.write(std::string("\x00\x5a\x00\x50", 4));
            break;
        case Fault::socks4Garbage:
            peer.readSome();
            peer.write(garbage);
            break;
        case Fault::socks4ToSocks5OnlyProxy: {
            // A SOCKS5-only server: any other version gets "no acceptable
            // methods" and the connection ends.
            const auto first = peer.readSome();
            if (!first.empty() && first[0] != '\x05')
                peer.write(std::string("\x05\xff", 2));
            break;
        }
        }
        // Each case breaks out to this close, so none leaves the client waiting on an open
        // connection.
        peer.close();
    };
}

struct Case {
    Fault fault;
    bool https;
    ClientPath path;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << faultName(c.fault) << (c.https ? "/https/" : "/http/") << clientPathName(c.path);
}

class SocksHandshakeClose : public ::testing::TestWithParam<Case> {};

TEST_P(SocksHandshakeClose, NeverASuccess)
{
    const Case c = GetParam();
    LoopbackServer proxy(LoopbackServer::Mode::concurrent, brokenProxy(c.fault));
    auto proxySetting = proxySettings(speaksSocks5(c.fault) ? ProxyKind::socks5 : ProxyKind::socks4, proxy);
    // The target is never reached; SOCKS4 needs an address it can send.
    const std::string url = std::string(c.https ? "https" : "http") + "://127.0.0.1:9/file";

    ClientRunner runner;
    const auto outcome = runner.run(c.path, url, quickSettings(&proxySetting));
    ASSERT_TRUE(outcome.ended);
    EXPECT_FALSE(outcome.success) << outcome.detail;
    EXPECT_TRUE(outcome.body.empty());
    // The resumable path is held only to the checks above. For the others an error of eof would
    // look like the ordinary end of a body.
    if (c.path != ClientPath::resumable) {
        EXPECT_TRUE(outcome.error.failed());
        EXPECT_NE(outcome.error, boost::system::error_code(transport_error::eof));
        EXPECT_NE(outcome.error, boost::system::error_code(transport_error::not_connected))
            << "the read after the open hid its error";
    }
}

// Eight faults, two schemes and four paths give 64 cases.
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (int fault = 0; fault <= static_cast<int>(Fault::socks4ToSocks5OnlyProxy); ++fault)
        for (const bool https : {false, true})
            for (const auto path :
                {ClientPath::blocking, ClientPath::downloader, ClientPath::resumable, ClientPath::pool})
                cases.push_back({static_cast<Fault>(fault), https, path});
    return cases;
}

// Test names may hold only letters, digits and underscores and must be unique, hence "_https_"
// here where PrintTo writes "/https/".
INSTANTIATE_TEST_SUITE_P(Faults, SocksHandshakeClose, ::testing::ValuesIn(allCases()),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(faultName(info.param.fault)) + (info.param.https ? "_https_" : "_http_")
            + clientPathName(info.param.path);
    });

} // namespace

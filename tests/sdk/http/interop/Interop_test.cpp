/*
 * Fetches "/token" from a real nginx, or attempts to reach a refused target, over direct, HTTP
 * proxy and SOCKS paths at the level of the single streams. A test starts its peers, builds an
 * option tree with proxyOptions(), and passes it to fetch(), which adds the target and picks the
 * plain or TLS stream. The Fetched result carries the error, status and body back for comparison.
 * Refusals are checked by exact code and, for SOCKS replies, by category name as well.
 */
#include "../StreamDriver.h"

#include "InteropPeers.h"

#include "Daemon.h"
#include "TempDir.h"
#include "TestCa.h"

#include "lumora/http/HttpCategory.h"
#include "lumora/http/Socks4Category.h"
#include "lumora/http/Socks5Category.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/errc.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace {

using namespace lumora::test;
using lumora::http::OptionTree;
namespace errc = boost::system::errc;

// The status and body are filled only when the open succeeds; after an error they stay 0 and
// empty.
struct Fetched {
    ErrorCode ec;
    int status = 0;
    std::string body;
};

// The type is 0 for an HTTP proxy, 1 for SOCKS4 and 2 for SOCKS5, as the route table below uses
// them. An empty user leaves out both credential entries, so a password given alone is dropped.
OptionTree proxyOptions(int type, unsigned short port, const std::string& user = {}, const std::string& password = {})
{
    OptionTree options;
    options.put("proxy", "1");
    options.put("proxy.address", "127.0.0.1");
    options.put("proxy.port", std::to_string(port));
    options.put("proxy.type", std::to_string(type));
    if (!user.empty()) {
        options.put("proxy.user", user);
        options.put("proxy.password", password);
    }
    return options;
}

class InteropTest : public ::testing::Test {
protected:
    // Opens "/token" on host:port over the scheme and reads the body.
    Fetched fetch(bool tls, OptionTree options, const std::string& host, unsigned short port)
    {
        const auto service = std::to_string(port);
        // The tree was taken by value, so these entries do not reach the caller's copy.
        options.put("host", host + ":" + service);
        options.put("original_url", std::string(tls ? "https" : "http") + "://" + host + ":" + service + "/token");
        return tls ? fetchWith(hd::HttpSStream::create(io.executor(), options, 3), host, service)
                   : fetchWith(hd::HttpStream::create(io.executor(), options, 3), host, service);
    }

    // A template because the plain and the TLS stream are separate types that share the calls used
    // here.
    template <class Stream>
    Fetched fetchWith(const boost::shared_ptr<Stream>& stream, const std::string& host, const std::string& service)
    {
        Fetched result;
        result.ec = openStream(stream, host, service, "/token");
        if (!result.ec) {
            result.status = stream->status();
            result.body = readBody(stream);
        }
        return result;
    }

    IoThread io;
    TempDir dir;
    TestCa ca;
};

// The type and credentials matter only when a peer is named.
struct Route {
    const char* name;
    bool tls;
    const char* peer; // "" for a direct connection
    int type;
    bool credentials;
};

TEST_F(InteropTest, EveryPathCarriesTheBodyOverHttpAndHttps)
{
    // Together with the fixture's own folder this gives each of the four daemons a folder to
    // itself.
    TempDir proxyDir, socksDir, socks5Dir;
    Nginx nginx(dir, ca);
    // The TLS port is the one CONNECT target the proxy allows; the plain http route needs no
    // tunnel.
    Tinyproxy tinyproxy(proxyDir, nginx.tlsPort, true);
    // The rule blocks port 9, while the routes ask only for the two nginx ports.
    Danted danted(socksDir, 9);
    Microsocks microsocks(socks5Dir);
    if (const auto absent = missing({&nginx, &tinyproxy, &danted, &microsocks}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(nginx.start()) << nginx.output();
    ASSERT_TRUE(tinyproxy.start()) << tinyproxy.output();
    ASSERT_TRUE(danted.start()) << danted.output();
    ASSERT_TRUE(microsocks.start()) << microsocks.output();

    const Route routes[] = {
        {"direct, http", false, "", 0, false},
        {"direct, https", true, "", 0, false},
        {"HTTP proxy, opaque http", false, "tinyproxy", 0, true},
        {"CONNECT tunnel, https", true, "tinyproxy", 0, true},
        {"SOCKS4 via danted, http", false, "danted", 1, false},
        {"SOCKS4 via danted, https", true, "danted", 1, false},
        {"SOCKS5 via microsocks, http", false, "microsocks", 2, true},
        {"SOCKS5 via microsocks, https", true, "microsocks", 2, true},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        // Copied into a string so that the comparisons below are of text and not of pointers.
        const std::string peer = route.peer;
        // A direct route falls through to the last choice here, which has no effect: its options
        // stay empty, so the port is not used.
        const unsigned short proxyPort
            = peer == "tinyproxy" ? tinyproxy.port : peer == "danted" ? danted.port : microsocks.port;
        OptionTree options;
        if (!peer.empty())
            options = route.credentials ? proxyOptions(route.type, proxyPort, "user", "pass")
                                        : proxyOptions(route.type, proxyPort);
        const auto fetched
            = fetch(route.tls, options, "localhost", route.tls ? nginx.tlsPort : nginx.plainPort);
        // Ends the whole test at the first route that fails to open; the checks after it let the
        // loop go on.
        ASSERT_FALSE(fetched.ec) << fetched.ec.message();
        EXPECT_EQ(fetched.status, 200);
        EXPECT_TRUE(fetched.body == nginx.body) << "body of " << fetched.body.size() << " bytes differs";
    }
}

TEST_F(InteropTest, TinyproxyWithoutCredentialsRefusesTheTunnel)
{
    TempDir proxyDir;
    Nginx nginx(dir, ca);
    Tinyproxy tinyproxy(proxyDir, nginx.tlsPort, true);
    if (const auto absent = missing({&nginx, &tinyproxy}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(nginx.start()) << nginx.output();
    ASSERT_TRUE(tinyproxy.start()) << tinyproxy.output();

    // The proxy demands credentials and none are sent, so the CONNECT itself is answered with 407.
    const auto fetched = fetch(true, proxyOptions(0, tinyproxy.port), "localhost", nginx.tlsPort);
    EXPECT_EQ(fetched.ec, lumora::http::detail::make_error_code(407)) << fetched.ec.message();
    // The proxy's own log shows that the request arrived there and named the host, not an address
    // resolved by the client.
    EXPECT_NE(tinyproxy.log().find("CONNECT localhost:" + std::to_string(nginx.tlsPort)), std::string::npos)
        << tinyproxy.log();
}

TEST_F(InteropTest, MicrosocksRefusesAWrongPasswordAndAClosedPort)
{
    Microsocks microsocks(dir);
    if (const auto absent = missing({&microsocks}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(microsocks.start()) << microsocks.output();

    // SOCKS5 authenticates before the target is requested, so port 9 is never asked for.
    const auto wrongPassword = fetch(false, proxyOptions(2, microsocks.port, "user", "wrong"), "localhost", 9);
    EXPECT_EQ(wrongPassword.ec, errc::permission_denied) << wrongPassword.ec.message();

    // Nothing listens on a port just reported free, so the proxy's connection is refused and it
    // answers with SOCKS5 reply 5.
    const auto closedPort = fetch(false, proxyOptions(2, microsocks.port, "user", "pass"), "127.0.0.1",
        Daemon::freePort());
    EXPECT_EQ(closedPort.ec, lumora::http::error::socks5::make_error_code(5)) << closedPort.ec.message();
    // The value alone is ambiguous, since 5 also exists in other categories; the name ties it to
    // the SOCKS5 replies.
    EXPECT_STREQ(closedPort.ec.category().name(), "lumora.http.socks5");
}

TEST_F(InteropTest, DantedRefusesTheBlockedPortOverBothVersions)
{
    const auto blocked = Daemon::freePort();
    Danted danted(dir, blocked);
    if (const auto absent = missing({&danted}); !absent.empty())
        GTEST_SKIP() << "not installed: " << absent;
    ASSERT_TRUE(danted.start()) << danted.output();

    const auto socks4 = fetch(false, proxyOptions(1, danted.port), "127.0.0.1", blocked);
    // SOCKS4 has a single general code for a rejected or failed request, 91, and it is passed on
    // in the SOCKS4 category.
    EXPECT_EQ(socks4.ec, lumora::http::error::socks4::make_error_code(91)) << socks4.ec.message();
    EXPECT_STREQ(socks4.ec.category().name(), "lumora.http.socks4");

    const auto socks5 = fetch(false, proxyOptions(2, danted.port), "127.0.0.1", blocked);
    // The same rule over SOCKS5 comes out as the generic permission_denied, the code a wrong
    // password gives too.
    EXPECT_EQ(socks5.ec, errc::permission_denied) << socks5.ec.message();
}

} // namespace

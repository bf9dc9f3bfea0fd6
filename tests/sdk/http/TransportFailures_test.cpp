// How transport failures reach the callers: the pool's error is the cause
// (not the read that follows a failed open), a refused certificate names
// the check that refused it and sends no request, truncated or malformed
// answers each end with their own error, a proxy's refusal of the tunnel
// is never taken for the site's answer, and a local file that cannot be read
// is never taken for a whole body.

#include "ClientPaths.h"
#include "FakeProxy.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TempDir.h"
#include "TestCa.h"

#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpDownloaderMulti.h"
#include "lumora/http/Socks4Category.h"
#include "lumora/http/Socks5Category.h"
#include "lumora/http/TransportErrors.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

namespace {

using namespace lumora::test;
namespace transport_error = lumora::http::transport_error;
namespace http = lumora::http;

// A port on 127.0.0.1 that nothing listens on.
unsigned short closedPort()
{
    // Port 0 lets the system pick a free port. The acceptor closes when the function returns, so a
    // later connect to that number is refused.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// OpenSSL packs more than the reason into its error value, so the reason is extracted before the
// comparison. The category is tested first because the same number means something else in another
// category.
bool isCertificateFailure(const ErrorCode& ec)
{
    return ec.category() == boost::asio::error::get_ssl_category()
        && ERR_GET_REASON(static_cast<unsigned long>(ec.value())) == SSL_R_CERTIFICATE_VERIFY_FAILED;
}

// ---- The pool's error is the open's own -------------------------------------

struct PoolCase {
    const char* name;
    // Starts what the request needs and gives its URL and settings.
    std::function<std::string(std::shared_ptr<http::HttpConnectionSettings>&)> setUp;
    // A predicate rather than a code, because a certificate failure is recognised by its reason
    // and not by one fixed value. The text in the next field is used only in the failure message.
    std::function<bool(const ErrorCode&)> expected;
    const char* expectation;
};

void PrintTo(const PoolCase& c, std::ostream* out)
{
    *out << c.name;
}

// What a case keeps alive while its request runs.
struct Servers {
    // Members are destroyed in reverse order, so the server goes before the authority that issued
    // its certificate.
    std::unique_ptr<TestCa> ca;
    std::unique_ptr<LoopbackServer> server;
};

// The setUp functions in the table receive only the settings, so they reach the running test's
// servers through this pointer. It is set between SetUp and TearDown of PoolOpenError and null
// otherwise, so they must not be called from anywhere else.
Servers* current = nullptr;

LoopbackServer::Script proxyAnswering407()
{
    return [](LoopbackServer::Peer& peer) {
        if (peer.readRequest().empty())
            return;
        peer.write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
                   "Content-Length: 6\r\n\r\ndenied");
        // The answer is complete, six bytes of body as announced, and the script does not close
        // right after it. The error the client reports therefore has to come from the 407 and not
        // from a lost connection.
        peer.waitForClose(std::chrono::seconds(2));
    };
}

// Needs `current` to be set. The server is stored there because it has to outlive this call: the
// request starts only after the URL has been returned. The settings go back to the caller through
// the reference.
std::string viaProxy(std::shared_ptr<http::HttpConnectionSettings>& settings, ProxyKind kind,
    LoopbackServer::Script script, const char* url)
{
    current->server = std::make_unique<LoopbackServer>(LoopbackServer::Mode::concurrent, std::move(script));
    auto proxy = proxySettings(kind, *current->server);
    settings = quickSettings(&proxy);
    return url;
}

// The table is built before any test runs, so its functions start servers only when the test calls
// them. The proxy cases name port 9 as the target, but the fake proxy answers in its place.
const PoolCase poolCases[] = {
    {"ConnectionRefused",
        [](auto&) { return "http://127.0.0.1:" + std::to_string(closedPort()) + "/x"; },
        [](const ErrorCode& ec) { return ec == boost::asio::error::connection_refused; }, "connection refused"},
    {"CertificateVerificationFailure",
        [](auto&) {
            current->ca = std::make_unique<TestCa>();
            current->server = std::make_unique<LoopbackServer>(
                LoopbackServer::replyWith(httpResponse(200, "ok")), current->ca->serverContext({"DNS:example.org"}));
            return "https://127.0.0.1:" + current->server->portText() + "/x";
        },
        isCertificateFailure, "certificate verify failed"},
    {"ProxyAuthenticationOverHttp",
        [](auto& settings) {
            return viaProxy(settings, ProxyKind::httpProxy, proxyAnswering407(), "http://127.0.0.1:9/x");
        },
        [](const ErrorCode& ec) { return ec == http::detail::make_error_code(407); }, "407, lumora.http"},
    {"ProxyAuthenticationOverHttps",
        [](auto& settings) {
            // With https the 407 answers the CONNECT, whereas with http it answers the request
            // itself. Both must reach the caller as the same error.
            return viaProxy(settings, ProxyKind::httpProxy, proxyAnswering407(), "https://127.0.0.1:9/x");
        },
        [](const ErrorCode& ec) { return ec == http::detail::make_error_code(407); }, "407, lumora.http"},
    {"Socks5Refusal",
        [](auto& settings) {
            // The flag selects SOCKS5, whose reply code 5 means "connection refused". The SOCKS4
            // case below expects 91, that protocol's "request rejected or failed".
            return viaProxy(settings, ProxyKind::socks5, socksRefusing(true), "http://127.0.0.1:9/x");
        },
        [](const ErrorCode& ec) { return ec == http::error::socks5::make_error_code(5); }, "5, lumora.http.socks5"},
    {"Socks4Refusal",
        [](auto& settings) {
            return viaProxy(settings, ProxyKind::socks4, socksRefusing(false), "https://127.0.0.1:9/x");
        },
        [](const ErrorCode& ec) { return ec == http::error::socks4::make_error_code(91); }, "91, lumora.http.socks4"},
};

// GoogleTest makes a new fixture for each case, so no server is carried over from one to the next.
// `servers` lives until the fixture is destroyed, which is after TearDown has cleared the pointer.
class PoolOpenError : public ::testing::TestWithParam<PoolCase> {
protected:
    void SetUp() override { current = &servers; }
    void TearDown() override { current = nullptr; }
    Servers servers;
};

TEST_P(PoolOpenError, IsTheResponsesError)
{
    const auto& c = GetParam();
    // These defaults stay in force for the cases without a proxy; the proxy cases replace them in
    // setUp.
    auto settings = quickSettings();
    const auto url = c.setUp(settings);
    ClientRunner runner;
    const auto outcome = runner.run(ClientPath::pool, url, settings);
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(c.expected(outcome.error)) << "expected " << c.expectation << ", got " << outcome.error << " "
                                           << outcome.error.message();
}

INSTANTIATE_TEST_SUITE_P(Causes, PoolOpenError, ::testing::ValuesIn(poolCases),
    [](const ::testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

// ---- A refused certificate -------------------------------------------------

struct CertificateCase {
    const char* name;
    std::vector<std::string> names;
    TestCa::Validity validity;
    bool trustedIssuer;
    const char* verifyText; // X509_verify_cert_error_string
};

void PrintTo(const CertificateCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedCertificate : public ::testing::TestWithParam<CertificateCase> {};

TEST_P(RefusedCertificate, LogNamesTheCheckAndNoRequestIsSent)
{
    const auto& c = GetParam();
    // The order of these two declarations is part of the test. If `untrusted` were made last,
    // OpenSSL would read its certificate instead, and the UnknownIssuer case would no longer
    // present an unknown issuer.
    TestCa untrusted; // its certificate is in no file OpenSSL reads once `trusted` exists
    TestCa trusted;
    auto context = c.trustedIssuer ? trusted.serverContext(c.names, false, c.validity)
                                   : untrusted.serverContext(c.names, false, c.validity);
    LoopbackServer server(LoopbackServer::replyWith(httpResponse(200, "ok")), context);

    // Created before the request so that the line written during the handshake is captured.
    LogCapture log;
    ClientRunner runner;
    const auto outcome = runner.run(ClientPath::downloader, "https://127.0.0.1:" + server.portText() + "/x");
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(isCertificateFailure(outcome.error)) << outcome.error << " " << outcome.error.message();
    // The client gives up during the handshake, so not even the request line may reach the server.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(outcome.body.empty());
    const auto lines = log.containing("certificate verify result");
    // An assertion and not an expectation, because lines[0] below does not exist when nothing was
    // logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find(c.verifyText), std::string::npos) << lines[0].message;
}

// Each row breaks a single check and keeps the other two in order: the expired certificate has the
// right address and a known issuer, the mismatched one is current and known, and the last has the
// right address and valid dates. The logged text can therefore be tied to one cause.
INSTANTIATE_TEST_SUITE_P(Checks, RefusedCertificate,
    ::testing::Values(
        CertificateCase{"Expired", {"IP:127.0.0.1"}, TestCa::Validity::expired, true, "certificate has expired"},
        CertificateCase{"HostNameMismatch", {"DNS:example.org"}, TestCa::Validity::current, true, "hostname mismatch"},
        CertificateCase{"UnknownIssuer", {"IP:127.0.0.1"}, TestCa::Validity::current, false,
            "unable to get local issuer certificate"}),
    [](const ::testing::TestParamInfo<CertificateCase>& info) { return std::string(info.param.name); });

// ---- Truncated and malformed answers over plain HTTP --------------------------

struct TruncationCase {
    const char* name;
    LoopbackServer::Script script;
    ErrorCode expected;
};

void PrintTo(const TruncationCase& c, std::ostream* out)
{
    *out << c.name;
}

// The raw bytes are copied into the script, which the static table below keeps until the tests
// run. An empty text skips the write, so the client sees a close with no answer at all.
LoopbackServer::Script answerAndClose(std::string raw)
{
    return [raw](LoopbackServer::Peer& peer) {
        if (peer.readRequest().empty())
            return;
        if (!raw.empty())
            peer.write(raw);
        peer.close();
    };
}

namespace beast_error = boost::beast::http;

// "only part" is 9 bytes, short of the 100 announced in the first row and of the chunk size 10 in
// the second, which is hexadecimal for 16. Beast reports partial_message once a message has begun
// and end_of_stream when the connection ends before its first byte, which separates HeaderCut from
// EmptyAnswer. "2x0" is not a number, and "SSH-" is no HTTP version.
const TruncationCase truncationCases[] = {
    {"ContentLengthBodyCut", answerAndClose("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part"),
        beast_error::make_error_code(beast_error::error::partial_message)},
    {"ChunkedBodyCut", answerAndClose("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nonly part"),
        beast_error::make_error_code(beast_error::error::partial_message)},
    {"HeaderCut", answerAndClose("HTTP/1.1 200 OK\r\nContent-Len"),
        beast_error::make_error_code(beast_error::error::partial_message)},
    {"BadStatusLine", answerAndClose("HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n"),
        beast_error::make_error_code(beast_error::error::bad_status)},
    {"NonHttpAnswer", answerAndClose("SSH-2.0-OpenSSH_9.2\r\n"),
        beast_error::make_error_code(beast_error::error::bad_version)},
    {"EmptyAnswer", answerAndClose(""), beast_error::make_error_code(beast_error::error::end_of_stream)},
    {"CloseAfterTheRequest", [](LoopbackServer::Peer& peer) { peer.readSome(); peer.close(); },
        beast_error::make_error_code(beast_error::error::end_of_stream)},
};

class TruncatedAnswer : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(TruncatedAnswer, EndsWithItsErrorThroughEveryPath)
{
    const auto& c = GetParam();
    // One server takes the requests of all four paths, and its script closes the connection after
    // each, so every path has to connect anew.
    LoopbackServer server(LoopbackServer::Mode::concurrent, c.script);
    const std::string url = "http://127.0.0.1:" + server.portText() + "/x";
    ClientRunner runner;
    for (const auto path : {ClientPath::downloader, ClientPath::blocking, ClientPath::pool, ClientPath::resumable}) {
        SCOPED_TRACE(clientPathName(path));
        const auto outcome = runner.run(path, url);
        // A failed assertion leaves the whole test, so the remaining paths are then not tried.
        ASSERT_TRUE(outcome.ended);
        EXPECT_FALSE(outcome.success) << outcome.detail;
        // The resumable path is checked only for not succeeding; its error is not compared.
        if (path != ClientPath::resumable) {
            EXPECT_EQ(outcome.error, c.expected) << outcome.error.message();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, TruncatedAnswer, ::testing::ValuesIn(truncationCases),
    [](const ::testing::TestParamInfo<TruncationCase>& info) { return std::string(info.param.name); });

// ---- A proxy's refusal of the tunnel -----------------------------------------

struct TunnelRefusalCase {
    const char* name;
    const char* statusLine;
    // The same number as in statusLine except for PartialContent, where the proxy's 206 reaches
    // the callers as 417.
    int expected; // the status the callers get, in "lumora.http"
};

void PrintTo(const TunnelRefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

const TunnelRefusalCase tunnelRefusalCases[] = {
    {"RangeNotSatisfiable", "416 Range Not Satisfiable", 416},
    {"NotFound", "404 Not Found", 404},
    {"MovedPermanently", "301 Moved Permanently", 301},
    {"PartialContent", "206 Partial Content", 417},
    {"ProxyAuthenticationRequired", "407 Proxy Authentication Required", 407},
};

class TunnelRefusal : public ::testing::TestWithParam<TunnelRefusalCase> {};

// The status is the proxy's: it fails every request with that status (the
// pool's httpError too, as callers read a 407), and the resumable download
// ends with ErrorDownload, never Finish, whatever the status would mean from
// the site.
TEST_P(TunnelRefusal, FailsEveryPathWithTheProxysStatus)
{
    const auto& c = GetParam();
    LoopbackServer proxy(LoopbackServer::Mode::concurrent, proxyRefusingTunnel(c.statusLine));
    const auto settings = proxySettings(ProxyKind::httpProxy, proxy);
    const auto expected = http::detail::make_error_code(c.expected);
    // The lines name the proxy as the one that answered, never as the site.
    const std::string refusal = "proxy 127.0.0.1:" + proxy.portText() + " refused the tunnel: lumora.http:"
        + std::to_string(c.expected);
    ClientRunner runner;
    for (const auto path : allClientPaths) {
        SCOPED_TRACE(clientPathName(path));
        // A new capture for each path, so that the counts below cannot be met by lines an earlier
        // path wrote.
        LogCapture log;
        const auto outcome = runner.run(path, "https://127.0.0.1:9/archive.tar.xz", quickSettings(&settings));
        ASSERT_TRUE(outcome.ended);
        EXPECT_FALSE(outcome.success) << outcome.detail;
        EXPECT_EQ(outcome.body, "");
        EXPECT_GE(log.count("handleOpen: " + refusal), 1u);
        if (path == ClientPath::resumable) {
            // The resumable download is judged by its final event, and the error checks further
            // down are skipped for it.
            EXPECT_EQ(outcome.detail, "event " + std::to_string(http::HttpDownloaderMulti::ErrorDownload));
            // The tab directly before "proxy" makes this a different line from the handleOpen one,
            // where a space stands in that place.
            EXPECT_GE(log.count("\tproxy 127.0.0.1:" + proxy.portText() + " refused the tunnel"), 1u);
            continue;
        }
        EXPECT_EQ(outcome.error, expected) << outcome.error.message();
        if (path == ClientPath::pool) {
            // The optional has to be set as well as equal, so a pool response without an httpError
            // fails here.
            EXPECT_EQ(outcome.httpError, boost::optional<ErrorCode>(expected));
        }
        // The downloader is left out because only the other paths' requestError is checked. In
        // that text the " (" after the status marks where the number ends, so 404 could not be met
        // by a longer number.
        if (path != ClientPath::downloader) {
            // The pool's response and the blocking request's carry the proxy.
            EXPECT_NE(outcome.requestError.find(" " + refusal + " ("), std::string::npos) << outcome.requestError;
            // "http error" is the wording for a status read from a response, as the ProxyAnswer
            // test below expects it, so it must be absent for a refused tunnel.
            EXPECT_EQ(outcome.requestError.find("http error"), std::string::npos) << outcome.requestError;
        }
    }
}

// A SOCKS proxy's refusal is named as the proxy's answer alike.
TEST(SocksRefusal, IsLoggedAsTheProxysAnswer)
{
    // The one flag chooses the fake proxy's protocol, the client's setting and the expected
    // category together. If they disagreed, the handshake would fail for another reason than the
    // refusal.
    for (const bool socks5 : {false, true}) {
        SCOPED_TRACE(socks5 ? "SOCKS5" : "SOCKS4");
        LoopbackServer proxy(LoopbackServer::Mode::concurrent, socksRefusing(socks5));
        const auto settings = proxySettings(socks5 ? ProxyKind::socks5 : ProxyKind::socks4, proxy);
        const std::string refusal = "proxy 127.0.0.1:" + proxy.portText() + " refused the tunnel: "
            + (socks5 ? "lumora.http.socks5:5" : "lumora.http.socks4:91");
        ClientRunner runner;
        for (const auto path : {ClientPath::pool, ClientPath::blocking, ClientPath::resumable}) {
            SCOPED_TRACE(clientPathName(path));
            LogCapture log;
            const auto outcome = runner.run(path, "https://127.0.0.1:9/x", quickSettings(&settings));
            ASSERT_TRUE(outcome.ended);
            EXPECT_FALSE(outcome.success);
            EXPECT_GE(log.count("handleOpen: " + refusal), 1u);
            // For the resumable path the log line is the only place where the refusal's text is
            // checked.
            if (path != ClientPath::resumable) {
                EXPECT_NE(outcome.requestError.find(" " + refusal + " ("), std::string::npos) << outcome.requestError;
            }
        }
    }
}

// A status read as a response header is the response's, never a proxy's
// refusal: plain http through an HTTP proxy reads the answer itself.
TEST(ProxyAnswer, StatusOfAResponseReadIsNoRefusal)
{
    // The fake proxy answers like an ordinary web server. That suffices because a plain http
    // request is sent to the proxy itself and no tunnel is asked for.
    LoopbackServer proxy(LoopbackServer::Mode::concurrent, LoopbackServer::replyWith(httpResponse(404, "gone")));
    const auto settings = proxySettings(ProxyKind::httpProxy, proxy);
    ClientRunner runner;
    for (const auto path : {ClientPath::pool, ClientPath::blocking}) {
        SCOPED_TRACE(clientPathName(path));
        LogCapture log;
        const auto outcome = runner.run(path, "http://127.0.0.1:9/x", quickSettings(&settings));
        ASSERT_TRUE(outcome.ended);
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(log.count("refused the tunnel"), 0u);
        EXPECT_EQ(outcome.requestError.find("refused the tunnel"), std::string::npos) << outcome.requestError;
        // Only the pool's text is checked for the status; the blocking path just must not speak of
        // a tunnel.
        if (path == ClientPath::pool) {
            EXPECT_NE(outcome.requestError.find(" http error: lumora.http:404"), std::string::npos)
                << outcome.requestError;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, TunnelRefusal, ::testing::ValuesIn(tunnelRefusalCases),
    [](const ::testing::TestParamInfo<TunnelRefusalCase>& info) { return std::string(info.param.name); });

// ---- Local files -------------------------------------------------------------

struct LocalFileCase {
    const char* name;
    // Makes the target in the folder and gives its file URL.
    std::function<std::string(const TempDir&)> target;
    ErrorCode expected; // success: the file's bytes are the body
    // Empty for the failing targets, so a partly read body that was handed on would fail the test
    // too.
    std::string body;
};

void PrintTo(const LocalFileCase& c, std::ostream* out)
{
    *out << c.name;
}

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before the URL is returned. Binary mode keeps the bytes unchanged.
std::string fileUrl(const TempDir& dir, const std::string& name, const std::string& bytes)
{
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return "file://" + (dir / name).string();
}

// Has to stay above localFileCases: objects in one source file are initialised in order of
// definition, and the table copies this text. The bytes step by 7 and repeat only every 256, so
// swapped or shifted pieces usually show up. NULs occur among them, so the body has to be handled
// by its length.
const std::string largeBody = [] {
    std::string bytes(70000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    return bytes;
}();

// Reading /dev/null would end at once and look like an empty file, so it has to be refused as a
// device, while EmptyFile with the same empty body succeeds. On Linux /proc/self/mem can be
// opened, but a read at offset 0 fails because nothing is mapped there. An expected value of {} is
// an error code that means success.
const LocalFileCase localFileCases[] = {
    {"Directory", [](const TempDir& dir) { return "file://" + dir.str(); },
        boost::system::errc::make_error_code(transport_error::is_a_directory), ""},
    {"Device", [](const TempDir&) { return std::string("file:///dev/null"); },
        boost::system::errc::make_error_code(transport_error::no_such_device), ""},
    {"ReadFails", [](const TempDir&) { return std::string("file:///proc/self/mem"); },
        boost::system::errc::make_error_code(transport_error::io_error), ""},
    {"EmptyFile", [](const TempDir& dir) { return fileUrl(dir, "empty.bin", ""); }, {}, ""},
    {"FileOfSeveralReads", [](const TempDir& dir) { return fileUrl(dir, "large.bin", largeBody); }, {},
        largeBody},
};

class LocalFile : public ::testing::TestWithParam<LocalFileCase> {};

TEST_P(LocalFile, IsABodyOnlyWhenReadToItsEnd)
{
    const auto& c = GetParam();
    // Declared before the runner and outside the loop, so the target exists until the last path
    // has read it.
    TempDir dir;
    const auto url = c.target(dir);
    ClientRunner runner;
    for (const auto path : allClientPaths) {
        SCOPED_TRACE(clientPathName(path));
        const auto outcome = runner.run(path, url);
        ASSERT_TRUE(outcome.ended);
        // An error code converts to true when it holds an error, so !c.expected is true just for
        // the rows that must succeed.
        EXPECT_EQ(outcome.success, !c.expected) << outcome.detail << " " << outcome.error.message();
        EXPECT_EQ(outcome.body, c.body);
        if (c.expected && path != ClientPath::resumable) {
            EXPECT_EQ(outcome.error, c.expected) << outcome.error.message();
        }
        // The source could not be read: never the output's ErrorFile.
        if (c.expected && path == ClientPath::resumable) {
            EXPECT_EQ(outcome.detail, "event " + std::to_string(http::HttpDownloaderMulti::ErrorDownload));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, LocalFile, ::testing::ValuesIn(localFileCases),
    [](const ::testing::TestParamInfo<LocalFileCase>& info) { return std::string(info.param.name); });

} // namespace

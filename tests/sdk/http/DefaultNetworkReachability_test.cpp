/*
 * Tests the engine that judges the network by sending HEAD requests to probe URLs in repeated
 * cycles, and the URL parser it relies on. The fixture runs the engine on a pool with one thread,
 * answers its look-ups in the process and records its two callbacks as "changed" and "updated" in
 * one list guarded by a mutex. A test typically starts the engine against a LoopbackServer script,
 * waits for a number of updates, then checks the verdict, the events, the server's requests or the
 * log. Resetting the engine ends its loop; tests that start several engines do so before they
 * clear the list, which takes no lock.
 */
#include "lumora/ExceptionCapturingExecutor.h"
#include "lumora/FormatSafe.h"
#include "lumora/http/DefaultNetworkReachability.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/TransportErrors.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace lumora::http;
using lumora::test::LogCapture;
using lumora::test::LoopbackServer;
using lumora::test::TestCa;
using namespace std::chrono_literals;
namespace asio = boost::asio;

namespace {

using Results = ProbeSettings::Results;

// A port on 127.0.0.1 that nothing listens on.
unsigned short closedPort()
{
    asio::io_context io;
    // Port 0 lets the system choose a free port. The acceptor is destroyed on return, which frees
    // the number, so that a test can also bind a server to it later.
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

const std::string noContent = "HTTP/1.1 204 No Content\r\n\r\n";

// With an empty path the URL ends at the port, so the engine has to supply the "/" of the request
// line itself.
std::string url(const LoopbackServer& server, const std::string& scheme = "http",
    const std::string& host = "127.0.0.1", const std::string& path = "")
{
    return scheme + "://" + host + ":" + server.portText() + path;
}

std::string closedUrl()
{
    return "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
}

// Names the tests use, answered without the system: "localhost" is
// 127.0.0.1, "refused.invalid" does not exist, "stalled.invalid" never
// answers, an address stands for itself. As the system's resolver, it takes
// a decimal port or the names "http" and "https" in lower case (ports 80
// and 443) and refuses any other service; a port in ports goes to the one
// it maps to.
struct TestResolver {
    // Guards hosts and held, which the engine's look-ups and the test thread both use. Tests set
    // ports only while no engine runs.
    std::mutex mutex;
    std::vector<std::string> hosts;
    // Handlers of stalled look-ups, kept so that a test can answer them late.
    std::vector<ProbeSettings::ResolveHandler> held;
    std::map<unsigned short, unsigned short> ports;

    // The returned function refers to this object, so the resolver must outlive an engine that
    // uses it.
    ProbeSettings::Resolve function()
    {
        return [this](const asio::executor&, const std::string& host, const std::string& service,
                   ProbeSettings::ResolveHandler handler) {
            // Held while the handler is called further down, so a handler must not start another
            // look-up here before it returns: the mutex isn't recursive.
            std::lock_guard<std::mutex> lock(mutex);
            hosts.push_back(host);
            if (host == "stalled.invalid") {
                held.push_back(std::move(handler));
                return;
            }
            if (host == "refused.invalid") {
                handler(transport_error::host_not_found, {});
                return;
            }
            // The tests run from left to right, so std::stoi sees nothing but one to five digits
            // and can neither throw nor overflow. "65535" passes, "65536" fails the last test, and
            // "080" passes and becomes 80.
            const bool decimal = !service.empty() && service.size() <= 5
                && service.find_first_not_of("0123456789") == std::string::npos && std::stoi(service) <= 65535;
            if (!decimal && service != "http" && service != "https") {
                handler(asio::error::service_not_found, {});
                return;
            }
            // Every other host must be an address literal, because make_address throws on a name.
            const std::string address = host == "localhost" ? "127.0.0.1" : host;
            auto port = static_cast<unsigned short>(
                service == "http" ? 80 : service == "https" ? 443 : std::stoi(service));
            if (const auto standIn = ports.find(port); standIn != ports.end())
                port = standIn->second;
            handler({}, Results::create(asio::ip::tcp::endpoint(asio::ip::make_address(address), port), host, service));
        };
    }

    std::vector<std::string> seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return hosts;
    }
};

class Probe : public ::testing::Test {
protected:
    using CapturingExecutor = lumora::ExceptionCapturingExecutor<asio::thread_pool::executor_type>;

    // Ends the engine while the list, the mutex and the resolver that its callbacks use still
    // exist, whatever the order in which the members are declared.
    ~Probe() override { engine.reset(); }

    // With the default interval of 60 s a test sees a single cycle; for more it passes a shorter
    // interval or calls checkNow.
    ProbeSettings settings(const std::string& defaultUrl, std::chrono::milliseconds interval = 60s)
    {
        ProbeSettings s;
        s.defaultUrl = defaultUrl;
        s.reachableInterval = interval;
        s.unreachableInterval = interval;
        s.connectTimeout = 2s;
        s.ioTimeout = 2s;
        s.resolveTimeout = 2s;
        s.resolve = resolver.function();
        return s;
    }

    // The new engine is built before the assignment destroys an old one, so a test that starts
    // several resets the old one first; otherwise both would report into the same list.
    void start(ProbeSettings s, std::vector<std::string> urls = {})
    {
        engine = std::make_unique<DefaultNetworkReachability>(
            context, std::move(urls),
            [this] { record("changed"); },
            [this] { record("updated"); }, std::move(s));
    }

    void record(const char* event)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back(event);
        }
        // Notifies after the mutex has been released, so the woken thread can take it at once.
        eventsChanged.notify_all();
    }

    std::size_t updates()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), "updated"));
    }

    // Counts since the list was last cleared, not since the call: after waitUpdates(1),
    // waitUpdates(2) waits for one more report. It returns false when the bound runs out, which a
    // test can also use to show that nothing further came.
    bool waitUpdates(std::size_t count, std::chrono::milliseconds bound = 10s)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return eventsChanged.wait_for(lock, bound, [&] {
            return static_cast<std::size_t>(std::count(events.begin(), events.end(), "updated")) >= count;
        });
    }

    std::vector<std::string> recorded()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }

    LogCapture log;
    // With one thread, the engine's handlers and callbacks never run side by side.
    asio::thread_pool pool{1};
    HttpApplicationContext context{asio::executor(CapturingExecutor(pool.get_executor()))};
    TestResolver resolver;
    std::mutex mutex;
    std::condition_variable eventsChanged;
    std::vector<std::string> events;
    std::unique_ptr<DefaultNetworkReachability> engine;
};

using Events = std::vector<std::string>;

} // namespace

TEST(ParseProbeUrl, SplitsUsableUrls)
{
    // The rows cover one rule or more each: the scheme's case is ignored, a missing or empty port
    // becomes 80 or 443 by scheme, and user information and fragment are dropped. A query without
    // a path gets a slash, so "?q" becomes "/?q", while "/a/b?#frag" keeps its bare question mark.
    struct Case {
        const char* url;
        const char* host;
        const char* target;
        const char* service;
        bool secure;
    } cases[] = {
        {"HTTP://127.0.0.1:8080", "127.0.0.1", "/", "8080", false},
        {"https://localhost:8443/path?x=1", "localhost", "/path?x=1", "8443", true},
        {"HTTPS://example.test", "example.test", "/", "443", true},
        {"http://example.test/generate_204", "example.test", "/generate_204", "80", false},
        {"http://user:pw@example.test/a/b?#frag", "example.test", "/a/b?", "80", false},
        {"http://example.test?q", "example.test", "/?q", "80", false},
        {"Http://example.test:/x", "example.test", "/x", "80", false},
    };
    for (const Case& c : cases) {
        std::string host, target, service;
        // Starts as the opposite of the expected value, so the check fails if parseProbeUrl leaves
        // it unset.
        bool secure = !c.secure;
        ASSERT_TRUE(parseProbeUrl(c.url, host, target, service, secure)) << c.url;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(target, c.target) << c.url;
        EXPECT_EQ(service, c.service) << c.url;
        EXPECT_EQ(secure, c.secure) << c.url;
    }
}

TEST(ParseProbeUrl, RefusesUnusableUrls)
{
    // The probe speaks only HTTP: another scheme's port would get a HEAD request.
    for (const char* url : {"", "not a url", "http:///path", "/generate_204", "mailto:someone", "ftp://example.test/",
             "gopher://example.test:70/", "file:///generate_204", "localhost:8080"}) {
        std::string host, target, service;
        bool secure = false;
        // "localhost:8080" is in the list because its host can be read as a scheme, so a bare host
        // and port must be refused as well.
        EXPECT_FALSE(parseProbeUrl(url, host, target, service, secure)) << url;
    }
}

TEST_F(Probe, SendsOneHeadRequestWithTheFieldsInOrder)
{
    // The second row shows that an empty user agent doesn't remove the field: it is sent with
    // nothing after the colon and the space.
    struct Case {
        std::string userAgent;
        std::string path;
        std::string requestLine;
        std::string userAgentLine;
    } cases[] = {
        {"ProbeTest/1.0", "", "HEAD / HTTP/1.1", "User-Agent: ProbeTest/1.0"},
        {"", "/generate_204?a=b", "HEAD /generate_204?a=b HTTP/1.1", "User-Agent: "},
    };
    for (const Case& c : cases) {
        LoopbackServer server(LoopbackServer::replyWith(noContent));
        context.setUserAgent(c.userAgent);
        events.clear();
        start(settings(url(server, "HTTP", "127.0.0.1", c.path)));
        ASSERT_TRUE(waitUpdates(1));
        EXPECT_TRUE(engine->reachable());
        // No "changed" here: the engine starts out as reachable, so a first success alters
        // nothing.
        EXPECT_EQ(recorded(), Events{"updated"});
        ASSERT_EQ(server.requests().size(), 1u);
        // Compares the whole request text, so an added, missing or reordered field fails the test.
        EXPECT_EQ(server.requests()[0],
            c.requestLine + "\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\nHost: 127.0.0.1:"
                + server.portText() + "\r\n" + c.userAgentLine + "\r\n\r\n");
        // Ends the loop before this round's server goes and before the next round clears the list
        // without a lock.
        engine.reset();
    }
}

TEST_F(Probe, AnyHttpStatusIsReachable)
{
    // An error status or a redirect still proves that an HTTP server answered. The 404 also brings
    // nine bytes of body, which an answer to HEAD should not have, and they must not spoil the
    // verdict.
    for (const char* reply : {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
             "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
             "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1/portal\r\n\r\n"}) {
        LoopbackServer server(LoopbackServer::replyWith(reply));
        events.clear();
        start(settings(url(server)));
        ASSERT_TRUE(waitUpdates(1)) << reply;
        EXPECT_TRUE(engine->reachable()) << reply;
        EXPECT_EQ(recorded(), Events{"updated"}) << reply;
        engine.reset();
    }
}

TEST_F(Probe, FailedCyclesAreUnreachable)
{
    // The filler alone is 70000 bytes, so the header passes the 65535 bytes named in the case
    // below.
    const std::string hugeHeader = "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(70000, 'a') + "\r\n\r\n";
    struct Case {
        const char* name;
        LoopbackServer::Script script;
        bool closed;
    } cases[] = {
        {"closed port", LoopbackServer::replyWith(noContent), true},
        {"never answers", LoopbackServer::silent(), false},
        {"header over 65535 bytes", LoopbackServer::replyWith(hugeHeader), false},
        {"not HTTP", LoopbackServer::replyWith("hello\r\n\r\n"), false},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.script);
        events.clear();
        // For a closed port the round's server still runs, but the probe is sent to another port
        // where nothing listens.
        ProbeSettings s = settings(c.closed ? closedUrl() : url(server));
        // Keeps the server that never answers from using up the two seconds that settings allows.
        s.ioTimeout = 300ms;
        const auto started = std::chrono::steady_clock::now();
        start(s);
        ASSERT_TRUE(waitUpdates(1)) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.name;
        EXPECT_FALSE(engine->reachable()) << c.name;
        // The first failure overturns the initial verdict, so "changed" is reported, and it comes
        // before the "updated" of the same cycle.
        EXPECT_EQ(recorded(), (Events{"changed", "updated"})) << c.name;
        engine.reset();
    }
}

TEST_F(Probe, OnlyAChangeOfTheVerdictCallsOnChanged)
{
    // Unreachable cycles every 100 ms until a server listens on the port.
    const unsigned short port = closedPort();
    start(settings("http://127.0.0.1:" + std::to_string(port) + "/", 100ms));
    ASSERT_TRUE(waitUpdates(2));
    EXPECT_FALSE(engine->reachable());
    const Events failed = recorded();
    // Two updates and one change make at least three entries, so the first three can be compared.
    // The second failure adds only an "updated".
    EXPECT_EQ(Events(failed.begin(), failed.begin() + 3), (Events{"changed", "updated", "updated"}));

    LoopbackServer server(LoopbackServer::replyWith(noContent), nullptr, "127.0.0.1", port);
    // The engine sends a second request only after the first successful cycle has been reported,
    // so by now the return to reachable is in the list.
    ASSERT_TRUE(server.waitForRequests(2));
    engine.reset();
    EXPECT_TRUE(engine == nullptr);
    const Events all = recorded();
    // The number of failed cycles before the server came up isn't known, so the second change is
    // searched for instead of expected at a fixed place.
    const auto firstChange = std::find(all.begin(), all.end(), "changed");
    const auto secondChange = std::find(firstChange + 1, all.end(), "changed");
    ASSERT_NE(secondChange, all.end());
    EXPECT_EQ(std::count(all.begin(), all.end(), "changed"), 2);
    ASSERT_NE(secondChange + 1, all.end());
    EXPECT_EQ(*(secondChange + 1), "updated");
}

TEST_F(Probe, RefusedFirstNameReachesTheSecondWithoutRotation)
{
    LoopbackServer server(LoopbackServer::replyWith(noContent));
    // The default URL leads to a closed port, so the network can only be found reachable through
    // the second URL of the list.
    start(settings(closedUrl(), 100ms), {"http://refused.invalid/", url(server)});
    ASSERT_TRUE(waitUpdates(2));
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_TRUE(engine->reachable());
    EXPECT_EQ(log.count("rotate urls"), 0u);
    const auto hosts = resolver.seen();
    ASSERT_GE(hosts.size(), 4u);
    // Both cycles ask in the same order: a name that can't be resolved sends the engine on to the
    // next URL within the cycle and leaves the order of the list alone.
    EXPECT_EQ(hosts[0], "refused.invalid");
    EXPECT_EQ(hosts[1], "127.0.0.1");
    EXPECT_EQ(hosts[2], "refused.invalid");
    EXPECT_EQ(hosts[3], "127.0.0.1");
    EXPECT_GE(log.count("can't resolve 80@refused.invalid"), 2u);
}

TEST_F(Probe, NonHttpAnswerRotatesToTheNextUrl)
{
    LoopbackServer garbage(LoopbackServer::replyWith("hello\r\n\r\n"));
    LoopbackServer good(LoopbackServer::replyWith(noContent));
    start(settings(closedUrl()), {url(garbage), url(good)});
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_FALSE(engine->reachable());
    // Unlike a failed look-up, an answer that isn't HTTP ends the cycle as unreachable and rotates
    // the list, so the next cycle begins with the good URL. That is why the first server sees one
    // connection in both cycles together.
    EXPECT_EQ(log.count("rotate urls"), 1u);
    // Starts the second cycle at once instead of after the interval of 60 s.
    engine->checkNow();
    ASSERT_TRUE(waitUpdates(2));
    EXPECT_TRUE(engine->reachable());
    EXPECT_EQ(garbage.connections(), 1u);
    EXPECT_EQ(good.requests().size(), 1u);
}

TEST_F(Probe, HttpsThroughTheTestAuthority)
{
    TestCa ca;
    LoopbackServer server(LoopbackServer::replyWith(noContent), ca.serverContext({"DNS:localhost"}));
    start(settings(url(server, "https", "localhost", "/path?x=1")));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_TRUE(engine->reachable());
    EXPECT_EQ(server.serverNames(), std::vector<std::string>{"localhost"});
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "HEAD /path?x=1 HTTP/1.1");
    // The Host field carries the port here because the loopback server's port isn't 443.
    EXPECT_NE(request.find("\r\nHost: localhost:" + server.portText() + "\r\n"), std::string::npos);
}

// The Host field names the URL's port where it is not the scheme's default;
// the resolver sends the port the URL names to the loopback server's.
TEST_F(Probe, HostFieldCarriesAPortOtherThanTheDefault)
{
    TestCa ca;
    // The port is compared as a number and with the default of the URL's own scheme: "080" equals
    // 80 and is left out, while 443 stays in the field under http.
    const struct {
        const char* url;
        unsigned short port;
        const char* host;
    } cases[] = {
        {"http://localhost/", 80, "localhost"},
        {"HTTP://localhost/", 80, "localhost"},
        {"HTTP://localhost:080/", 80, "localhost"},
        {"http://localhost:8080/", 8080, "localhost:8080"},
        {"http://localhost:443/", 443, "localhost:443"},
        {"https://localhost/", 443, "localhost"},
        {"Https://localhost/", 443, "localhost"},
        {"https://localhost:443/", 443, "localhost"},
        {"https://localhost:8443/", 8443, "localhost:8443"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const bool secure = boost::algorithm::istarts_with(c.url, "https");
        LoopbackServer server(
            LoopbackServer::replyWith(noContent), secure ? ca.serverContext({"DNS:localhost"}) : nullptr);
        resolver.ports = {{c.port, server.port()}};
        events.clear();
        start(settings(c.url));
        ASSERT_TRUE(waitUpdates(1));
        EXPECT_TRUE(engine->reachable());
        ASSERT_EQ(server.requests().size(), 1u);
        const std::string request = server.requests()[0];
        EXPECT_NE(request.find(std::string("\r\nHost: ") + c.host + "\r\n"), std::string::npos) << request;
        engine.reset();
    }
}

TEST_F(Probe, HostFieldOfAnIpv6LiteralIsInBrackets)
{
    // A pointer, so that the construction can sit inside the try block while the server lives on
    // after it.
    std::unique_ptr<LoopbackServer> server;
    try {
        server = std::make_unique<LoopbackServer>(LoopbackServer::replyWith(noContent), nullptr, "::1");
    } catch (const std::exception&) {
        GTEST_SKIP() << "no IPv6 loopback address on this machine";
    }
    start(settings("http://[::1]:" + server->portText() + "/"));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_TRUE(engine->reachable());
    ASSERT_EQ(server->requests().size(), 1u);
    const std::string request = server->requests()[0];
    // The look-up gets the bare address, since make_address takes no brackets, and the Host field
    // has to put them back. Without them the address's own colons would run into the port.
    EXPECT_NE(request.find("\r\nHost: [::1]:" + server->portText() + "\r\n"), std::string::npos) << request;
}

TEST_F(Probe, HttpsTlsOnePointThreeOnlyServerIsReachable)
{
    TestCa ca;
    LoopbackServer server(LoopbackServer::replyWith(noContent), ca.serverContext({"DNS:localhost"}, true));
    start(settings(url(server, "https", "localhost")));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_TRUE(engine->reachable());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(Probe, HttpsCertificateForAnotherHostIsUnreachable)
{
    TestCa ca;
    LoopbackServer server(LoopbackServer::replyWith(noContent), ca.serverContext({"DNS:otherhost"}));
    start(settings(url(server, "https", "localhost")));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_FALSE(engine->reachable());
    // The handshake fails before the request is written, so the server must not see a HEAD at all.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(log.count("can't perform handshake"), 1u);
}

TEST_F(Probe, StalledLookupEndsAfterTheResolveBound)
{
    ProbeSettings s = settings("http://stalled.invalid:80/");
    s.resolveTimeout = 200ms;
    const auto started = std::chrono::steady_clock::now();
    start(s);
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_FALSE(engine->reachable());
    // Builds the expected line from the error code, so the test doesn't spell out the platform's
    // text for a time-out.
    const std::string expected = lumora::formatSafe("can't resolve 80@stalled.invalid, ec = %1%",
        boost::system::error_code(transport_error::timed_out));
    EXPECT_EQ(log.count(expected), 1u);
}

TEST_F(Probe, DestroyingDuringAStalledLookupReturnsAtOnce)
{
    ProbeSettings s = settings("http://stalled.invalid:80/");
    // An hour puts the time-out out of reach, so only the destruction can end the look-up.
    s.resolveTimeout = 1h;
    start(s);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits until the look-up has begun; an earlier reset would test an engine that isn't stalled
    // yet.
    while (resolver.seen().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(resolver.seen().size(), 1u);
    const auto started = std::chrono::steady_clock::now();
    engine.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(log.count("loop completed"), 1u);
    EXPECT_TRUE(recorded().empty());
    // The lookup's late answer finds nobody waiting.
    std::vector<ProbeSettings::ResolveHandler> held;
    {
        std::lock_guard<std::mutex> lock(resolver.mutex);
        // Takes the handlers out under the lock, so they can be called without holding the mutex.
        held.swap(resolver.held);
    }
    for (auto& handler : held)
        handler(transport_error::host_not_found, {});
    std::promise<void> drained;
    // The pool has one thread, so this task runs after whatever the late answers queued before it.
    // Once it has run, a wrong report from them would already be in the list.
    asio::post(pool, [&] { drained.set_value(); });
    EXPECT_EQ(drained.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(recorded().empty());
}

// cancel() aborts only what is still pending: a write that has just succeeded
// must not go on to read the answer. That window is narrow, so the deletion
// is repeated. The cycle's own time-outs are far away; only an abandoned
// cycle closes the connection before the server gives up on it.
TEST_F(Probe, DestroyingDuringATransactClosesTheConnectionAtOnce)
{
    for (int round = 0; round < 20; ++round) {
        // Each round needs a new promise, since one can be fulfilled only once. It is shared
        // because the server's script holds it too.
        auto closedByClient = std::make_shared<std::promise<bool>>();
        auto verdict = closedByClient->get_future();
        LoopbackServer server(LoopbackServer::holdUntilClientCloses(30s, closedByClient));
        ProbeSettings s = settings(url(server));
        s.ioTimeout = 1h;
        start(s);
        ASSERT_TRUE(server.waitForRequests(1));
        engine.reset();
        ASSERT_EQ(verdict.wait_for(LoopbackServer::bound), std::future_status::ready);
        EXPECT_TRUE(verdict.get()) << "round " << round;
        // An abandoned cycle has no verdict, so neither callback may have run.
        EXPECT_TRUE(recorded().empty()) << "round " << round;
    }
}

TEST_F(Probe, CheckNowDuringAWaitGivesOneReport)
{
    LoopbackServer server(LoopbackServer::replyWith(noContent));
    start(settings(url(server)));
    ASSERT_TRUE(waitUpdates(1));
    // The first cycle is over but its loop is not: it is waiting out the interval of 60 s.
    EXPECT_EQ(log.count("loop completed"), 0u);
    engine->checkNow();
    ASSERT_TRUE(waitUpdates(2));
    // Any stray report of the old loop would come right after the new one.
    EXPECT_FALSE(waitUpdates(3, 300ms));
    EXPECT_EQ(recorded(), (Events{"updated", "updated"}));
    // checkNow ended the old loop, and the new one is itself waiting by now, so there is one
    // completion for two requests.
    EXPECT_EQ(log.count("loop completed"), 1u);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(Probe, CheckNowDuringATransactReportsOnlyTheNewCycle)
{
    LoopbackServer silent(LoopbackServer::silent());
    start(settings(closedUrl()), {url(silent)});
    ASSERT_TRUE(silent.waitForRequests(1));
    engine->checkNow();
    // The second request shows that the new cycle has begun. It meets the same silent server, so
    // it has nothing to report yet either.
    ASSERT_TRUE(silent.waitForRequests(2));
    EXPECT_EQ(log.count("loop completed"), 1u);
    // The old cycle was cut off in mid-request and must end without calling either callback.
    EXPECT_TRUE(recorded().empty());
    engine.reset();
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(log.count("loop completed"), 2u);
}

// The next cycle reuses the old one's stream: it begins only once every
// operation of the old cycle has completed, however often checkNow is called.
TEST_F(Probe, CheckNowStartsTheNextCycleOnlyAfterTheOldOneHasEnded)
{
    LoopbackServer silent(LoopbackServer::silent());
    ProbeSettings s = settings(closedUrl());
    s.ioTimeout = 1h;
    start(s, {url(silent)});
    ASSERT_TRUE(silent.waitForRequests(1));
    // The ten calls must merge into one new cycle, which the count of two loops below confirms.
    for (int i = 0; i < 10; ++i)
        engine->checkNow();
    ASSERT_TRUE(silent.waitForRequests(2));
    engine.reset();
    int running = 0;
    int loops = 0;
    // Replays the log as a counter that should go 1, 0, 1, 0. A loop that started before the old
    // one had logged its end would raise it to 2.
    for (const auto& record : log.records()) {
        if (record.message.find("starting loop") != std::string::npos) {
            ++loops;
            EXPECT_EQ(++running, 1) << "loop " << loops << " started while another ran";
        } else if (record.message.find("loop completed") != std::string::npos) {
            --running;
        }
    }
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(running, 0);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(Probe, ThrowingCallbacksDoNotEndTheLoop)
{
    ProbeSettings s = settings(closedUrl(), 50ms);
    // Built without start in order to pass empty functions: calling one throws
    // std::bad_function_call, so both callbacks throw in every cycle.
    engine = std::make_unique<DefaultNetworkReachability>(
        context, std::vector<std::string>{}, std::function<void()>(), std::function<void()>(), s);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls the log, because no callback fills the event list in this test.
    while (log.count("network is unreachable") < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(log.count("network is unreachable"), 3u);
    EXPECT_GE(log.count("exception in a callback"), 3u);
    // The exceptions must be caught where the callbacks are called and not surface as failures of
    // a whole task.
    EXPECT_EQ(log.count("exception at asynchronous task"), 0u);
    EXPECT_FALSE(engine->reachable());
}

TEST_F(Probe, DestroyingDuringAWaitEndsTheLoop)
{
    LoopbackServer server(LoopbackServer::replyWith(noContent));
    start(settings(url(server)));
    ASSERT_TRUE(waitUpdates(1));
    const auto started = std::chrono::steady_clock::now();
    engine.reset();
    // Most of the minute's wait is still ahead, so a return within two seconds shows that it was
    // cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(log.count("loop completed"), 1u);
}

TEST_F(Probe, SystemResolverReachesANumericAddress)
{
    LoopbackServer server(LoopbackServer::replyWith(noContent));
    ProbeSettings s = settings(url(server));
    // Without a function of the test's own, the engine has to look the host up itself. The URL
    // holds a numeric address, so no name server is needed.
    s.resolve = nullptr;
    start(s);
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_TRUE(engine->reachable());
}

namespace {

// Probe URLs are configuration, but their query values and user information
// stay out of the log like every other URL's.
TEST_F(Probe, LogLinesCarryNoQueryValueOrUserInformation)
{
    LoopbackServer server(LoopbackServer::replyWith(noContent));
    // The first URL has no host, so it reaches the log as one that can't be parsed; the second is
    // probed and appears in the lines about the connection. Both carry the same marker in the
    // parts that must be left out.
    start(settings(closedUrl()),
        {"http://user:S3cr3t@/x?k=S3cr3t", url(server, "http", "127.0.0.1", "/probe?token=S3cr3t")});
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_TRUE(engine->reachable());
    // These two checks prove that both kinds of line were logged; without them the search below
    // would also pass on an empty log.
    EXPECT_GE(log.count("can't parse url"), 1u);
    EXPECT_GE(log.count("connect completed"), 1u);
    for (const auto& record : log.records())
        EXPECT_EQ(record.message.find("S3cr3t"), std::string::npos) << record.message;
}

} // namespace

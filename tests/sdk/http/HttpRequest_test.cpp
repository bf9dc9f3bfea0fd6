/*
 * Exercises the blocking request class against loopback servers: perform() returns true only for a
 * final 200, and the result is then read from the same object through error(), body(), cookies(),
 * url() and response(). The request runs on the calling thread, so tests that need something to
 * happen meanwhile, such as a cancel or a second request, start threads of their own. Requests are
 * built either from the fixture's context or from separate settings, headers and a cookie storage.
 * MemoryStorage records the responses handed to the storage, which shows the address that cookies
 * are kept for. Server logs and connection counts prove what was sent and what was not.
 */
#include "lumora/http/HttpRequest.h"

#include "LoopbackServer.h"
#include "TestCa.h"

#include "lumora/http/CookieStorage.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/TransportErrors.h"

#include <boost/asio/ssl/error.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace lumora::http;
using namespace lumora::test;
using namespace std::chrono_literals;
using Answer = LoopbackServer::Answer;
namespace errc = boost::system::errc;

// Uses the literal address, which is also the name the TLS test has its certificate issued for.
std::string base(const LoopbackServer& server, const char* scheme = "http")
{
    return std::string(scheme) + "://127.0.0.1:" + server.portText();
}

boost::system::error_code httpStatus(int status)
{
    return detail::make_error_code(status);
}

// Only the settings, headers and storage of a context are used; its executor
// is never asked to run anything.
class BlockingRequestTest : public ::testing::Test {
protected:
    // Exists only because the context needs an executor. Declared first so that it is there when
    // the context is built from it and is destroyed after it.
    boost::asio::thread_pool unused{1};
    HttpApplicationContext context{boost::asio::executor(unused.get_executor())};
};

TEST_F(BlockingRequestTest, SuccessGivesTheDecodedBodyAndTheRequestedUrl)
{
    context.setUserAgent("Lumora/1.0");
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/feed", Answer{302, "", {{"Location", "/feed.xml"}}}},
        {"/feed.xml", Answer{200, gzipBody("<ads/>"), {{"Content-Encoding", "gzip"}}}},
    }));
    HttpRequest request(context);
    EXPECT_TRUE(request.perform(base(server) + "/feed", false));
    EXPECT_FALSE(request.error());
    EXPECT_EQ(request.body(), "<ads/>");
    // url() stays the address first asked for even though "/feed" was redirected to "/feed.xml",
    // and response() below reports the same. The asynchronous performer differs: its answer
    // carries the last URL.
    EXPECT_EQ(request.url(), base(server) + "/feed");
    // The header still says gzip although the body has already been unpacked, so a caller must not
    // decode it again on the strength of this field.
    EXPECT_EQ(getHeaderValue(request.responseHeaders(), "content-encoding"), "gzip");
    const auto log = server.requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_NE(std::find(log[0].fields.begin(), log[0].fields.end(),
                        std::make_pair(std::string("User-Agent"), std::string("Lumora/1.0"))),
              log[0].fields.end());

    const auto response = request.response();
    EXPECT_FALSE(response.error);
    EXPECT_FALSE(response.httpError);
    EXPECT_EQ(response.body, "<ads/>");
    EXPECT_EQ(response.url, base(server) + "/feed");
}

TEST_F(BlockingRequestTest, StatusOtherThanTwoHundredFailsWithAnEmptyBody)
{
    // 404 comes with a body and 204 without one. Both must leave body() empty, so the "gone" that
    // was sent is dropped; the asynchronous performer would deliver it.
    for (int status : {404, 204}) {
        SCOPED_TRACE(status);
        LoopbackServer server(LoopbackServer::answerByTarget({{"/x", Answer{status, status == 404 ? "gone" : "", {}}}}));
        HttpRequest request(context);
        EXPECT_FALSE(request.perform(base(server) + "/x", false));
        EXPECT_EQ(request.error(), httpStatus(status));
        EXPECT_EQ(request.error().category().name(), std::string("lumora.http"));
        EXPECT_TRUE(request.body().empty());
        // Here the status is found in error() alone; httpError stays unset, again unlike the
        // asynchronous answer.
        EXPECT_FALSE(request.response().httpError);
    }
}

TEST_F(BlockingRequestTest, UrlThatDoesNotParseFailsWithoutAConnection)
{
    LoopbackServer server(LoopbackServer::answerByTarget({}));
    HttpRequest request(context);
    // The space in the path makes the URL invalid. The server is up and would accept a connection,
    // so a count of zero means none was tried.
    EXPECT_FALSE(request.perform(base(server) + "/a b", false));
    EXPECT_EQ(request.error(), errc::make_error_code(errc::invalid_argument));
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(BlockingRequestTest, StalledBodyTimesOutKeepingThePartReceived)
{
    context.connectionSettings()->readTimeout = 300ms;
    std::string body(60000, 'a');
    // The alphabet repeats along the body, so the prefix check below notices bytes that were lost
    // or moved by anything but a multiple of 26. A body of one repeated letter would pass with the
    // wrong bytes.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    const std::string raw = httpResponse(200, body);
    const std::size_t bodySent = 40000;
    // raw.size() - body.size() is the length of the header, so the server sends the header and
    // 40000 of the 60000 body bytes and then stalls until the 300 ms read timeout ends the
    // exchange.
    LoopbackServer server(LoopbackServer::stallAfter(raw, raw.size() - body.size() + bodySent));
    HttpRequest request(context);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(request.perform(base(server) + "/slow", false));
    // Generous on purpose: it only has to show that the request ended by its timeout instead of
    // hanging, even on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(request.error(), errc::timed_out);
    // Whole chunks that arrived are kept; the stalled rest is not.
    EXPECT_FALSE(request.body().empty());
    EXPECT_LE(request.body().size(), bodySent);
    // What was kept has to be an exact prefix of the body, however many chunks had arrived.
    EXPECT_EQ(request.body(), body.substr(0, request.body().size()));
}

TEST_F(BlockingRequestTest, TlsBodyEndsByItsCloseOrFailsWhenCutShort)
{
    struct Case {
        const char* name;
        std::string raw;
        std::size_t sent;
        bool succeeds;
        boost::system::error_code error; // when it does not succeed
    };
    const std::string closeDelimited = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nwhole body";
    const std::string sized = httpResponse(200, "twenty bytes of body");
    // The parser takes the last Transfer-Encoding field's last coding: the
    // body is chunked, and its end chunk never came.
    const std::string chunkedLast = "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n"
                                    "Transfer-Encoding: chunked\r\n\r\na\r\nwhole body\r\n";
    // Chunked not last: the body runs to the close still chunk-coded, which
    // nothing undoes; it is refused.
    const std::string chunkedFirst = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, identity\r\n\r\nwhole body";
    // Whether a close without close_notify is an error depends on how the body's end is marked.
    // Row one has no length, so the close itself is the end and the body is whole. Row two
    // promises 20 bytes and gets 15. Row three holds one full chunk (hex a = 10 bytes, "whole
    // body") but no zero-size chunk after it, so it counts as cut short. Row four fails for its
    // coding, not for the close.
    const std::vector<Case> cases{
        {"close-delimited, no close_notify", closeDelimited, closeDelimited.size(), true, {}},
        {"Content-Length cut short", sized, sized.size() - 5, false, boost::asio::ssl::error::stream_truncated},
        {"chunked in a second Transfer-Encoding field, cut before its end", chunkedLast, chunkedLast.size(), false,
            boost::asio::ssl::error::stream_truncated},
        {"chunked before another coding", chunkedFirst, chunkedFirst.size(), false,
            lumora::http::transport_error::no_protocol_option},
    };
    TestCa ca;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(LoopbackServer::closeAfter(c.raw, c.sent, false), ca.serverContext({"IP:127.0.0.1"}));
        HttpRequest request(context);
        EXPECT_EQ(request.perform(base(server, "https") + "/t", false), c.succeeds);
        if (c.succeeds) {
            EXPECT_FALSE(request.error());
            EXPECT_EQ(request.body(), "whole body");
        } else {
            EXPECT_EQ(request.error(), c.error);
        }
    }
}

TEST_F(BlockingRequestTest, HeadRequestSucceedsForTwoHundred)
{
    // A HEAD answer may state a length without sending a body. No byte follows this header, so a
    // client that waited for the promised 50 would not succeed.
    LoopbackServer server(LoopbackServer::replyWith("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n"));
    HttpRequest request(context);
    EXPECT_TRUE(request.perform(base(server) + "/h", true));
    EXPECT_TRUE(request.body().empty());
    const auto log = server.requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "HEAD");
}

// Keeps what it is given; hands out a fixed cookie for every URL.
class MemoryStorage : public CookieStorage {
public:
    using CookieStorage::storeCookies;
    // Keeps the whole response, so tests can check the URL and headers that came with the cookies
    // and not just the values.
    void storeCookies(const HttpSimpleResponse& response) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        stored.push_back(response);
    }
    // Adds to the cookies the caller set, replacing only one that is itself called "kept".
    void loadCookies(HttpSimpleRequest& request) override { request.cookies["kept"] = "1"; }
    // The clone starts empty and shares nothing with this object, so responses stored in a clone
    // would not show up in the test's storage.
    boost::shared_ptr<CookieStorage> clone() override { return boost::make_shared<MemoryStorage>(); }

    // Guards stored while responses are added. The tests read stored without it, after perform()
    // has returned.
    std::mutex mutex;
    std::vector<HttpSimpleResponse> stored;
};

TEST_F(BlockingRequestTest, SetCookiesReachTheMapAndTheStorage)
{
    auto storage = boost::make_shared<MemoryStorage>();
    LoopbackServer server(LoopbackServer::answerByTarget(
        {{"/c", Answer{200, "ok", {{"Set-Cookie", "a=1;"}, {"Set-Cookie", "b=2;"}}}}}));
    HttpRequest request(context.connectionSettings(), {}, storage);
    EXPECT_TRUE(request.perform(base(server) + "/c", CookieMap{{"given", "x"}}, false));
    // cookies() holds what the response set. The "given" and "kept" cookies that were sent do not
    // appear in it.
    EXPECT_EQ(request.cookies(), (CookieMap{{"a", "1"}, {"b", "2"}}));
    ASSERT_EQ(storage->stored.size(), 1u);
    EXPECT_EQ(storage->stored[0].url, base(server) + "/c");
    EXPECT_EQ(storage->stored[0].headers, request.responseHeaders());

    const auto log = server.requestLog();
    ASSERT_EQ(log.size(), 1u);
    std::vector<std::string> cookieFields;
    for (const auto& [name, value] : log[0].fields)
        if (name == "Cookie")
            cookieFields.push_back(value);
    // The caller's cookies and the storage's are merged into a single Cookie field. Their order is
    // left open, hence the two searches instead of one comparison.
    ASSERT_EQ(cookieFields.size(), 1u);
    EXPECT_NE(cookieFields[0].find("given=x"), std::string::npos);
    EXPECT_NE(cookieFields[0].find("kept=1"), std::string::npos);
}

// A redirected request's cookies come from the last response: they are kept
// for the address that sent them, not for the one first asked.
TEST_F(BlockingRequestTest, CookiesAfterARedirectAreKeptForTheAddressThatSentThem)
{
    auto storage = boost::make_shared<MemoryStorage>();
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/a", Answer{302, "", {{"Location", "/b/c?x=1"}}}},
        {"/b/c?x=1", Answer{200, "ok", {{"Set-Cookie", "session=2; Path=/b"}}}},
    }));
    HttpRequest request(context.connectionSettings(), {}, storage);
    EXPECT_TRUE(request.perform(base(server) + "/a", false));
    EXPECT_EQ(request.url(), base(server) + "/a");
    ASSERT_EQ(storage->stored.size(), 1u);
    // The cookie's path is /b, so storing it under /a, which url() still reports, would tie it to
    // an address that did not send it. The stored URL keeps the query as well.
    EXPECT_EQ(storage->stored[0].url, base(server) + "/b/c?x=1");
    EXPECT_EQ(storage->stored[0].headers, request.responseHeaders());
    EXPECT_EQ(request.cookies(), (CookieMap{{"session", "2"}}));
}

// A redirect that the limit stops was answered by the first URL: its
// cookies are kept for that URL, not for a target never asked.
TEST_F(BlockingRequestTest, CookiesOfARedirectTheLimitStopsAreKeptForItsSender)
{
    LoopbackServer other(LoopbackServer::answerByTarget({{"/other", Answer{200, "never", {}}}}));
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/a", Answer{302, "", {{"Set-Cookie", "tracker=from-A; Path=/"},
                                {"Location", "http://localhost:" + other.portText() + "/other"}}}},
    }));
    // Separate settings leave the fixture's context untouched. With zero redirects allowed the
    // first 302 is already the final response: its status becomes the error, and its cookies are
    // still read and stored.
    auto settings = std::make_shared<HttpConnectionSettings>();
    settings->maxRedirects = 0;
    auto storage = boost::make_shared<MemoryStorage>();
    HttpRequest request(settings, {}, storage);
    EXPECT_FALSE(request.perform(base(server) + "/a", false));
    EXPECT_EQ(request.error(), httpStatus(302));
    EXPECT_EQ(request.cookies(), (CookieMap{{"tracker", "from-A"}}));
    ASSERT_EQ(storage->stored.size(), 1u);
    EXPECT_EQ(storage->stored[0].url, base(server) + "/a");
    EXPECT_EQ(other.connections(), 0u);
}

TEST_F(BlockingRequestTest, TwoRequestsOnTwoThreadsRunAtOnce)
{
    // The gate holds back the answers until they are released. Seeing two requests in progress
    // therefore proves that they overlapped, where comparing times would only suggest it.
    auto gate = std::make_shared<AnswerGate>();
    LoopbackServer server(LoopbackServer::Mode::concurrent,
                          gate->script({{"/one", Answer{200, "one", {}}}, {"/two", Answer{200, "two", {}}}}));
    bool results[2] = {false, false};
    std::string bodies[2];
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        // i is captured by value because the loop changes it while the thread runs. The threads
        // share the two arrays without a lock, which works because each writes only its own
        // element and the test reads them after the joins.
        threads.emplace_back([&, i] {
            HttpRequest request(context);
            results[i] = request.perform(base(server) + (i == 0 ? "/one" : "/two"), false);
            bodies[i] = request.body();
        });
    }
    // EXPECT and not ASSERT: an early return would skip the release and destroy threads that are
    // still joinable, which ends the whole program.
    EXPECT_TRUE(gate->waitForInProgress(2));
    gate->releaseAll();
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    EXPECT_EQ(bodies[0], "one");
    EXPECT_EQ(bodies[1], "two");
    EXPECT_EQ(gate->peak(), 2u);
}

TEST_F(BlockingRequestTest, BodyOverTheLimitFailsWithMessageSize)
{
    auto settings = std::make_shared<HttpConnectionSettings>();
    settings->maxBodySize = 100;
    LoopbackServer server(LoopbackServer::answerByTarget({{"/big", Answer{200, std::string(1000, 'z'), {}}}}));
    // The storage is optional: with a null pointer the request runs without one. Here 1000 bytes
    // meet a limit of 100.
    HttpRequest request(settings, {}, nullptr);
    EXPECT_FALSE(request.perform(base(server) + "/big", false));
    EXPECT_EQ(request.error(), errc::make_error_code(errc::message_size));
}

TEST_F(BlockingRequestTest, SimpleRequestSendsItsMethodHeadersAndBody)
{
    LoopbackServer server(LoopbackServer::answerByTarget({{"/post", Answer{200, "taken", {}}}}));
    HttpSimpleRequest simple;
    simple.url = base(server) + "/post";
    simple.method = boost::beast::http::verb::post;
    simple.headers = {{"X-Feature", "ads"}};
    simple.body = "payload";
    HttpRequest request(context);
    // This overload takes the method from the request itself, so there is no HEAD flag to pass.
    EXPECT_TRUE(request.perform(simple));
    EXPECT_EQ(request.body(), "taken");
    const auto log = server.requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].body, "payload");
    EXPECT_NE(std::find(log[0].fields.begin(), log[0].fields.end(),
                        std::make_pair(std::string("X-Feature"), std::string("ads"))),
              log[0].fields.end());
}

TEST_F(BlockingRequestTest, EveryRedirectTargetIsAskedResolvedBeforeItIsRequested)
{
    // Listens on another loopback address so that its URL cannot begin with base(server), the
    // prefix the check below allows.
    LoopbackServer other(LoopbackServer::answerByTarget({{"/c", Answer{200, "elsewhere", {}}}}), nullptr, "127.0.0.2");
    const std::string elsewhere = "http://127.0.0.2:" + other.portText() + "/c";
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/a", Answer{307, "", {{"Location", "/b"}}}},
        {"/b", Answer{302, "", {{"Location", elsewhere}}}},
    }));
    std::vector<std::string> asked;
    HttpRequest request(context);
    // The check receives the absolute target before anything is sent to it: the Location "/b"
    // arrives as base(server) + "/b". This differs from the asynchronous redirect callback, which
    // is given the URL that redirected.
    request.setRedirectCheck([&](const std::string& target) {
        asked.push_back(target);
        return target.rfind(base(server), 0) == 0;
    });
    EXPECT_FALSE(request.perform(base(server) + "/a", false));
    EXPECT_EQ(request.error(), httpStatus(302));
    EXPECT_EQ(asked, (std::vector<std::string>{base(server) + "/b", elsewhere}));
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(other.connections(), 0u);
}

// A cancel from another thread ends the exchange under way, whatever its
// time-outs, and a request with a cancelled token connects nowhere.
TEST_F(BlockingRequestTest, CancelEndsTheExchangeUnderWayAndAnyLaterOne)
{
    // Lets the server report that the client dropped the connection, so the test can see the
    // cancel take effect at the other end and not only in perform()'s result.
    auto left = std::make_shared<std::promise<bool>>();
    std::future<bool> leftByClient = left->get_future();
    LoopbackServer server(
        LoopbackServer::trickle("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", 1, 200ms, 60s, left));
    const auto cancel = std::make_shared<RequestCancel>();
    HttpRequest request(context);
    request.setCancel(cancel);
    // The request object belongs to this task until the future is ready. Meanwhile the test thread
    // touches only the cancel token, which is made to be used from another thread.
    auto performed = std::async(std::launch::async, [&] { return request.perform(base(server) + "/slow", false); });
    ASSERT_TRUE(server.waitForRequests(1));
    // A timeout is the wanted outcome here: the exchange must still be running, or the cancel
    // below would have nothing to end.
    EXPECT_EQ(performed.wait_for(500ms), std::future_status::timeout) << "the trickle ended the exchange";
    cancel->cancel();
    // Bounds only so that the test ends.
    ASSERT_EQ(performed.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(performed.get());
    EXPECT_EQ(request.error(), boost::asio::error::operation_aborted);
    ASSERT_EQ(leftByClient.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(leftByClient.get());

    LoopbackServer other(LoopbackServer::answerByTarget({{"/a", Answer{200, "a", {}}}}));
    // The same request is used again with its token still set. Cancelling is not reset by the
    // exchange it ended, so this call fails with the same code, and the server sees no connection.
    EXPECT_FALSE(request.perform(base(other) + "/a", false));
    EXPECT_EQ(request.error(), boost::asio::error::operation_aborted);
    EXPECT_EQ(other.connections(), 0u);
    EXPECT_TRUE(cancel->cancelled());
}

} // namespace

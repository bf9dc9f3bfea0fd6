/*
 * Sends HTTP requests over loopback through performers made by the application context's factory,
 * and checks the answers their callbacks receive. The fixture's one-thread pool runs the client's
 * work, so a thread id tells where a callback ran. Tests that need only the outcome go through
 * run(), which creates a performer, starts the request, blocks for the first answer and returns
 * it; tests about cancelling, replacing a request or the number of answers hold the performer and
 * an Answers themselves. Answers is where the two threads meet: the callback appends under a mutex
 * and the test thread waits on a condition variable. Changes to the context's settings are made
 * before the performer is created.
 */
#include "lumora/http/HttpRequestPerformImpl.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include "lumora/ExceptionCapturingExecutor.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpFactory.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

using namespace lumora::http;
using namespace lumora::test;
using namespace std::chrono_literals;
using Answer = LoopbackServer::Answer;
namespace errc = boost::system::errc;

struct Delivered {
    HttpSimpleResponse response;
    std::thread::id thread;
};

// Every answer a callback receives, with the thread it ran on.
class Answers {
public:
    // The returned lambda keeps a plain pointer to this object and no share in its lifetime, so
    // the Answers has to outlive any call of the callback. That is why the tests declare it before
    // the performer.
    HttpRequestPerform::Callback callback()
    {
        return [this](HttpSimpleResponse&& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            delivered_.push_back(Delivered{std::move(response), std::this_thread::get_id()});
            changed_.notify_all();
        };
    }

    // The first answer; fails the test when none came within the bound.
    std::optional<Delivered> first()
    {
        // The predicate is checked before the first wait, so an answer that came before this call
        // is returned at once and its notification is not missed. The ten seconds only bound a
        // test that would otherwise hang.
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, 10s, [&] { return !delivered_.empty(); }))
            return std::nullopt;
        // Copies the front entry and leaves it in place, so a second call gives the same answer
        // again and count() is unchanged.
        return delivered_.front();
    }

    // Takes a snapshot without waiting. A test that expects exactly one answer must first give a
    // second one the chance to arrive, by sleeping or by draining the pool.
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return delivered_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Delivered> delivered_;
};

class RequestPerformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Learns the id of the pool's only thread by running a task there. The task refers to the
        // local promise, which is why get() blocks here until the id has been set.
        std::promise<std::thread::id> id;
        boost::asio::post(io, [&id] { id.set_value(std::this_thread::get_id()); });
        ioThread = id.get_future().get();
        context.setUserAgent("Lumora/1.0");
    }
    // Joining waits until the pool has no work left, and it happens before the members are
    // destroyed, so handlers still queued run while the context exists.
    void TearDown() override { io.join(); }

    std::shared_ptr<HttpRequestPerform> makePerformer(HttpFactory::RedirectCallback redirect = {},
                                                      bool interruptOnHeaders = false)
    {
        return context.factory()->create(context, std::move(redirect), interruptOnHeaders);
    }

    // Performs the request and waits for its one answer, which must arrive on
    // the I/O thread.
    HttpSimpleResponse run(const HttpSimpleRequest& request, HttpFactory::RedirectCallback redirect = {},
                           bool interruptOnHeaders = false, bool interruptArgument = false)
    {
        // Declared before the performer so that it is destroyed after it: the callback points into
        // this object.
        Answers answers;
        auto performer = makePerformer(std::move(redirect), interruptOnHeaders);
        performer->perform(request, answers.callback(), interruptArgument);
        auto delivered = answers.first();
        // ADD_FAILURE records the failure without leaving the function; the fatal ASSERT macros
        // cannot be used where a value is returned. A default response goes back so that the empty
        // optional is not dereferenced, and the test counts as failed whatever the caller then
        // expects.
        if (!delivered) {
            ADD_FAILURE() << "no response";
            return HttpSimpleResponse();
        }
        EXPECT_EQ(delivered->thread, ioThread);
        return delivered->response;
    }

    std::string base(const LoopbackServer& server, const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + server.portText();
    }

    static HttpSimpleRequest get(const std::string& url)
    {
        HttpSimpleRequest request;
        request.url = url;
        return request;
    }

    // Exactly one thread: with more, comparing a callback's thread with ioThread would prove
    // nothing, and posted tasks could overtake each other. Declared before the context, whose
    // executor is built from it.
    boost::asio::thread_pool io{1};
    HttpApplicationContext context{boost::asio::executor(
        lumora::ExceptionCapturingExecutor<boost::asio::thread_pool::executor_type>(io.get_executor()))};
    std::thread::id ioThread;
};

// Collects the values in the order sent, matching names without regard to case. Comparing the
// whole vector therefore also catches a field sent twice, which a lookup of one value would hide.
std::vector<std::string> fieldValues(const LoopbackServer::Request& request, const std::string& name)
{
    std::vector<std::string> values;
    for (const auto& [n, v] : request.fields)
        if (boost::algorithm::iequals(n, name))
            values.push_back(v);
    return values;
}

// Gives a code in the library's HTTP category. Comparing two error codes compares category and
// value, so a system error that happens to have the same number does not pass for the status.
boost::system::error_code httpStatus(int status)
{
    return detail::make_error_code(status);
}

TEST_F(RequestPerformTest, RequestHeadersCookiesAndBodyAreSentAsGiven)
{
    struct Case {
        const char* name;
        CookieMap cookies;
        HeaderList headers;
        boost::beast::http::verb method;
        std::string body;
        std::vector<std::string> userAgents;
        std::vector<std::string> cookieFields;
    };
    // In the second row the request names the field "user-agent" while the context has
    // "Lumora/1.0" set. The expected list holds "Feature/2" alone, so the context's value must be
    // left out, not sent beside it.
    const std::vector<Case> cases{
        {"plain GET", {}, {}, boost::beast::http::verb::get, "", {"Lumora/1.0"}, {}},
        {"request user agent wins", {}, {{"user-agent", "Feature/2"}}, boost::beast::http::verb::get, "",
         {"Feature/2"}, {}},
        {"cookies and a body", {{"id", "7"}}, {}, boost::beast::http::verb::post, "a=1&b=2", {"Lumora/1.0"},
         {"id=7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(LoopbackServer::answerByTarget({{"/x", Answer{200, "ok", {}}}}));
        HttpSimpleRequest request = get(base(server) + "/x");
        request.cookies = c.cookies;
        request.headers = c.headers;
        request.method = c.method;
        request.body = c.body;
        EXPECT_FALSE(run(request).error);

        const auto log = server.requestLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(fieldValues(log[0], "User-Agent"), c.userAgents);
        EXPECT_EQ(fieldValues(log[0], "Cookie"), c.cookieFields);
        EXPECT_EQ(log[0].body, c.body);
        // The expected method is derived from the body, which fits this table because the rows
        // with an empty body are the GET ones. A new row with a POST and no body would need its
        // own expected method.
        EXPECT_EQ(log[0].method, c.body.empty() ? "GET" : "POST");
    }
}

TEST_F(RequestPerformTest, SuccessCarriesTheBodyHeadersCookiesAndTheRequestUrl)
{
    LoopbackServer server(LoopbackServer::answerByTarget(
        {{"/doc", Answer{200, "the document", {{"Set-Cookie", "sid=42;"}, {"X-Kind", "doc"}}}}}));
    const auto response = run(get(base(server) + "/doc"));
    EXPECT_FALSE(response.error);
    EXPECT_FALSE(response.httpError);
    EXPECT_EQ(response.body, "the document");
    EXPECT_EQ(response.url, base(server) + "/doc");
    EXPECT_EQ(getHeaderValue(response.headers, "x-kind"), "doc");
    EXPECT_EQ(response.cookies, (CookieMap{{"sid", "42"}}));
}

TEST_F(RequestPerformTest, RedirectsAreFollowedAndTheLastUrlAndHeadersReported)
{
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/one", Answer{302, "", {{"Location", "/two"}, {"X-Hop", "1"}}}},
        {"/two", Answer{302, "", {{"Location", "/three"}, {"X-Hop", "2"}}}},
        {"/three", Answer{200, "final", {{"X-Final", "yes"}}}},
    }));
    const auto response = run(get(base(server) + "/one"));
    EXPECT_FALSE(response.error);
    EXPECT_FALSE(response.httpError);
    EXPECT_EQ(response.url, base(server) + "/three");
    EXPECT_EQ(response.body, "final");
    EXPECT_EQ(getHeaderValue(response.headers, "X-Final"), "yes");
    // Both redirects carried an X-Hop field. An empty value here shows that the reported headers
    // are those of the last response and not a merge of the whole chain.
    EXPECT_EQ(getHeaderValue(response.headers, "X-Hop"), "");
}

TEST_F(RequestPerformTest, RelativeLocationResolvesAgainstTheCurrentUrl)
{
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/a/b.html", Answer{302, "", {{"Location", "next.html"}}}},
        {"/a/next.html", Answer{200, "next", {}}},
    }));
    // The relative target replaces the last path segment of the URL that sent it: "/a/b.html" with
    // "next.html" gives "/a/next.html", not "/next.html".
    const auto response = run(get(base(server) + "/a/b.html"));
    EXPECT_FALSE(response.error);
    EXPECT_EQ(response.url, base(server) + "/a/next.html");
    const auto log = server.requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].target, "/a/next.html");
}

TEST_F(RequestPerformTest, RefusedRedirectReportsItsStatusAndTheRefusedTarget)
{
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/from", Answer{301, "moved", {{"Location", "/to"}}}},
        {"/to", Answer{200, "never", {}}},
    }));
    std::vector<std::pair<std::string, std::string>> asked;
    // Returning false refuses the redirect. The callback is given the URL that redirected and that
    // response's headers, so the target is seen only as the raw Location value: "/from" comes with
    // "/to". The answer's url, in contrast, is the refused target in absolute form.
    const auto response = run(get(base(server) + "/from"), [&](const std::string& url, const HeaderList& headers) {
        asked.emplace_back(url, getHeaderValue(headers, "location"));
        return false;
    });
    EXPECT_EQ(response.error, httpStatus(301));
    ASSERT_TRUE(response.httpError);
    EXPECT_EQ(*response.httpError, httpStatus(301));
    EXPECT_EQ(response.url, base(server) + "/to");
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{base(server) + "/from", "/to"}}));
    EXPECT_EQ(server.requestLog().size(), 1u);
}

// A retry after a redirect starts again at the request's URL: the answer
// then carries that URL, not the redirect's target.
TEST_F(RequestPerformTest, AnAnswerAfterARetryCarriesTheUrlThatGaveIt)
{
    // No TLS client takes these bytes for a server's answer: the open fails
    // with an unexpected record, which the downloader retries.
    LoopbackServer tlsFails(LoopbackServer::answerFirstBytes(std::string("\x17\x03\x03\x00\x01\x00", 6)));
    const std::string elsewhere = "https://localhost:" + tlsFails.portText() + "/landing";
    // Chooses the answer by connection number: the first connection is redirected to the TLS port,
    // where the open fails, and a later one gets the landing page. The run is thus /a, redirect,
    // failed TLS open, then /a again with status 200, which makes two requests in the log.
    LoopbackServer origin([elsewhere](LoopbackServer::Peer& peer) {
        const auto request = peer.readRequest();
        if (request.empty())
            return;
        const Answer redirect{302, "", {{"Location", elsewhere}}};
        const Answer landed{200, "from A", {{"Set-Cookie", "sid=a; Path=/"}}};
        LoopbackServer::answer(peer, request, {{"/a", peer.connection() == 1 ? redirect : landed}});
    });
    const auto response = run(get(base(origin) + "/a"));
    EXPECT_FALSE(response.error);
    EXPECT_EQ(response.body, "from A");
    EXPECT_EQ(response.url, base(origin) + "/a");
    EXPECT_EQ(response.cookies, (CookieMap{{"sid", "a"}}));
    EXPECT_EQ(origin.requestLog().size(), 2u);
    EXPECT_GE(tlsFails.connections(), 1u);
}

TEST_F(RequestPerformTest, EveryStatusButTwoHundredIsAnHttpErrorWithTheBodySent)
{
    struct Case {
        int status;
        std::string body;
    };
    // 206 and 204 are success codes in HTTP but still count as errors here, because only 200
    // passes. The body is delivered along with the error, so a caller can read an error page.
    for (const Case& c : {Case{404, "not here"}, Case{206, "part"}, Case{204, ""}, Case{500, "oops"}}) {
        SCOPED_TRACE(c.status);
        LoopbackServer server(LoopbackServer::answerByTarget({{"/s", Answer{c.status, c.body, {}}}}));
        const auto response = run(get(base(server) + "/s"));
        EXPECT_EQ(response.error, httpStatus(c.status));
        ASSERT_TRUE(response.httpError);
        EXPECT_EQ(*response.httpError, httpStatus(c.status));
        EXPECT_EQ(response.body, c.body);
    }
}

TEST_F(RequestPerformTest, UrlThatDoesNotParseIsAnsweredInvalidArgument)
{
    // The space makes the host invalid. The answer still comes through the callback on the I/O
    // thread, and its url is the string exactly as given, since there is no parsed form to report.
    const auto response = run(get("http://a b"));
    EXPECT_EQ(response.error, errc::make_error_code(errc::invalid_argument));
    EXPECT_FALSE(response.httpError);
    EXPECT_TRUE(response.headers.empty());
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(response.url, "http://a b");
}

TEST_F(RequestPerformTest, RefusedHeaderIsAnsweredOnceWithInvalidArgumentAndNothingSent)
{
    LoopbackServer server(LoopbackServer::answerByTarget({{"/x", Answer{200, "ok", {}}}}));
    HttpSimpleRequest request = get(base(server) + "/x");
    request.headers = {{"a.b", "1"}};
    Answers answers;
    auto performer = makePerformer();
    performer->perform(request, answers.callback(), false);
    const auto delivered = answers.first();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->thread, ioThread);
    EXPECT_EQ(delivered->response.error, errc::make_error_code(errc::invalid_argument));
    EXPECT_EQ(delivered->response.url, request.url);
    performer->cancel(); // nothing left to cancel
    // An absence cannot be waited for, so this pause gives a second answer, had cancel() caused
    // one, time to arrive before the count is taken.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(answers.count(), 1u);
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(RequestPerformTest, CancelBeforeAnyEventAnswersWithTheCancelCode)
{
    LoopbackServer server(LoopbackServer::silent());
    Answers answers;
    auto performer = makePerformer();
    // The server accepts the request but does not answer, so no response can win the race against
    // the cancel() that follows.
    performer->perform(get(base(server) + "/slow"), answers.callback(), false);
    performer->cancel();
    const auto delivered = answers.first();
    ASSERT_TRUE(delivered);
    // Compared with the bare errc value, which is an error condition, so a code from another
    // category that means "cancelled" matches too. The tests that use make_error_code ask for that
    // exact code.
    EXPECT_EQ(delivered->response.error, errc::operation_canceled);
    EXPECT_FALSE(delivered->response.httpError);
    EXPECT_TRUE(delivered->response.headers.empty());
    EXPECT_TRUE(delivered->response.body.empty());
}

TEST_F(RequestPerformTest, CancelAfterDeliveryDoesNothing)
{
    LoopbackServer server(LoopbackServer::answerByTarget({{"/x", Answer{200, "ok", {}}}}));
    Answers answers;
    auto performer = makePerformer();
    performer->perform(get(base(server) + "/x"), answers.callback(), false);
    ASSERT_TRUE(answers.first());
    performer->cancel();
    // The pool's single thread runs posted tasks in order, so once this marker has run, anything
    // cancel() posted before it has run as well. The count is then conclusive without a sleep.
    std::promise<void> drained;
    boost::asio::post(io, [&] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_EQ(answers.count(), 1u);
    EXPECT_FALSE(answers.first()->response.error);
}

TEST_F(RequestPerformTest, HeadersOnlyModeEndsAfterTheHeader)
{
    struct Case {
        const char* name;
        bool constructorFlag;
        bool performFlag;
    };
    // Headers-only mode can be asked for when the performer is created or with the perform call,
    // and either flag alone is enough. The server does have a body to send, so the empty one comes
    // from the client stopping early, which is not an error.
    for (const Case& c : {Case{"constructor", true, false}, Case{"perform", false, true}}) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(LoopbackServer::answerByTarget({{"/h", Answer{200, "body", {{"X-Only", "1"}}}}}));
        const auto response = run(get(base(server) + "/h"), {}, c.constructorFlag, c.performFlag);
        EXPECT_FALSE(response.error);
        EXPECT_EQ(getHeaderValue(response.headers, "X-Only"), "1");
        EXPECT_TRUE(response.body.empty());
    }
}

TEST_F(RequestPerformTest, BodyOverTheLimitEndsWithMessageSize)
{
    context.connectionSettings()->maxBodySize = 1000;
    LoopbackServer server(LoopbackServer::answerByTarget({{"/big", Answer{200, std::string(5000, 'x'), {}}}}));
    const auto response = run(get(base(server) + "/big"));
    EXPECT_EQ(response.error, errc::make_error_code(errc::message_size));
    EXPECT_LE(response.body.size(), 1000u);
}

// The smaller of the request's bound and the settings' holds; the body of
// exactly the bound is whole.
TEST_F(RequestPerformTest, ARequestsOwnBodyBoundHoldsBelowTheSettings)
{
    struct Case {
        const char* name;
        std::uint64_t settingsBound;
        std::uint64_t requestBound;
        std::size_t body;
        bool whole;
    };
    // The bound that counts is the smaller of the two. Row one: min(1048576, 1000) = 1000, and
    // 5000 bytes pass it. Row two: 1000 bytes against 1000 is still whole, so the bound is
    // inclusive. Row three: the settings' 1000 wins over the request's 1048576. Both failing rows
    // have a bound of 1000, which the size check below relies on.
    const Case cases[] = {
        {"request bound passed", 1u << 20, 1000, 5000, false},
        {"request bound met", 1u << 20, 1000, 1000, true},
        {"settings bound below the request's", 1000, 1u << 20, 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.connectionSettings()->maxBodySize = c.settingsBound;
        LoopbackServer server(LoopbackServer::answerByTarget({{"/body", Answer{200, std::string(c.body, 'x'), {}}}}));
        HttpSimpleRequest request = get(base(server) + "/body");
        request.maxBodySize = c.requestBound;
        const auto response = run(request);
        if (c.whole) {
            EXPECT_FALSE(response.error) << response.error.message();
            EXPECT_EQ(response.body.size(), c.body);
        } else {
            EXPECT_EQ(response.error, errc::make_error_code(errc::message_size));
            EXPECT_LE(response.body.size(), 1000u);
        }
    }
}

TEST_F(RequestPerformTest, TlsBodyCutShortIsAnError)
{
    TestCa ca;
    // The body has 200 bytes, so stopping 100 short of the end sends the full header and half the
    // body. The status was a good 200, hence httpError stays unset and only the transport error is
    // reported.
    const std::string raw = httpResponse(200, std::string(200, 'b'));
    LoopbackServer server(LoopbackServer::closeAfter(raw, raw.size() - 100, false),
                          ca.serverContext({"IP:127.0.0.1"}));
    const auto response = run(get(base(server, "https") + "/cut"));
    EXPECT_EQ(response.error, boost::asio::ssl::error::stream_truncated);
    EXPECT_FALSE(response.httpError);
}

TEST_F(RequestPerformTest, ASecondPerformReplacesTheFirstWhoseEventsAreIgnored)
{
    LogCapture capture;
    LoopbackServer stalled(LoopbackServer::silent());
    LoopbackServer server(LoopbackServer::answerByTarget({{"/second", Answer{200, "second", {}}}}));
    Answers first;
    Answers second;
    {
        auto performer = makePerformer();
        performer->perform(get(base(stalled) + "/first"), first.callback(), false);
        // Makes sure the first request has reached its server before it is replaced. Without this
        // wait the second perform could come before the first had sent anything.
        ASSERT_TRUE(stalled.waitForRequests(1));
        performer->perform(get(base(server) + "/second"), second.callback(), false);
        const auto delivered = second.first();
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered->response.body, "second");
    }
    EXPECT_EQ(capture.count("Performing new request when previous is not ended"), 1u);
    // Let the stalled server drop its connection: the first download ends unheard.
}

TEST_F(RequestPerformTest, LogLinesShowUrlsRedacted)
{
    LogCapture capture;
    // With no targets listed the server answers 404. The secret sits in the query, the part of the
    // URL that must not reach the log.
    LoopbackServer server(LoopbackServer::answerByTarget({}));
    const auto response = run(get(base(server) + "/missing?token=secret"));
    EXPECT_EQ(response.error, httpStatus(404));
    for (const auto& record : capture.records()) {
        // Looks only at records of the performer's own class; a record without a class name
        // compares unequal and is skipped.
        if (record.className == std::optional<std::string>("RequestPerform")) {
            EXPECT_EQ(record.message.find("secret"), std::string::npos) << record.message;
        }
    }
    // A bad status is logged once, as a failed open, and not a second time as a failed finish.
    EXPECT_EQ(capture.count("open event failed"), 1u);
    EXPECT_EQ(capture.count("finished with ec"), 0u);
}

} // namespace

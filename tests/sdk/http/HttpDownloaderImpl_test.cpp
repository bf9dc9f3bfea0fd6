#include "DownloaderHarness.h"

#include "../RecordingCookieStorage.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include "lumora/Errors.h"
#include "lumora/StringOutputStream.h"
#include "lumora/http/HttpBandwidth.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpHeaders.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/TransportErrors.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/verb.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <sstream>
#include <thread>

namespace {

using namespace lumora::test;
using lumora::http::HttpConnectionSettings;
using lumora::http::HttpDownloaderImpl;
namespace errors = lumora::http::transport_error;
namespace errc = boost::system::errc;
using Steps = std::vector<std::string>;

std::string randomBody(std::size_t size, unsigned seed = 11)
{
    std::mt19937 random(seed);
    std::string body(size, '\0');
    for (auto& c : body)
        c = static_cast<char>(random());
    return body;
}

std::string url(const LoopbackServer& server, const std::string& path = "/", const std::string& scheme = "http")
{
    return scheme + "://127.0.0.1:" + server.portText() + path;
}

std::string okHeader(std::size_t length, const std::string& fields = {})
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n" + fields + "\r\n";
}

// A 200 whose body is sent as one chunk, after the fields given.
std::string chunkedAnswer(const std::string& fields, const std::string& body)
{
    std::ostringstream size;
    size << std::hex << body.size();
    return "HTTP/1.1 200 OK\r\n" + fields + "\r\n" + size.str() + "\r\n" + body + "\r\n0\r\n\r\n";
}

const ErrorCode aborted = boost::asio::error::operation_aborted;
const ErrorCode success;

class HttpDownloaderTest : public ::testing::Test {
protected:
    IoThread io;
};

// Events

TEST_F(HttpDownloaderTest, ACompleteBodyIsWrittenThenFlushedOnceThenFinished)
{
    const auto body = randomBody(100000);
    LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
    Download download(io.executor(), url(server, "/file"));
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "write", "flush", "Finished"}));
    EXPECT_EQ(download.timeline->entries().front().ec, success);
    EXPECT_TRUE(download.sink->bytes() == body);
    const auto headers = download.downloader->responseHeaders();
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers.front(), (std::pair<std::string, std::string>{"Content-Length", "100000"}));
    const auto requests = server.requestLog();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/file");
}

TEST_F(HttpDownloaderTest, HeadEndsWithSuccessWithoutReadingABody)
{
    LoopbackServer server(LoopbackServer::replyWith(okHeader(5000)));
    Download download(io.executor(), url(server));
    download.downloader->setMethod(boost::beast::http::verb::head);
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), success);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Finished"}));
    ASSERT_EQ(server.requestLog().size(), 1u);
    EXPECT_EQ(server.requestLog()[0].method, "HEAD");
}

TEST_F(HttpDownloaderTest, InterruptOnHeadersEndsAfterOpenedWithNothingWritten)
{
    const auto body = randomBody(10000);
    LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
    Download download(io.executor(), url(server));
    download.downloader->setOption("interruptOnHeaders", "1");
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Finished"}));
    EXPECT_EQ(download.sink->bytes(), "");
}

TEST_F(HttpDownloaderTest, AnUnparsableUrlFinishesOnceAfterStartReturned)
{
    boost::asio::io_context context;
    Download download(boost::asio::executor(context.get_executor()), "http://a b");
    download.downloader->start();
    EXPECT_TRUE(download.timeline->entries().empty());
    download.downloader.reset();
    context.run_for(std::chrono::seconds(2));
    EXPECT_EQ(download.timeline->steps(), (Steps{"Finished"}));
    EXPECT_EQ(download.timeline->finished(), errc::invalid_argument);
}

TEST_F(HttpDownloaderTest, OpenedFalseFinishesWithTheOpensCode)
{
    LoopbackServer server(LoopbackServer::replyWith(httpResponse(404, "gone")));
    Download download(io.executor(), url(server));
    download.answerWith([](Event event, const ErrorCode& ec) { return !(event == Event::Opened && ec); });
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), lumora::http::detail::make_error_code(404));
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Finished"}));
}

TEST_F(HttpDownloaderTest, AnEmptyOutputEndsWithNoProtocolOption)
{
    LoopbackServer server(LoopbackServer::replyWith(okHeader(3) + "abc"));
    Download download(io.executor(), url(server));
    download.output = nullptr;
    download.create(io.executor(), url(server));
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::no_protocol_option);
}

// Content decoding

TEST_F(HttpDownloaderTest, ContentEncodingsAreDecodedOrRefused)
{
    const auto body = randomBody(1 << 20);
    const auto gz = gzipBody(body);
    struct Case {
        const char* name;
        std::string response;
        ErrorCode finished;
        bool bodyArrives;
    };
    const std::vector<Case> cases{
        {"gzip", okHeader(gz.size(), "Content-Encoding: gzip\r\n") + gz, errors::eof, true},
        {"deflate", okHeader(deflateBody(body).size(), "Content-Encoding: deflate\r\n") + deflateBody(body),
            errors::eof, true},
        {"br", okHeader(4, "Content-Encoding: br\r\n") + "abcd", errors::no_protocol_option, false},
        {"three decompressors", okHeader(4, "Content-Encoding: gzip, gzip, gzip\r\n") + "abcd",
            errors::no_protocol_option, false},
        {"gzip cut short", okHeader(gz.size() / 2, "Content-Encoding: gzip\r\n") + gz.substr(0, gz.size() / 2),
            errc::make_error_code(errc::bad_address), false},
        // Repeated fields make one list, applied in the order of the fields.
        {"gzip in a second field", okHeader(gz.size(), "Content-Encoding: identity\r\nContent-Encoding: gzip\r\n") + gz,
            errors::eof, true},
        {"gzip in each of two fields",
            okHeader(gzipBody(gz).size(), "Content-Encoding: gzip\r\ncontent-encoding: gzip\r\n") + gzipBody(gz),
            errors::eof, true},
        {"a list that cannot be read", okHeader(gz.size(), "Content-Encoding: gzip;q=1\r\n") + gz,
            errors::no_protocol_option, false},
        // The transport undoes chunked alone; another transfer coding is no body it can hand on.
        {"chunked", chunkedAnswer("Transfer-Encoding: chunked\r\n", body), errors::eof, true},
        {"chunked in upper case", chunkedAnswer("Transfer-Encoding: CHUNKED\r\n", body), errors::eof, true},
        {"identity, then chunked", chunkedAnswer("Transfer-Encoding: identity, chunked\r\n", body), errors::eof, true},
        {"gzip as a transfer coding", chunkedAnswer("Transfer-Encoding: gzip, chunked\r\n", gz),
            errors::no_protocol_option, false},
        {"gzip in a second Transfer-Encoding field",
            chunkedAnswer("Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", gz), errors::no_protocol_option,
            false},
        {"gzip as a transfer coding without chunked",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nConnection: close\r\n\r\n" + gz,
            errors::no_protocol_option, false},
    };
    for (const auto& c : cases) {
        LoopbackServer server(LoopbackServer::replyWith(c.response));
        Download download(io.executor(), url(server));
        download.downloader->start();
        EXPECT_EQ(download.timeline->finished(), c.finished) << c.name;
        EXPECT_EQ(download.timeline->count("Finished"), 1) << c.name;
        if (c.bodyArrives) {
            EXPECT_TRUE(download.sink->bytes() == body) << c.name;
            EXPECT_EQ(download.timeline->count("flush"), 1) << c.name;
        } else {
            EXPECT_EQ(download.timeline->count("flush"), 0) << c.name;
        }
        // The pipeline is the downloader's own; the caller's sink is never closed.
        EXPECT_EQ(download.timeline->count("close"), 0) << c.name;
    }
}

TEST_F(HttpDownloaderTest, ABodyOverTheStringLimitEndsWithMessageSize)
{
    const auto body = randomBody(5000);
    for (const bool gzip : {false, true}) {
        const auto sent = gzip ? gzipBody(body) : body;
        LoopbackServer server(LoopbackServer::replyWith(
            okHeader(sent.size(), gzip ? "Content-Encoding: gzip\r\n" : "") + sent));
        Download download(io.executor(), url(server));
        const auto text = boost::make_shared<std::stringstream>();
        download.output = boost::make_shared<lumora::StringOutputStream>(text, 4096);
        download.create(io.executor(), url(server));
        download.downloader->start();
        EXPECT_EQ(download.timeline->finished(), errc::message_size) << gzip;
        EXPECT_LE(text->str().size(), 4096u);
    }
}

// TLS ends

class HttpDownloaderTlsTest : public HttpDownloaderTest {
protected:
    TestCa ca;
    std::shared_ptr<boost::asio::ssl::context> tls = ca.serverContext({"IP:127.0.0.1"});
};

TEST_F(HttpDownloaderTlsTest, ACloseDelimitedBodyWithoutCloseNotifyIsComplete)
{
    const auto body = randomBody(70000);
    const std::string response = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
    LoopbackServer server(LoopbackServer::closeAfter(response, response.size(), false), tls);
    Download download(io.executor(), url(server, "/", "https"));
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_TRUE(download.sink->bytes() == body);
    EXPECT_EQ(download.timeline->count("flush"), 1);
}

TEST_F(HttpDownloaderTlsTest, ACutContentLengthBodyIsTruncated)
{
    const auto body = randomBody(70000);
    const std::string response = okHeader(body.size()) + body;
    LoopbackServer server(LoopbackServer::closeAfter(response, response.size() - 1000, false), tls);
    Download download(io.executor(), url(server, "/", "https"));
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), boost::asio::ssl::error::stream_truncated);
    EXPECT_EQ(download.timeline->count("flush"), 0);
}

TEST_F(HttpDownloaderTlsTest, AHeadWhoseStreamIsTruncatedEndsWithEof)
{
    LoopbackServer server(LoopbackServer::closeAfter(okHeader(0), okHeader(0).size(), false), tls);
    Download download(io.executor(), url(server, "/", "https"));
    download.downloader->setMethod(boost::beast::http::verb::head);
    download.downloader->start();
    const auto finished = download.timeline->finished();
    EXPECT_TRUE(finished == success || finished == errors::eof) << finished.message();
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Finished"}));
}

// Time-outs

TEST_F(HttpDownloaderTest, AMissingHeaderTimesOut)
{
    LoopbackServer server(LoopbackServer::silent());
    Download download(io.executor(), url(server));
    download.settings->openTimeout = std::chrono::milliseconds(300);
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::timed_out);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Finished"}));
}

TEST_F(HttpDownloaderTest, AStallMidBodyTimesOut)
{
    const auto body = randomBody(100000);
    LoopbackServer server(LoopbackServer::stallAfter(okHeader(body.size()) + body, 50000));
    Download download(io.executor(), url(server));
    download.settings->readTimeout = std::chrono::milliseconds(300);
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::timed_out);
    EXPECT_EQ(download.timeline->count("flush"), 0);
    EXPECT_LT(download.sink->bytes().size(), body.size());
}

TEST_F(HttpDownloaderTest, AParkedDownloadOutlivesSeveralTimeOuts)
{
    const auto body = randomBody(100000);
    LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
    Download download(io.executor(), url(server));
    download.settings->openTimeout = std::chrono::milliseconds(300);
    download.settings->readTimeout = std::chrono::milliseconds(300);
    download.downloader->pause();
    download.downloader->start();
    ASSERT_TRUE(download.timeline->waitFor("Paused"));
    // Four time-outs long; nothing may end the parked download meanwhile.
    EXPECT_FALSE(download.timeline->waitFor("Finished", std::chrono::milliseconds(1200)));
    download.downloader->resume();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Paused", "Resumed", "write", "flush", "Finished"}));
    EXPECT_TRUE(download.sink->bytes() == body);
}

// Every byte comes in time for the read time-out; only the total one ends
// the download, and the connection with it.
TEST_F(HttpDownloaderTest, ATricklingBodyEndsAtTheTotalTimeOut)
{
    auto left = std::make_shared<std::promise<bool>>();
    std::future<bool> leftByClient = left->get_future();
    // 32 KiB, one read, every 400 ms: a body of 10 MB would take two minutes.
    LoopbackServer server(LoopbackServer::trickle(
        okHeader(10000000), 4096, std::chrono::milliseconds(50), std::chrono::seconds(60), left));
    Download download(io.executor(), url(server));
    download.settings->readTimeout = std::chrono::milliseconds(2000);
    download.settings->totalTimeout = std::chrono::milliseconds(500);
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::timed_out);
    EXPECT_EQ(download.timeline->count("flush"), 0);
    ASSERT_EQ(leftByClient.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(leftByClient.get());
}

// Each hop answers in time for the read time-outs; together they pass the
// total one, which a redirect does not restart.
TEST_F(HttpDownloaderTest, TheTotalTimeOutRunsFromTheStartAcrossRedirects)
{
    // Five redirects and the file, each answered after 400 ms: 2.4 s in all.
    std::map<std::string, LoopbackServer::Answer> answers{{"/end", {200, "done", {}}}};
    for (int hop = 1; hop <= 5; ++hop)
        answers["/hop" + std::to_string(hop)]
            = {302, "", {{"Location", hop == 1 ? "/end" : "/hop" + std::to_string(hop - 1)}}};
    LoopbackServer server(LoopbackServer::Mode::concurrent, [answers](LoopbackServer::Peer& peer) {
        const std::string request = peer.readRequest();
        if (request.empty())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        LoopbackServer::answer(peer, request, answers);
    });
    Download download(io.executor(), url(server, "/hop5"));
    download.settings->readTimeout = std::chrono::milliseconds(2000);
    download.settings->totalTimeout = std::chrono::milliseconds(1000);
    const auto began = std::chrono::steady_clock::now();
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::timed_out);
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1000));
    EXPECT_EQ(download.sink->bytes(), "");
    // Two or three hops fit in the bound; the file is never reached.
    EXPECT_LE(server.requestLog().size(), 4u);
}

// Pause, resume, cancel

TEST_F(HttpDownloaderTest, PausedAnsweredFalseFinishesWithSuccess)
{
    const auto body = randomBody(1000);
    LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
    Download download(io.executor(), url(server));
    download.answerWith([](Event event, const ErrorCode&) { return event != Event::Paused; });
    download.downloader->pause();
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), success);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Paused", "Finished"}));
}

TEST_F(HttpDownloaderTest, ResumedAnsweredFalseFinishesWithSuccess)
{
    const auto body = randomBody(1000);
    LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
    Download download(io.executor(), url(server));
    download.answerWith([](Event event, const ErrorCode&) { return event != Event::Resumed; });
    download.downloader->pause();
    download.downloader->start();
    ASSERT_TRUE(download.timeline->waitFor("Paused"));
    download.downloader->resume();
    EXPECT_EQ(download.timeline->finished(), success);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Paused", "Resumed", "Finished"}));
}

TEST_F(HttpDownloaderTest, AResumeWhilePausedIsBeingReportedIsNotLost)
{
    const auto body = randomBody(1000);
    LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
    Download download(io.executor(), url(server));
    auto downloader = download.downloader;
    // The resume lands after the pause took effect but before the download parks.
    download.answerWith([downloader](Event event, const ErrorCode&) {
        if (event == Event::Paused)
            downloader->resume();
        return true;
    });
    download.downloader->pause();
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Paused", "Resumed", "write", "flush", "Finished"}));
    EXPECT_TRUE(download.sink->bytes() == body);
    download.answerWith({});
}

TEST_F(HttpDownloaderTest, PauseUndoneBeforeItTookEffectSendsNoEvents)
{
    const auto body = randomBody(1000);
    LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
    Download download(io.executor(), url(server));
    LogCapture log;
    download.downloader->resume(); // without a pause: nothing at all
    EXPECT_EQ(log.count("resume"), 0);
    download.downloader->pause();
    download.downloader->resume();
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "write", "flush", "Finished"}));
}

TEST_F(HttpDownloaderTest, CancelWhileParkedFinishesAbortedWithoutResumed)
{
    LoopbackServer server(LoopbackServer::replyWith(okHeader(1000) + randomBody(1000)));
    Download download(io.executor(), url(server));
    download.downloader->pause();
    download.downloader->start();
    ASSERT_TRUE(download.timeline->waitFor("Paused"));
    download.downloader->cancel();
    EXPECT_EQ(download.timeline->finished(), aborted);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Paused", "Finished"}));
}

TEST_F(HttpDownloaderTest, CancelBeforeStartFinishesAbortedOnceTheOpenCompletes)
{
    LoopbackServer server(LoopbackServer::replyWith(okHeader(1000) + randomBody(1000)));
    Download download(io.executor(), url(server));
    download.downloader->cancel();
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errc::operation_canceled);
    EXPECT_EQ(download.timeline->steps(), (Steps{"Finished"}));
}

TEST_F(HttpDownloaderTest, CancelRacingAReadFinishesOnceAndWritesNothingAfter)
{
    const auto body = randomBody(400000);
    const auto response = okHeader(body.size()) + body;
    auto pieces = [response](LoopbackServer::Peer& peer) {
        if (peer.readRequest().empty())
            return;
        peer.writeInPieces(response, 20000);
        peer.close();
    };
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        LoopbackServer server(pieces);
        Download download(io.executor(), url(server));
        download.downloader->start();
        ASSERT_TRUE(download.timeline->waitFor("write"));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        download.downloader->cancel();
        const auto finished = download.timeline->finished();
        EXPECT_TRUE(finished == errc::operation_canceled || finished == errors::eof) << finished.message();
        // Late completions have run once the downloader is released.
        boost::weak_ptr<HttpDownloaderImpl> weak = download.downloader;
        download.downloader.reset();
        for (int i = 0; i < 200 && !weak.expired(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(weak.expired()) << "round " << round;
        EXPECT_EQ(download.timeline->count("Finished"), 1) << "round " << round;
        EXPECT_EQ(download.timeline->bytesAfterFinished(), 0u) << "round " << round;
    }
}

// Robustness

TEST_F(HttpDownloaderTest, AThrowingNotificationDoesNotStopTheDownload)
{
    const auto body = randomBody(50000);
    LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
    Download download(io.executor(), url(server));
    download.answerWith([](Event, const ErrorCode&) -> bool { throw std::runtime_error("listener failed"); });
    LogCapture log;
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_TRUE(download.sink->bytes() == body);
    EXPECT_GE(log.count("doEventNotify: "), 1);
}

TEST_F(HttpDownloaderTest, AThrowingOutputEndsTheDownloadOnce)
{
    const auto body = randomBody(50000);
    struct Case {
        const char* name;
        std::function<void(std::uint64_t)> thrower;
        ErrorCode finished;
    };
    const std::vector<Case> cases{
        {"invalid_operation", [](std::uint64_t) { boost::throw_exception(lumora::errors::invalid_operation("x")); },
            ErrorCode(1, lumora::errors::dt_category())},
        {"runtime_error", [](std::uint64_t) { throw std::runtime_error("disk full"); },
            errc::make_error_code(errc::bad_address)},
    };
    for (const auto& c : cases) {
        LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
        Download download(io.executor(), url(server));
        download.sink->onWrite = c.thrower;
        download.downloader->start();
        EXPECT_EQ(download.timeline->finished(), c.finished) << c.name;
        EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Finished"})) << c.name;
    }
}

// Ranges, redirects, throttling

TEST_F(HttpDownloaderTest, FinishRangeEndsAtTheFirstChunkReachingIt)
{
    const auto body = randomBody(300000);
    const auto response = okHeader(body.size()) + body;
    LoopbackServer server([response](LoopbackServer::Peer& peer) {
        if (peer.readRequest().empty())
            return;
        peer.writeInPieces(response, 10000);
        peer.close();
    });
    Download download(io.executor(), url(server));
    download.downloader->setOption("interruptOnFinishRange", "25000");
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    const auto written = download.sink->bytes().size();
    EXPECT_GE(written, 25000u);
    EXPECT_LT(written, 25000u + HttpDownloaderImpl::bufferSize);
    EXPECT_EQ(download.timeline->count("flush"), 0);
    EXPECT_TRUE(download.sink->bytes() == body.substr(0, written));
    // The chunk before the last one had not reached the range yet.
    const auto entries = download.timeline->entries();
    std::size_t beforeLast = 0;
    for (const auto& e : entries)
        beforeLast += e.bytes;
    std::size_t last = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->what == "write") {
            last = it->bytes;
            break;
        }
    EXPECT_LT(beforeLast - last, 25000u);
}

TEST_F(HttpDownloaderTest, RedirectTargetsGetTheStoredCookies)
{
    for (const bool follow : {true, false}) {
        LoopbackServer server(LoopbackServer::answerByTarget({
            {"/a", {302, "", {{"Location", "/b"}}}},
            {"/b", {200, "landed", {}}},
        }));
        Download download(io.executor(), url(server, "/a"));
        const auto storage = boost::make_shared<RecordingCookieStorage>(lumora::http::CookieMap{{"k", "v"}});
        download.create(io.executor(), url(server, "/a"), storage);
        download.answerWith([follow](Event event, const ErrorCode& ec) {
            if (event == Event::Redirect)
                return follow;
            return !(event == Event::Opened && ec);
        });
        download.downloader->start();
        const auto finished = download.timeline->finished();
        EXPECT_EQ(storage->loadedUrls, (std::vector<std::string>{url(server, "/b")})) << follow;
        if (follow) {
            EXPECT_EQ(finished, errors::eof);
            EXPECT_EQ(download.sink->bytes(), "landed");
            const auto requests = server.requestLog();
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_NE(std::find(requests[1].fields.begin(), requests[1].fields.end(),
                          std::pair<std::string, std::string>{"Cookie", "k=v"}),
                requests[1].fields.end());
        } else {
            EXPECT_EQ(finished, lumora::http::detail::make_error_code(302));
            EXPECT_EQ(server.requestLog().size(), 1u);
        }
        EXPECT_EQ(download.timeline->steps(),
            follow ? (Steps{"Redirect", "Opened", "write", "flush", "Finished"})
                   : (Steps{"Redirect", "Opened", "Finished"}));
    }
}

std::vector<std::string> fieldValues(const LoopbackServer::Request& request, const std::string& name)
{
    std::vector<std::string> values;
    for (const auto& [n, v] : request.fields)
        if (lumora::http::iequalsHeaderName(n, name))
            values.push_back(v);
    return values;
}

using Values = std::vector<std::string>;

// Each hop sends the caller's fields and the stored cookies of its own URL,
// in one Cookie field: on the same origin the caller's cookies too; once a
// hop has left the origin, no credentials of the caller for the rest of the
// open.
TEST_F(HttpDownloaderTest, EachHopSendsTheCallersFieldsAndItsOwnCookiesInOneField)
{
    LoopbackServer origin(LoopbackServer::answerByTarget({{"/back", {200, "landed", {}}}}));
    LoopbackServer other(LoopbackServer::answerByTarget({
        {"/there", {302, "", {{"Location", url(origin, "/back")}}}},
    }));
    const std::string there = "http://localhost:" + other.portText() + "/there";
    LoopbackServer start(LoopbackServer::answerByTarget({
        {"/a", {302, "", {{"Location", "/b"}}}},
        {"/b", {302, "", {{"Location", "/c"}}}},
        {"/c", {302, "", {{"Location", there}}}},
    }));
    Download download(io.executor(), url(start, "/a"));
    const auto storage = boost::make_shared<RecordingCookieStorage>(lumora::http::CookieMap{{"k", "v"}});
    download.create(io.executor(), url(start, "/a"), storage);
    download.downloader->addHeaders({{"Cookie", "given=1"}, {"Authorization", "Bearer t"}, {"X-Keep", "k"}});
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_EQ(download.sink->bytes(), "landed");

    struct Hop {
        LoopbackServer::Request request;
        Values cookies;
        Values authorization;
    };
    const auto first = start.requestLog();
    const auto second = other.requestLog();
    const auto last = origin.requestLog();
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(last.size(), 1u);
    const Hop hops[] = {
        {first[0], {"given=1"}, {"Bearer t"}},
        {first[1], {"given=1; k=v"}, {"Bearer t"}},
        {first[2], {"given=1; k=v"}, {"Bearer t"}},
        {second[0], {"k=v"}, {}},
        {last[0], {"k=v"}, {}},
    };
    for (const auto& hop : hops) {
        EXPECT_EQ(fieldValues(hop.request, "Cookie"), hop.cookies) << hop.request.target;
        EXPECT_EQ(fieldValues(hop.request, "Authorization"), hop.authorization) << hop.request.target;
        EXPECT_EQ(fieldValues(hop.request, "X-Keep"), Values{"k"}) << hop.request.target;
    }
}

// The cookies of one URL prefix; none for any other URL.
class CookiesForOnePlace : public RecordingCookieStorage {
public:
    CookiesForOnePlace(std::string prefix, lumora::http::CookieMap cookies)
        : RecordingCookieStorage(std::move(cookies)), prefix(std::move(prefix))
    {
    }
    void loadCookies(lumora::http::HttpSimpleRequest& request) override
    {
        RecordingCookieStorage::loadCookies(request);
        if (request.url.rfind(prefix, 0) != 0)
            request.cookies.clear();
    }

    std::string prefix;
};

// Bytes no TLS client takes for a server's answer: the open fails with an
// unexpected record, which is retried.
const std::string notTls("\x17\x03\x03\x00\x01\x00", 6);

// A retry starts again at the first URL with the caller's fields: what a
// redirect changed for its target (credentials dropped, the target's cookies
// added) is gone.
TEST_F(HttpDownloaderTest, ARetryAfterARedirectSendsTheCallersFieldsAgain)
{
    LoopbackServer tlsFails(LoopbackServer::answerFirstBytes(notTls));
    const std::string elsewhere = "https://localhost:" + tlsFails.portText() + "/landing";
    LoopbackServer origin([elsewhere](LoopbackServer::Peer& peer) {
        const auto request = peer.readRequest();
        if (request.empty())
            return;
        const LoopbackServer::Answer redirect{302, "", {{"Location", elsewhere}}};
        const LoopbackServer::Answer landed{200, "from A", {}};
        LoopbackServer::answer(peer, request, {{"/a", peer.connection() == 1 ? redirect : landed}});
    });
    Download download(io.executor(), url(origin, "/a"));
    const auto storage = boost::make_shared<CookiesForOnePlace>(
        "https://localhost:" + tlsFails.portText() + "/", lumora::http::CookieMap{{"sess", "B-secret"}});
    download.create(io.executor(), url(origin, "/a"), storage);
    download.downloader->addHeaders({{"Authorization", "Bearer A-token"}, {"X-Keep", "k"}});
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_EQ(download.sink->bytes(), "from A");
    EXPECT_EQ(storage->loadedUrls, Values{elsewhere});
    EXPECT_GE(tlsFails.connections(), 1u);
    const auto requests = origin.requestLog();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(fieldValues(request, "Authorization"), Values{"Bearer A-token"}) << request.connection;
        EXPECT_EQ(fieldValues(request, "Cookie"), Values{}) << request.connection;
        EXPECT_EQ(fieldValues(request, "X-Keep"), Values{"k"}) << request.connection;
    }
    EXPECT_EQ(download.downloader->responseUrl(), url(origin, "/a"));
}

// A redirect that the limit stops is not followed: no Redirect event, and
// the response stays with the URL that sent it.
TEST_F(HttpDownloaderTest, ARedirectTheLimitStopsLeavesTheResponseWithItsSender)
{
    LoopbackServer other(LoopbackServer::answerByTarget({{"/other", {200, "never", {}}}}));
    const std::string elsewhere = "http://localhost:" + other.portText() + "/other";
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/a", {302, "", {{"Location", "/b"}}}},
        {"/b", {302, "", {{"Set-Cookie", "tracker=from-b"}, {"Location", elsewhere}}}},
    }));
    struct Case {
        std::uint64_t limit;
        const char* last;
    };
    for (const Case& c : {Case{0, "/a"}, Case{1, "/b"}}) {
        Download download(io.executor(), url(server, "/a"));
        download.settings->maxRedirects = c.limit;
        download.create(io.executor(), url(server, "/a"));
        download.answerWith([](Event event, const ErrorCode& ec) { return !(event == Event::Opened && ec); });
        download.downloader->start();
        EXPECT_EQ(download.timeline->finished(), lumora::http::detail::make_error_code(302)) << c.limit;
        EXPECT_EQ(download.timeline->count("Redirect"), static_cast<int>(c.limit)) << c.limit;
        EXPECT_EQ(download.downloader->responseUrl(), url(server, c.last)) << c.limit;
        const auto headers = download.downloader->responseHeaders();
        EXPECT_EQ(lumora::http::getHeaderValue(headers, "Location"), c.limit == 0 ? "/b" : elsewhere) << c.limit;
    }
    EXPECT_EQ(other.connections(), 0u);
}

TEST_F(HttpDownloaderTest, UrlsAreRedactedInTheLog)
{
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/a?token=first-secret", {302, "", {{"Location", "/b?token=second-secret"}}}},
        {"/b?token=second-secret", {200, "ok", {}}},
    }));
    LogCapture log;
    Download download(io.executor(), url(server, "/a?token=first-secret"));
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    const auto start = log.containing("Start http downloader");
    const auto redirect = log.containing("handleRedirect");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(redirect.size(), 1u);
    for (const auto* line : {&start[0].message, &redirect[0].message}) {
        EXPECT_EQ(line->find("secret"), std::string::npos) << *line;
        EXPECT_NE(line->find("127.0.0.1"), std::string::npos) << *line;
    }
}

TEST_F(HttpDownloaderTest, ARefusedRedirectLogsItsTargetCut)
{
    // Half the header limit: the line used to carry all of it. (A data:
    // address never gets as far: the stream refuses its scheme unlogged.)
    const std::string location = "http://127.0.0.2:9/" + std::string(16000, 'p');
    LoopbackServer server(LoopbackServer::answerByTarget({{"/a", {302, "", {{"Location", location}}}}}));
    LogCapture log;
    Download download(io.executor(), url(server, "/a"));
    download.downloader->setRedirectCheck([](const std::string&) { return false; });
    download.downloader->start();
    download.timeline->finished();
    const auto refused = log.containing("redirect refused");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].message.find("http://127.0.0.2:9/pppp"), std::string::npos) << refused[0].message;
    for (const auto& record : log.records())
        EXPECT_LT(record.message.size(), 2 * lumora::http::maxRedactedLength + 200) << record.message.substr(0, 80);
}

// A limiter stub at a fixed limit that reports every other check exceeded.
class StubLimiter : public lumora::http::HttpBandwidth {
public:
    void start() override {}
    void stop() override {}
    void addBytes(std::uint64_t count) override
    {
        largest = std::max<std::uint64_t>(largest, count);
        total += count;
    }
    void setLimit(double) override {}
    double limit() const override { return 80000; }
    bool isExceeded() const override { return ++checks % 2 == 0; }

    std::atomic<std::uint64_t> largest{0};
    std::atomic<std::uint64_t> total{0};
    mutable std::atomic<int> checks{0};
};

TEST_F(HttpDownloaderTest, ALimiterBoundsEveryRead)
{
    const auto body = randomBody(20000);
    LoopbackServer server(LoopbackServer::replyWith(okHeader(body.size()) + body));
    Download download(io.executor(), url(server));
    download.settings->throttlePause = std::chrono::milliseconds(5);
    const auto limiter = std::make_shared<StubLimiter>();
    download.downloader->setBandwidth(limiter);
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_TRUE(download.sink->bytes() == body);
    EXPECT_GT(limiter->largest, 0u);
    EXPECT_LE(limiter->largest, 1000u);
    EXPECT_GT(limiter->checks, 20);
}

// Asked from another thread while the redirect is followed, the headers are
// the redirect's, copied when it arrived, not the stream's being replaced;
// once the target opened, the target's.
TEST_F(HttpDownloaderTest, ResponseHeadersWhileFollowingARedirectAreTheRedirects)
{
    const auto gate = std::make_shared<AnswerGate>();
    LoopbackServer server(LoopbackServer::Mode::concurrent,
        gate->script({
            {"/a", {302, "", {{"Location", "/b"}}}},
            {"/b", {200, "landed", {{"X-Landed", "yes"}}}},
        }));
    Download download(io.executor(), url(server, "/a"));
    download.answerWith([](Event event, const ErrorCode& ec) {
        if (event == Event::Redirect)
            return true;
        return !(event == Event::Opened && ec);
    });
    download.downloader->start();
    gate->release(1);
    for (int i = 0; i < 500 && server.requestLog().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requestLog().size(), 2u);
    // The request for /b is held: the download is between the 302 and its target.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(lumora::http::getHeaderValue(download.downloader->responseHeaders(), "Location"), "/b");
    gate->releaseAll();
    EXPECT_EQ(download.timeline->finished(), errors::eof);
    EXPECT_EQ(download.sink->bytes(), "landed");
    const auto headers = download.downloader->responseHeaders();
    EXPECT_EQ(lumora::http::getHeaderValue(headers, "X-Landed"), "yes");
    EXPECT_EQ(lumora::http::getHeaderValue(headers, "Location"), "");
}

// Several downloads share one executor thread and progress side by side.
TEST_F(HttpDownloaderTest, DownloadsOnOneExecutorRunSideBySide)
{
    const auto gate = std::make_shared<AnswerGate>();
    LoopbackServer server(LoopbackServer::Mode::concurrent, gate->script({{"/x", {200, "body of x", {}}}}));
    std::vector<std::unique_ptr<Download>> downloads;
    for (int i = 0; i < 5; ++i) {
        downloads.push_back(std::make_unique<Download>(io.executor(), url(server, "/x")));
        downloads.back()->downloader->start();
    }
    ASSERT_TRUE(gate->waitForInProgress(5));
    EXPECT_EQ(gate->peak(), 5u);
    gate->release(2);
    const auto finishedCount = [&] {
        int n = 0;
        for (const auto& download : downloads)
            n += download->timeline->count("Finished");
        return n;
    };
    for (int i = 0; i < 500 && finishedCount() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The other three are still held.
    EXPECT_EQ(finishedCount(), 2);
    gate->releaseAll();
    for (auto& download : downloads) {
        EXPECT_EQ(download->timeline->finished(), errors::eof);
        EXPECT_EQ(download->sink->bytes(), "body of x");
    }
    EXPECT_EQ(finishedCount(), 5);
    EXPECT_EQ(gate->peak(), 5u);
}

// Retries

TEST_F(HttpDownloaderTest, AnUnexpectedTlsRecordIsRetriedFifteenTimes)
{
    LoopbackServer server(LoopbackServer::answerFirstBytes(std::string("\x17\x03\x03\x00\x01\x00", 6)));
    Download download(io.executor(), url(server, "/", "https"));
    download.answerWith([](Event event, const ErrorCode& ec) { return !(event == Event::Opened && ec); });
    const auto began = std::chrono::steady_clock::now();
    download.downloader->start();
    // Fifteen pauses of 500 ms, and room for sixteen slow attempts on a loaded machine.
    const auto bound = 15 * std::chrono::milliseconds(500) + 16 * std::chrono::seconds(5);
    const auto finished = download.timeline->finished(bound);
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_TRUE(errors::isUnexpectedTlsRecord(finished)) << finished.message();
    EXPECT_EQ(download.timeline->steps(), (Steps{"Opened", "Finished"}));
    const auto entries = download.timeline->entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().ec, finished);
    EXPECT_EQ(server.connections(), 16u);
    // Fifteen pauses of 500 ms lie between the sixteen attempts.
    EXPECT_GE(took, std::chrono::milliseconds(7400));
}

// The total time-out runs from the first start: the retries' pauses of
// 500 ms do not restart it.
TEST_F(HttpDownloaderTest, RetriesStayWithinTheTotalTimeOut)
{
    LoopbackServer server(LoopbackServer::answerFirstBytes(std::string("\x17\x03\x03\x00\x01\x00", 6)));
    Download download(io.executor(), url(server, "/", "https"));
    download.settings->totalTimeout = std::chrono::milliseconds(1200);
    download.downloader->start();
    EXPECT_EQ(download.timeline->finished(), errors::timed_out);
    // Sixteen attempts without the bound; at most three fit in it.
    EXPECT_GE(server.connections(), 1u);
    EXPECT_LE(server.connections(), 3u);
}

} // namespace

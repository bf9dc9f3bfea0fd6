/*
 * Reads HTTP responses from a scripted loopback server, over plain connections and TLS, and checks
 * the error and byte count of the reads. A test opens a stream, which sends the request and reads
 * the header, and then reads the body piece by piece. need_buffer means that the buffer is full
 * and more follows, while eof marks the end of the body and may come together with its last bytes.
 * Some tests capture the log as well, to check who logged what and that credentials are left out.
 */
#include "StreamDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include <gtest/gtest.h>

#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/system/errc.hpp>

#include <random>

namespace {

using namespace lumora::test;
namespace te = lumora::http::transport_error;
using lumora::http::OptionTree;
using lumora::severity_level;
using Script = LoopbackServer::Script;

constexpr std::size_t bufferSize = 4096;

// Covers the full byte range, zeros and line breaks included. The size is also the seed, so equal
// sizes give equal bodies.
std::string randomBody(std::size_t size)
{
    std::mt19937 random(static_cast<unsigned>(size));
    std::string body(size, '\0');
    for (auto& c : body)
        c = static_cast<char>(random() & 0xff);
    return body;
}

// Answers one request with the bytes and keeps the connection open a while.
Script answer(std::string response)
{
    // The response is captured by value because the script runs after this function has returned.
    return [response](LoopbackServer::Peer& peer) {
        peer.readRequest();
        peer.write(response);
        // With the connection still open, the client can find the end of the body only from the
        // framing, not from a close.
        peer.readFor(std::chrono::milliseconds(1500));
    };
}

// Reads with one reused buffer until a result other than need_buffer, and returns the result of
// each read along with the joined bytes.
template <class Stream>
std::pair<std::vector<ReadResult>, std::string> readAll(const boost::shared_ptr<Stream>& stream, std::size_t size)
{
    std::vector<ReadResult> results;
    std::string body;
    std::vector<char> buffer(size);
    // The bound stops a stream that keeps asking for buffers; a body of 1 << 20 bytes needs only
    // about 256 reads of 4096.
    for (int i = 0; i < 10000; ++i) {
        const auto result = readOnce(stream, buffer.data(), buffer.size());
        results.push_back(result);
        // Appended before the error is looked at, since the read that ends with eof can still
        // carry bytes.
        body.append(buffer.data(), static_cast<std::size_t>(result.second));
        if (result.first != te::need_buffer)
            break;
    }
    return {results, body};
}

class ReadCoroTest : public ::testing::Test {
protected:
    boost::shared_ptr<hd::HttpStream> openPlain(LoopbackServer& server, const OptionTree& options = {})
    {
        auto stream = hd::HttpStream::create(io.executor(), options, 11);
        // The open also sends the request and reads the response header, so a returned stream
        // stands at the start of its body.
        EXPECT_FALSE(openStream(stream, "127.0.0.1", server.portText(), "/file"));
        return stream;
    }

    IoThread io;
};

TEST_F(ReadCoroTest, HeaderAndBodyInOneWriteEndInTheFirstRead)
{
    LoopbackServer server(answer(httpResponse(200, "hello body")));
    const auto stream = openPlain(server);
    char buffer[bufferSize];
    const auto [ec, placed] = readOnce(stream, buffer, sizeof buffer);
    // No extra empty read is needed to learn that the body is over.
    EXPECT_EQ(ec, ErrorCode(te::eof));
    EXPECT_EQ(std::string(buffer, placed), "hello body");
    EXPECT_EQ(server.connections(), 1u);
}

struct BodyCase {
    const char* name;
    std::string response;
    // One entry for each read, in order, with its error and byte count.
    std::vector<ReadResult> expected;
    std::string body;
};

TEST_F(ReadCoroTest, BodiesArriveAsTheFramingSays)
{
    const auto big = randomBody(2 * bufferSize + 100);
    const auto exact = randomBody(bufferSize);
    const ErrorCode needBuffer = te::need_buffer;
    const ErrorCode eof = te::eof;
    // The big body has 8292 bytes and so takes reads of 4096, 4096 and 100. A body of exactly 4096
    // ends with eof in the first read, although that read also fills the buffer. For the chunked
    // one only the data counts: 5 + 6 = 11 bytes.
    const BodyCase cases[] = {
        {"longer than the buffer", httpResponse(200, big), {{needBuffer, bufferSize}, {needBuffer, bufferSize}, {eof, 100}},
            big},
        {"length equals the buffer", httpResponse(200, exact), {{eof, bufferSize}}, exact},
        {"204", "HTTP/1.1 204 No Content\r\n\r\n", {{eof, 0}}, ""},
        {"length 0", httpResponse(200, ""), {{eof, 0}}, ""},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
            {{eof, 11}}, "hello world"},
    };
    for (const auto& c : cases) {
        // A script answers a single request, so each case gets its own server and stream.
        LoopbackServer server(answer(c.response));
        const auto stream = openPlain(server);
        const auto [results, body] = readAll(stream, bufferSize);
        EXPECT_EQ(results, c.expected) << c.name;
        EXPECT_EQ(body, c.body) << c.name;
    }
}

TEST_F(ReadCoroTest, CloseDelimitedBodyEndsAtTheClose)
{
    LoopbackServer server([](LoopbackServer::Peer& peer) {
        peer.readRequest();
        // The header gives neither a length nor chunked coding, so only the close below can end
        // the body.
        peer.writeInPieces("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end", 16);
        peer.close();
    });
    const auto stream = openPlain(server);
    const auto [results, body] = readAll(stream, bufferSize);
    // Calling back() on an empty vector is undefined, hence the assertion that stops the test
    // here.
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().first, ErrorCode(te::eof));
    EXPECT_EQ(body, "until the end");
}

TEST_F(ReadCoroTest, ReadsOutsideTheBodyArePostedAndUnlogged)
{
    LoopbackServer server(answer(httpResponse(200, "x")));
    // Never opened, so a read on it must report not_connected.
    auto fresh = hd::HttpStream::create(io.executor(), {}, 1);
    const auto stream = openPlain(server);
    char buffer[16];
    // Takes the whole one-byte body, so the next read on this stream starts behind the end.
    readOnce(stream, buffer, sizeof buffer);

    // Created after the open and the first read, whose log lines would otherwise be counted.
    LogCapture log;
    const auto testThread = std::this_thread::get_id();
    for (const auto& [target, expected] : {std::make_pair(stream, ErrorCode(te::eof)),
             std::make_pair(fresh, ErrorCode(te::not_connected))}) {
        Completion<std::tuple<ErrorCode, std::uint64_t, std::thread::id>> done;
        auto handler = done.handler();
        {
            // The read is started under the stream's mutex, and the scope makes sure that this
            // thread no longer holds it while waiting for the result.
            boost::unique_lock<boost::mutex> lock(target->mutex());
            target->read(lock, target->socket(), boost::asio::buffer(buffer),
                [handler](const ErrorCode& ec, std::uint64_t n) { handler(ec, n, std::this_thread::get_id()); });
        }
        const auto [ec, placed, thread] = done.get();
        EXPECT_EQ(ec, expected);
        EXPECT_EQ(placed, 0u);
        // Posted: it ran on the I/O thread, not inside the call on this one.
        EXPECT_NE(thread, testThread);
    }
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ReadCoroTest, HeaderUpToTheLimitIsRead)
{
    // The limit lies between the two sizes: a header line of 20011 bytes passes and one of 40011
    // does not.
    const std::string large = "X-Large: " + std::string(20000, 'a') + "\r\n";
    const std::string tooLarge = "X-Large: " + std::string(40000, 'a') + "\r\n";
    {
        LoopbackServer server(answer(httpResponse(200, "ok", large)));
        const auto stream = openPlain(server);
        EXPECT_EQ(stream->status(), 200);
    }
    {
        LoopbackServer server(answer(httpResponse(200, "ok", tooLarge)));
        // The helper openPlain expects success, so the failing open is written out here.
        const auto stream = hd::HttpStream::create(io.executor(), {}, 11);
        EXPECT_EQ(openStream(stream, "127.0.0.1", server.portText(), "/"),
            ErrorCode(boost::beast::http::error::header_limit));
    }
}

TEST_F(ReadCoroTest, RequestArrivesAsBuiltAndSecretsStayOutOfTheLog)
{
    LoopbackServer server(answer(httpResponse(200, "", "Set-Cookie: sid=secret-2\r\n")));
    OptionTree options;
    options.put("host", "127.0.0.1");
    options.add("additional.Cookie", "sid=secret-1");
    options.add("additional.Authorization", "Basic c2VjcmV0");
    // Capturing has to start before the open, because that is when the request and response
    // headers are logged.
    LogCapture log;
    const auto stream = openPlain(server, options);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The added headers keep their order and stand between Host and the default Accept lines. On
    // the wire the values are complete; only the log hides them.
    EXPECT_EQ(requests[0],
        "GET /file HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: sid=secret-1\r\nAuthorization: Basic c2VjcmV0\r\n"
        "Accept: */*\r\nAccept-Encoding: gzip, deflate\r\n\r\n");
    // Looks through the records of all loggers, not just those of the header read.
    for (const auto& r : log.records()) {
        EXPECT_EQ(r.message.find("secret-1"), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find("secret-2"), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find("c2VjcmV0"), std::string::npos) << r.message;
    }
    // The leading line break keeps this from matching inside "Set-Cookie: <redacted>", which is
    // counted separately.
    EXPECT_EQ(log.count("\nCookie: <redacted>\r\n"), 1u);
    EXPECT_EQ(log.count("Set-Cookie: <redacted>\r\n"), 1u);
    EXPECT_EQ(log.count("Authorization: <redacted>\r\n"), 1u);
    const auto emitting = log.containing("emitting request:\n");
    ASSERT_EQ(emitting.size(), 1u);
    EXPECT_EQ(emitting[0].className, std::string("ReadHeaders"));
    EXPECT_EQ(emitting[0].tag, hd::tagOf(11));
    EXPECT_EQ(log.count("got response:\nHTTP/1.1 200 X\r\n"), 1u);
}

TEST_F(ReadCoroTest, RefusedRequestsSendNothing)
{
    // The first request has a line break inside a header value, which would start a header line of
    // its own; the second combines method 8 with content.
    std::vector<OptionTree> refused(2);
    refused[0].add("additional.X", "a\r\nInjected: yes");
    refused[1].put("method", "8");
    refused[1].put("content", "body");
    for (const auto& options : refused) {
        // Shared with the script, which writes to it from the server's side, and checked only
        // after the scope has ended the server.
        auto received = std::make_shared<std::string>();
        {
            LoopbackServer server(
                [received](LoopbackServer::Peer& peer) { *received = peer.readFor(std::chrono::milliseconds(1000)); });
            const auto stream = hd::HttpStream::create(io.executor(), options, 11);
            LogCapture log;
            // The connection itself succeeds; the refusal comes when the request is about to be
            // sent.
            EXPECT_EQ(openStream(stream, "127.0.0.1", server.portText(), "/"),
                boost::system::errc::make_error_code(boost::system::errc::invalid_argument));
            // The header read's own line, then the open's.
            const auto finished = log.containing("coro finished with ec = generic:22");
            // Both entries are indexed below, so any other count must stop the test.
            ASSERT_EQ(finished.size(), 2u);
            EXPECT_EQ(finished[0].className, std::string("ReadHeaders"));
            EXPECT_EQ(finished[1].className, std::string("HttpOpen"));
            EXPECT_EQ(log.count("emitting request"), 0u);
            ErrorCode ec;
            // Ends the connection, so the script need not sit out its full second.
            stream->close(ec);
        }
        EXPECT_EQ(*received, "");
    }
}

TEST_F(ReadCoroTest, LargeRandomBodyOverHttp)
{
    const auto body = randomBody(1 << 20);
    LoopbackServer server(answer(httpResponse(200, body)));
    const auto stream = openPlain(server);
    const auto [results, read] = readAll(stream, bufferSize);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().first, ErrorCode(te::eof));
    // Each read before the last must fill its buffer completely. Writing i + 1 on the left avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < results.size(); ++i)
        EXPECT_EQ(results[i], ReadResult(te::need_buffer, bufferSize));
    EXPECT_TRUE(read == body);
}

class TlsReadTest : public ReadCoroTest {
protected:
    TestCa ca;
};

TEST_F(TlsReadTest, LargeRandomBodyOverHttps)
{
    const auto body = randomBody(1 << 20);
    // The certificate names localhost, the host used for the open below.
    LoopbackServer server(answer(httpResponse(200, body)), ca.serverContext({"DNS:localhost", "IP:127.0.0.1"}));
    const auto stream = hd::HttpSStream::create(io.executor(), {}, 12);
    ASSERT_FALSE(openStream(stream, "localhost", server.portText(), "/"));
    const auto [results, read] = readAll(stream, bufferSize);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().first, ErrorCode(te::eof));
    // Only the final read may differ from a full buffer with need_buffer, so their number is one
    // less than the number of reads.
    EXPECT_EQ(std::count(results.begin(), results.end(), ReadResult(te::need_buffer, bufferSize)),
        static_cast<long>(results.size() - 1));
    EXPECT_TRUE(read == body);
}

TEST_F(TlsReadTest, CutWithoutCloseNotifyIsTruncation)
{
    const auto body = randomBody(10000);
    LoopbackServer server(
        [body](LoopbackServer::Peer& peer) {
            peer.readRequest();
            // Header and body together are cut at 5000 bytes, so the client sees less than half of
            // the body.
            peer.write(httpResponse(200, body).substr(0, 5000));
            // Leaves the client time to take the bytes before the connection ends.
            peer.readFor(std::chrono::milliseconds(200));
            // Ends the connection without the closing TLS message, which the client must not
            // mistake for a normal end.
            peer.close(false);
        },
        ca.serverContext({"DNS:localhost", "IP:127.0.0.1"}));
    const auto stream = hd::HttpSStream::create(io.executor(), {}, 12);
    ASSERT_FALSE(openStream(stream, "localhost", server.portText(), "/"));
    LogCapture log;
    // The buffer exceeds the whole response, so it cannot fill up and the read goes on until the
    // cut.
    const auto [results, read] = readAll(stream, 1 << 16);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().first, ErrorCode(boost::asio::ssl::error::stream_truncated));
    // How many bytes arrive is left open, but those that do must be a correct start of the body.
    EXPECT_EQ(body.substr(0, read.size()), read);
    EXPECT_FALSE(read.empty());
    const auto warnings = log.containing("coro finished with ec = asio.ssl.stream:1");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].severity, severity_level::warning);
    EXPECT_EQ(warnings[0].className, std::string("ReadCoro"));
}

TEST_F(TlsReadTest, CertificateForAnotherHostIsRefused)
{
    // Issued by the same kind of test CA as above, so the host name is what makes the difference.
    LoopbackServer server(answer(httpResponse(200, "x")), ca.serverContext({"DNS:otherhost"}));
    const auto stream = hd::HttpSStream::create(io.executor(), {}, 12);
    const auto ec = openStream(stream, "localhost", server.portText(), "/");
    // Only the category is fixed: the failure must come from the TLS library, not from the
    // connection or from HTTP.
    EXPECT_STREQ(ec.category().name(), "asio.ssl") << ec.message();
}

} // namespace

namespace {

// A failed read leaves the parser pointing into its buffer; the next read
// must count only what it placed into its own.
TEST_F(ReadCoroTest, ReadAfterAFailedReadCountsOnlyItsOwnBuffer)
{
    // Promises 100 bytes, sends 10 and then stays silent, so the first read cannot finish by
    // itself.
    LoopbackServer server([](LoopbackServer::Peer& peer) {
        peer.readRequest();
        peer.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
        peer.readFor(std::chrono::milliseconds(3000));
    });
    const auto stream = openPlain(server);
    std::vector<char> first(bufferSize);
    // The read blocks its caller and therefore runs on another thread. The buffer is declared
    // before the future, whose destructor waits for the task, so the buffer outlives the read even
    // if an assertion ends the test.
    auto pending = std::async(std::launch::async, [&] { return readOnce(stream, first.data(), first.size()); });
    // Still waiting after 300 ms proves that the read is pending; the server stays quiet for 3000
    // ms, well beyond that.
    ASSERT_EQ(pending.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // Closes the stream from the I/O thread while the read is in progress.
    boost::asio::post(io.executor(), [stream] {
        ErrorCode ignored;
        stream->close(ignored);
    });
    const auto [firstError, firstPlaced] = pending.get();
    EXPECT_TRUE(firstError.failed());
    // Bytes placed before the failure are still reported with it.
    EXPECT_EQ(std::string(first.data(), static_cast<std::size_t>(firstPlaced)), "0123456789");

    char second[16];
    const auto [secondError, secondPlaced] = readOnce(stream, second, sizeof second);
    EXPECT_TRUE(secondError.failed());
    // Counting from the position left in the first buffer would give a nonsensical number here.
    EXPECT_EQ(secondPlaced, 0u);
}

} // namespace

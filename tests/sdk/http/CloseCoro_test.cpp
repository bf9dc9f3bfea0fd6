/*
 * Tests the closing of plain and TLS HTTP streams: what the handler receives, how long it may take
 * and which log lines it leaves. The tests with a server follow one path: open a stream to a
 * LoopbackServer whose script plays the peer, read the response to its end, and only then create
 * the LogCapture and close, so that lines from opening and reading stay out of the counts. The
 * other two tests need no peer and look at the start of the close alone.
 */
#include "StreamDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora::test;
namespace te = lumora::http::transport_error;
using lumora::severity_level;
using Closed = std::tuple<ErrorCode>;

std::vector<lumora::test::CapturedRecord> debugLines(const LogCapture& log)
{
    std::vector<lumora::test::CapturedRecord> out;
    for (const auto& r : log.records())
        if (r.severity == severity_level::debug)
            out.push_back(r);
    return out;
}

// Reads in pieces of up to 256 bytes: need_buffer means there is more to fetch, and any other
// result ends the loop, of which only end of file passes. It returns void because ASSERT_EQ
// requires that.
template <class Stream>
void readToEnd(const boost::shared_ptr<Stream>& stream)
{
    char buffer[256];
    ReadResult result;
    do
        result = readOnce(stream, buffer, sizeof buffer);
    while (result.first == te::need_buffer);
    ASSERT_EQ(result.first, ErrorCode(te::eof));
}

// Turns the asynchronous close into a blocking call that returns the handler's error code.
template <class Stream>
ErrorCode closeStream(const boost::shared_ptr<Stream>& stream)
{
    Completion<Closed> done;
    stream->close(done.handler());
    return std::get<0>(done.get());
}

class CloseCoroTest : public ::testing::Test {
protected:
    IoThread io;
    TestCa ca;
};

TEST_F(CloseCoroTest, NeverOpenedStreamClosesAtOnceWithSuccessPosted)
{
    const auto stream = hd::HttpSStream::create(io.executor(), {}, 4);
    LogCapture log;
    Completion<std::tuple<ErrorCode, std::thread::id>> done;
    auto handler = done.handler();
    // The wrapper adds the id of the thread the handler runs on, which the error code alone could
    // not tell.
    stream->close([handler](const ErrorCode& ec) { handler(ec, std::this_thread::get_id()); });
    const auto [ec, thread] = done.get();
    EXPECT_FALSE(ec);
    EXPECT_NE(thread, std::this_thread::get_id()); // posted, not called inside close
    const auto records = log.records();
    // One record in all: with nothing open, the close logs its start and no step of a TLS or
    // socket shutdown.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "starting coro");
    EXPECT_EQ(records[0].className, std::string("HttpSClose"));
}

TEST_F(CloseCoroTest, TlsPeerAnsweringCloseNotify)
{
    LoopbackServer server(
        [](LoopbackServer::Peer& peer) {
            peer.readRequest();
            peer.write(httpResponse(200, "body"));
            peer.answerCloseNotify();
        },
        ca.serverContext({"DNS:localhost"}));
    const auto stream = hd::HttpSStream::create(io.executor(), {}, 4);
    ASSERT_FALSE(openStream(stream, "localhost", server.portText(), "/"));
    readToEnd(stream);
    LogCapture log;
    EXPECT_FALSE(closeStream(stream));
    // Reports each line by its text, so a failure says which step of the closing went wrong.
    for (const auto& line : debugLines(log))
        ADD_FAILURE() << "unexpected debug line: " << line.message;
    EXPECT_FALSE(stream->isOpen());
}

TEST_F(CloseCoroTest, PeerResetDuringTlsShutdownSkipsTheSendShutdown)
{
    LoopbackServer server(
        [](LoopbackServer::Peer& peer) {
            peer.readRequest();
            peer.write(httpResponse(200, "body"));
            peer.readFor(std::chrono::milliseconds(1000)); // until the client's close_notify arrives
            // A reset before the client's close_notify could strike outside the TLS shutdown that
            // this test is about.
            peer.reset();
        },
        ca.serverContext({"DNS:localhost"}));
    const auto stream = hd::HttpSStream::create(io.executor(), {}, 4);
    ASSERT_FALSE(openStream(stream, "localhost", server.portText(), "/"));
    readToEnd(stream);
    LogCapture log;
    // The peer's reset doesn't make the close fail: the error goes to the log and the handler
    // still gets success.
    EXPECT_FALSE(closeStream(stream));
    const auto lines = debugLines(log);
    ASSERT_EQ(lines.size(), 1u);
    // 104 is ECONNRESET on Linux. rfind with position 0 tests for a prefix, so the text after the
    // comma is left open.
    EXPECT_EQ(lines[0].message.rfind("ssl::async_shutdown finished with ec = system:104, ", 0), 0u) << lines[0].message;
    EXPECT_EQ(log.count("socket::shutdown.send"), 0u);
}

TEST_F(CloseCoroTest, UnreadBytesAreCountedAndDropped)
{
    // bodyRead holds the extra bytes back until the client has finished with the response, so they
    // stay unread in the socket; extraSent tells the test that they have been written.
    std::promise<void> bodyRead;
    std::promise<void> extraSent;
    LoopbackServer server([&](LoopbackServer::Peer& peer) {
        peer.readRequest();
        peer.write(httpResponse(200, "ok"));
        bodyRead.get_future().wait_for(driverBound);
        peer.write("0123456789");
        extraSent.set_value();
        peer.readFor(std::chrono::milliseconds(2000));
    });
    const auto stream = hd::HttpStream::create(io.executor(), {}, 4);
    ASSERT_FALSE(openStream(stream, "127.0.0.1", server.portText(), "/"));
    readToEnd(stream);
    bodyRead.set_value();
    ASSERT_EQ(extraSent.get_future().wait_for(driverBound), std::future_status::ready);
    // The ten bytes travel over loopback; wait (bounded) until the socket has them.
    for (int i = 0; i < 200 && stream->socket().available() < 10; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    LogCapture log;
    EXPECT_FALSE(closeStream(stream));
    // Exactly the ten digits must be found, since the response was read to its end before they
    // were sent.
    EXPECT_EQ(log.count("socket::read_buffer length = 10"), 1u);
    for (const auto& r : log.records())
        EXPECT_EQ(r.className, std::string("HttpClose"));
}

TEST_F(CloseCoroTest, SilentPeerIsGivenUpAfterTheBound)
{
    LoopbackServer server([](LoopbackServer::Peer& peer) {
        peer.readRequest();
        peer.write(httpResponse(200, "ok"));
        peer.keepOpen();
    });
    const auto stream = hd::HttpStream::create(io.executor(), {}, 4);
    ASSERT_FALSE(openStream(stream, "127.0.0.1", server.portText(), "/"));
    readToEnd(stream);
    LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(closeStream(stream));
    // The lower bound, with 100 ms of slack, shows that the close really waited for the peer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, hd::closeWaitBound - std::chrono::milliseconds(100));
    // 125 is ECANCELED on Linux: the wait on the socket was cancelled, not ended by the peer.
    EXPECT_EQ(log.count("socket::async_wait finished with ec = system:125"), 1u);
    EXPECT_FALSE(stream->isOpen());
}

TEST_F(CloseCoroTest, StreamGoneBeforeTheStartIsBadDescriptor)
{
    auto stream = hd::HttpStream::create(io.executor(), {}, 4);
    boost::shared_ptr<hd::HttpStream> none;
    boost::mutex mutex;
    LogCapture log;
    Completion<Closed> done;
    {
        hd::Lock lock(mutex);
        // Built directly, since calling close needs a live stream while this case is about an
        // empty pointer. The temporary is gone at the end of the statement, yet its result still
        // arrives through done.
        hd::HttpStream::CloseCoro<decltype(done.handler())>(done.handler(), none, lock, stream->socket(), nullptr);
    }
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(te::bad_descriptor));
    EXPECT_EQ(log.count("starting coro"), 1u);
    // Nothing but the start is logged, so no step on the socket was reported after the missing
    // stream was noticed.
    EXPECT_EQ(log.records().size(), 1u);
}

} // namespace

/*
 * Exercises the plain and the TLS stream: the protocol versions and flags that follow from the
 * options, the records logged over a stream's life, and its status, closing and ownership. Streams
 * are created on an I/O thread's executor with an option tree and a number that shows up as the
 * log tag. Tests that need a connection open the stream against a loopback server whose lambda
 * plays the peer. A log capture sees only what happens after it is made, so its place in a test
 * decides which records are counted.
 */
#include "StreamDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <system_error>

namespace {

using namespace lumora::test;
using lumora::http::OptionTree;
using lumora::severity_level;

// A null value leaves the option out altogether, which tests the default and not an empty setting.
OptionTree sslMethod(const char* value)
{
    OptionTree options;
    if (value)
        options.put("ssl.method", value);
    return options;
}

// Expected limits as OpenSSL reports them; a maximum of 0 means that no upper limit is set.
struct TlsRange {
    const char* method;
    long min;
    long max;
};

TEST(HttpSStream, TlsVersionsFollowTheMethodOption)
{
    IoThread io;
    TestCa ca;
    // The method "15" and the unreadable "x" give the same range as an absent option, TLS 1.2 and
    // up. "18" and "16" pin a single version, so minimum and maximum are equal.
    const TlsRange cases[] = {{nullptr, TLS1_2_VERSION, 0}, {"15", TLS1_2_VERSION, 0}, {"x", TLS1_2_VERSION, 0},
        {"18", TLS1_3_VERSION, TLS1_3_VERSION}, {"16", TLS1_2_VERSION, TLS1_2_VERSION}};
    for (const auto& c : cases) {
        const auto stream = hd::HttpSStream::create(io.executor(), sslMethod(c.method), 1);
        SSL_CTX* ctx = stream->sslContext().native_handle();
        EXPECT_EQ(SSL_CTX_get_min_proto_version(ctx), c.min) << (c.method ? c.method : "absent");
        EXPECT_EQ(SSL_CTX_get_max_proto_version(ctx), c.max) << (c.method ? c.method : "absent");
        // The verify mode is a set of flags; masking checks that peer verification is on and
        // leaves the others open.
        EXPECT_EQ(SSL_CTX_get_verify_mode(ctx) & SSL_VERIFY_PEER, SSL_VERIFY_PEER);
        // Each connection copies these when it is made.
        EXPECT_EQ(SSL_get_verify_mode(stream->stream().native_handle()) & SSL_VERIFY_PEER, SSL_VERIFY_PEER);
        EXPECT_NE(SSL_get_mode(stream->stream().native_handle()) & SSL_MODE_AUTO_RETRY, 0);
        EXPECT_NE(SSL_CTX_get_mode(ctx) & SSL_MODE_AUTO_RETRY, 0);
    }
}

TEST(HttpSStream, UnsupportedMethodsThrowContext)
{
    IoThread io;
    for (const char* method : {"1", "24"}) {
        try {
            hd::HttpSStream::create(io.executor(), sslMethod(method), 1);
            // Records the failure without leaving the function, so the next method is still tried.
            ADD_FAILURE() << "no exception for " << method;
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find("context"), std::string::npos) << e.what();
        } catch (const boost::system::system_error& e) {
            EXPECT_NE(std::string(e.what()).find("context"), std::string::npos) << e.what();
        }
    }
}

TEST(HttpStream, NeverOpenedStreamLogsOnlyBirthAndDeath)
{
    IoThread io;
    LogCapture log;
    // The temporary pointer is the only one kept here, so the stream is created and destroyed
    // within this statement.
    hd::HttpStream::create(io.executor(), {}, 42).reset();
    const auto records = log.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "new stream");
    EXPECT_EQ(records[1].message, "destroying closed stream");
    for (const auto& r : records) {
        EXPECT_EQ(r.className, std::string("HttpStream"));
        EXPECT_EQ(r.tag, hd::tagOf(42));
        EXPECT_EQ(r.channel, std::string("http"));
    }
}

TEST(HttpStream, SynchronousCloseOfANeverOpenedStream)
{
    IoThread io;
    const auto stream = hd::HttpStream::create(io.executor(), {}, 7);
    // Made after the stream, so the "new stream" record is not among those counted below.
    LogCapture log;
    // Starts out as an error to prove that close clears it.
    ErrorCode ec = lumora::http::transport_error::timed_out;
    stream->close(ec);
    EXPECT_FALSE(ec);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 2u);
    // The socket was never opened, so both steps fail with a bad descriptor. Those failures are
    // logged at debug level and kept out of the caller's error code.
    EXPECT_EQ(records[0].message, "socket::cancel finished with ec = system:9, Bad file descriptor");
    EXPECT_EQ(records[1].message, "socket::shutdown finished with ec = system:9, Bad file descriptor");
    for (const auto& r : records)
        EXPECT_EQ(r.severity, severity_level::debug);
}

TEST(HttpStream, StatusAndResponseFollowTheHeader)
{
    IoThread io;
    // 299 is not a registered status, and status gives 0 for it; the registered 404 comes through
    // unchanged.
    const std::pair<const char*, int> cases[] = {{"HTTP/1.1 299 X\r\nContent-Length: 0\r\n\r\n", 0},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", 404}};
    for (const auto& [response, status] : cases) {
        LoopbackServer server([response = std::string(response)](LoopbackServer::Peer& peer) {
            peer.readRequest();
            peer.write(response);
            // Holds the connection for a while, so the stream is still open when the test looks at
            // it and closes it.
            peer.readFor(std::chrono::milliseconds(200));
        });
        const auto stream = hd::HttpStream::create(io.executor(), {}, 1);
        // Until a header has arrived, status gives 501 although the response itself still holds 0.
        EXPECT_EQ(stream->status(), 501);
        EXPECT_EQ(stream->response().result_int(), 0u);
        EXPECT_EQ(stream->version(), 0u);
        ASSERT_FALSE(openStream(stream, "127.0.0.1", server.portText(), "/"));
        EXPECT_EQ(stream->status(), status);
        // Beast writes the version as major times ten plus minor, so 11 is HTTP/1.1.
        EXPECT_EQ(stream->version(), 11u);
        EXPECT_EQ(stream->response()[boost::beast::http::field::content_length], "0");
        EXPECT_TRUE(stream->isOpen());
        ErrorCode ec;
        stream->close(ec);
        EXPECT_FALSE(ec);
        EXPECT_FALSE(stream->isOpen());
    }
}

TEST(HttpStream, DestroyingAnOpenStreamClosesItsSocket)
{
    IoThread io;
    LoopbackServer server([](LoopbackServer::Peer& peer) {
        peer.readRequest();
        peer.write(httpResponse(200, "abc"));
        peer.readFor(std::chrono::milliseconds(500));
    });
    auto stream = hd::HttpStream::create(io.executor(), {}, 3);
    ASSERT_FALSE(openStream(stream, "127.0.0.1", server.portText(), "/"));
    // The finished open lets go of its reference on the I/O thread; wait (bounded) for it.
    for (int i = 0; i < 500 && stream.use_count() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // With another reference left, the reset below would not destroy the stream and the expected
    // record would be missing.
    ASSERT_EQ(stream.use_count(), 1);
    LogCapture log;
    stream.reset();
    EXPECT_EQ(log.count("destroying active stream"), 1u);
    // Unlike close, destruction logs no cancel or shutdown step.
    EXPECT_EQ(log.count("socket::"), 0u);
}

TEST(HttpStream, LockSelfGivesTheStreamWhileItLives)
{
    IoThread io;
    auto stream = hd::HttpStream::create(io.executor(), {}, 1);
    EXPECT_EQ(stream->lockSelf(), stream);
    const boost::weak_ptr<hd::HttpBase> weak = stream->lockSelf();
    stream.reset();
    // The weak pointer came from a temporary strong one. That it expires shows that the stream
    // holds no lasting reference to itself.
    EXPECT_TRUE(weak.expired());
}

} // namespace

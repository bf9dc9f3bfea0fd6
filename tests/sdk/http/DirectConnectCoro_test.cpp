/*
 * Drives the coroutine that resolves a host name and connects a stream's socket, and checks its
 * log lines, its result code and when and where its handler runs. The network work happens on the
 * thread of an IoThread, while the test thread starts an operation and then blocks in
 * Completion::get before it judges the outcome. Some tests start through connectDirect; others
 * construct the coroutine themselves under a held lock, to decide how long its owner lives. Where
 * a log is checked, the capture has to exist before the start, because the first lines are written
 * then.
 */
#include "StreamDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>

namespace {

using namespace lumora::test;
namespace te = lumora::http::transport_error;
using lumora::severity_level;
using Connected = std::tuple<ErrorCode>;

std::vector<std::string> messages(const LogCapture& log)
{
    std::vector<std::string> out;
    for (const auto& r : log.records())
        out.push_back(r.message);
    return out;
}

// Blocks the I/O thread until released, so that completions queue up.
class IoBlocker {
public:
    explicit IoBlocker(IoThread& io)
    {
        boost::asio::post(io.executor(), [this] { release_.get_future().wait(); });
    }
    ~IoBlocker() { release(); }
    void release()
    {
        // A promise throws when it is set twice, so the exchange lets one call through; an
        // explicit release() followed by the destructor is then harmless.
        if (!released_.exchange(true))
            release_.set_value();
    }

private:
    std::promise<void> release_;
    std::atomic<bool> released_{false};
};

TEST(DirectConnectCoro, ConnectsToLocalhostWithNagleOff)
{
    IoThread io;
    LoopbackServer server([](LoopbackServer::Peer& peer) { peer.readFor(std::chrono::milliseconds(300)); });
    const auto stream = hd::HttpStream::create(io.executor(), {}, 5);
    // Made after the stream, so the three lines counted below are those of the connect alone.
    LogCapture log;
    Completion<Connected> done;
    connectDirect(stream, "localhost", server.portText(), done.handler());
    EXPECT_FALSE(std::get<0>(done.get()));

    boost::asio::ip::tcp::no_delay noDelay;
    stream->socket().get_option(noDelay);
    EXPECT_TRUE(noDelay.value());
    int raw = 0;
    socklen_t size = sizeof raw;
    // Asks the kernel directly, as a second opinion to the Asio wrapper above.
    getsockopt(stream->socket().native_handle(), IPPROTO_TCP, TCP_NODELAY, &raw, &size);
    EXPECT_EQ(raw, 1);

    const auto lines = messages(log);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "starting coro");
    EXPECT_EQ(lines[1], "starting async_resolve, host = localhost, service = " + server.portText());
    // How many endpoints localhost has depends on the machine, so only the start and the last ten
    // characters of this line are compared.
    EXPECT_EQ(lines[2].rfind("starting async_connect, on ", 0), 0u);
    EXPECT_EQ(lines[2].substr(lines[2].size() - 10), " endpoints");
    for (const auto& r : log.records()) {
        EXPECT_EQ(r.className, std::string("DirectConnect"));
        EXPECT_EQ(r.tag, hd::tagOf(5));
        EXPECT_EQ(r.severity, severity_level::trace);
    }
    EXPECT_EQ(log.count("calling wrong overload "), 0u);
}

TEST(DirectConnectCoro, BracketedIpv6LiteralIsResolvedWithoutBrackets)
{
    // URLs put an IPv6 address in brackets, but a resolver does not accept them. Text without
    // brackets passes through unchanged.
    EXPECT_EQ(hd::connect::unbracketed("[::1]"), "::1");
    EXPECT_EQ(hd::connect::unbracketed("::1"), "::1");
    EXPECT_EQ(hd::connect::unbracketed("localhost"), "localhost");
}

TEST(DirectConnectCoro, UnknownHostEndsWithTheResolverError)
{
    IoThread io;
    const auto stream = hd::HttpStream::create(io.executor(), {}, 5);
    LogCapture log;
    Completion<Connected> done;
    // The top-level domain "invalid" is reserved and has no hosts, so this lookup cannot succeed.
    connectDirect(stream, "nonexistent.invalid", "80", done.handler());
    const auto ec = std::get<0>(done.get());
    // The category is compared and not the value: host not found and a temporary failure both
    // belong to it, and the network decides which one comes.
    EXPECT_STREQ(ec.category().name(), "asio.netdb");
    const auto finished = log.containing("coro finished with ec = ");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].severity, severity_level::warning);
    EXPECT_NE(finished[0].message.find("host = nonexistent.invalid, service = 80"), std::string::npos);
    EXPECT_EQ(log.count("starting async_connect"), 0u);
}

TEST(DirectConnectCoro, OwnerGoneBeforeTheStartIsPostedBadDescriptor)
{
    IoThread io;
    // Temporaries alone hold the stream, so it dies at the end of this statement and the weak
    // pointer has expired before the coroutine starts.
    boost::weak_ptr<hd::HttpBase> gone = hd::HttpStream::create(io.executor(), {}, 5)->lockSelf();
    ASSERT_TRUE(gone.expired());
    hd::Socket socket(hd::StandardExecutor(io.executor()));
    hd::Resolver resolver(hd::StandardExecutor(io.executor()));
    boost::mutex mutex;
    LogCapture log;
    Completion<std::tuple<ErrorCode, std::thread::id>> done;
    // The thread id is taken when the handler runs, which lets the test tell a posted call from a
    // direct one.
    auto handler = [h = done.handler()](const ErrorCode& ec) { h(ec, std::this_thread::get_id()); };
    {
        hd::Lock lock(mutex);
        // The constructor does the whole start. It takes the held lock by reference and has
        // released it by the time it returns.
        hd::connect::DirectConnectCoro<decltype(handler)>(
            std::move(handler), gone, lock, socket, resolver, "localhost", "80", hd::tagOf(9));
        EXPECT_FALSE(lock.owns_lock());
    }
    const auto [ec, thread] = done.get();
    EXPECT_EQ(ec, ErrorCode(te::bad_descriptor));
    EXPECT_NE(thread, std::this_thread::get_id()); // posted, not run inside the constructor
    EXPECT_EQ(log.count("bad owner, host = localhost, service = 80"), 1u);
    EXPECT_EQ(log.count("coro finished"), 0u);
}

TEST(DirectConnectCoro, OwnerDroppedWhileResolvingEndsWithBadDescriptor)
{
    IoThread io;
    auto stream = hd::HttpStream::create(io.executor(), {}, 5);
    LogCapture log;
    Completion<Connected> done;
    {
        IoBlocker blocker(io);
        hd::Lock lock(stream->mutex());
        auto& resolver = stream->startOpening(lock, stream->socket().get_executor());
        hd::connect::DirectConnectCoro<decltype(done.handler())>(
            done.handler(), stream, lock, stream->socket(), resolver, "127.0.0.1", "80", stream->tag());
        // A numeric lookup finishes at once on the resolver's own thread; its
        // completion waits behind the blocker.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The finished lookup is still queued here. At the end of the block the blocker lets it
        // run, and it finds its owner gone.
        stream.reset();
    }
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(te::bad_descriptor));
    // A bad descriptor is errno 9 on Linux; the log writes it as category and value.
    EXPECT_EQ(log.count("coro finished with ec = system:9"), 1u);
    EXPECT_EQ(log.count("starting async_connect"), 0u);
}

TEST(DirectConnectCoro, CloseFromAnotherThreadAbortsAPendingConnect)
{
    IoThread io;
    // A listener whose accept queue is full leaves further connects pending.
    boost::asio::io_context local;
    boost::asio::ip::tcp::acceptor listener(local, {boost::asio::ip::make_address("127.0.0.1"), 0});
    // Linux still queues a connection or so with a backlog of 0, hence several fillers. Nothing
    // accepts them, and the vector keeps them open.
    listener.listen(0);
    std::vector<boost::asio::ip::tcp::socket> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.emplace_back(local);
        fillers.back().open(boost::asio::ip::tcp::v4());
        // A blocking connect would itself hang here once the queue is full.
        fillers.back().non_blocking(true);
        const auto endpoint = listener.local_endpoint();
        ::connect(fillers.back().native_handle(), endpoint.data(), static_cast<socklen_t>(endpoint.size()));
    }
    const auto stream = hd::HttpStream::create(io.executor(), {}, 5);
    Completion<Connected> done;
    connectDirect(stream, "127.0.0.1", std::to_string(listener.local_endpoint().port()), done.handler());
    // Waits up to 500 times 10 ms, or 5 s, for the socket to open, since a close before that would
    // not meet a pending connect.
    for (int i = 0; i < 500 && !stream->isOpen(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(stream->isOpen());
    ASSERT_FALSE(done.ready(std::chrono::milliseconds(100))) << "the connect did not stay pending";
    ErrorCode ec;
    stream->close(ec);
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(te::operation_aborted));
}

TEST(DirectConnectCoro, HandlerMayUseTheStreamAtOnce)
{
    IoThread io;
    LoopbackServer server([](LoopbackServer::Peer& peer) { peer.readFor(std::chrono::milliseconds(300)); });
    const auto stream = hd::HttpStream::create(io.executor(), {}, 5);
    Completion<std::tuple<bool>> done;
    auto handler = done.handler();
    // The stream is questioned inside the handler, not after get(), so it has to be usable by the
    // time the handler starts.
    connectDirect(stream, "127.0.0.1", server.portText(), [stream, handler](const ErrorCode&) { handler(stream->isOpen()); });
    EXPECT_TRUE(std::get<0>(done.get()));
}

TEST(DirectConnectCoro, WrongOverloadIsLoggedAndChangesNothing)
{
    IoThread io;
    hd::Socket socket(hd::StandardExecutor(io.executor()));
    hd::Resolver resolver(hd::StandardExecutor(io.executor()));
    boost::weak_ptr<hd::HttpBase> gone;
    boost::mutex mutex;
    LogCapture log;
    Completion<Connected> done;
    hd::Lock lock(mutex);
    using Coro = hd::connect::DirectConnectCoro<decltype(done.handler())>;
    // The owner is empty from the start, so no lookup of "h" is needed; the object is kept to call
    // its overloads directly.
    Coro coro(done.handler(), gone, lock, socket, resolver, "h", "s", nullptr);
    coro.setEndpoints();
    // The logged type is unsigned long because that is what std::size_t is on 64-bit Linux.
    coro.setEndpoints(std::size_t(3));
    EXPECT_EQ(log.count("calling wrong overload DirectConnectCoro::setEndpoints(void)"), 1u);
    EXPECT_EQ(log.count("calling wrong overload DirectConnectCoro::setEndpoints(unsigned long)"), 1u);
    // Waits for the posted handler while the objects it may use still exist, and shows that the
    // stray calls did not swallow the completion.
    done.get();
}

} // namespace

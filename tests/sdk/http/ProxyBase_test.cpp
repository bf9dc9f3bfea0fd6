/*
 * Tests the step in which a proxy coroutine connects to its proxy, using a minimal coroutine that
 * does nothing else. Its constructor starts the work under the stream's lock, the connection
 * resumes it through the call operator, and it then completes with the error and the stored user
 * name. One test reaches a listening server and inspects the log, the other aims at a closed port.
 */
#include "StreamDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"

#include "lumora/http/detail/connect/ProxyBase.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora::test;
namespace conn = lumora::http::detail::connect;

// The least a proxy coroutine does: reach its proxy, then finish with the
// user name it was given.
template <class Handler>
class ReachProxyCoro : public boost::beast::stable_async_base<Handler, hd::Socket::executor_type>,
                       public boost::asio::coroutine,
                       public conn::ProxyBase {
    using Base = boost::beast::stable_async_base<Handler, hd::Socket::executor_type>;

public:
    ReachProxyCoro(Handler&& handler, const boost::weak_ptr<hd::HttpBase>& owner, hd::Lock& lock, hd::Socket& socket,
        hd::Resolver& resolver, std::string proxyHost, std::string proxyPort, const void* tag)
        : Base(std::move(handler), socket.get_executor())
        , ProxyBase(static_cast<Base&>(*this), owner, lock.mutex(), socket, resolver, std::move(proxyHost),
              std::move(proxyPort), "proxy-user", tag)
    {
        // The first step moves this object into the pending operation, so nothing may use its
        // members after this call.
        run(lock, {});
    }
    ReachProxyCoro(ReachProxyCoro&&) = default;

    void operator()(ErrorCode ec)
    {
        // A resumed step runs without the caller's lock and has to take the mutex again.
        hd::Lock lock(*mutex_);
        run(lock, ec);
    }

private:
    void run(hd::Lock& lock, ErrorCode ec)
    {
        BOOST_ASIO_CORO_REENTER(*this)
        {
            // The resume point is stored before the call is made, so the moved copy continues
            // behind this line.
            BOOST_ASIO_CORO_YIELD connectToProxy(lock, std::move(*this));
        }
        // After the yield, control leaves the block with the coroutine unfinished; only the
        // resumed copy gets past this check.
        if (!is_complete())
            return;
        // The handler must run unlocked, or it would block when it takes the stream's mutex
        // itself.
        hd::unlockIfHeld(lock);
        const std::string user = data_->user; // the data goes before the handler runs
        this->complete_now(ec, user);
    }
};

TEST(ProxyBase, ReachesTheProxyThroughADirectConnectionWithTheSameTag)
{
    IoThread io;
    LoopbackServer proxy([](LoopbackServer::Peer& peer) { peer.readFor(std::chrono::milliseconds(300)); });
    const auto stream = hd::HttpStream::create(io.executor(), {}, 77);
    LogCapture log;
    Completion<std::tuple<ErrorCode, std::string>> done;
    {
        hd::Lock lock(stream->mutex());
        auto& resolver = stream->startOpening(lock, stream->socket().get_executor());
        ReachProxyCoro<decltype(done.handler())>(
            done.handler(), stream, lock, stream->socket(), resolver, "127.0.0.1", proxy.portText(), stream->tag());
        // The start has given the lock back by the time the constructor returns.
        EXPECT_FALSE(lock.owns_lock());
    }
    const auto [ec, user] = done.get();
    EXPECT_FALSE(ec);
    EXPECT_EQ(user, "proxy-user");
    EXPECT_TRUE(stream->isOpen());
    EXPECT_EQ(log.count("starting async_resolve, host = 127.0.0.1, service = " + proxy.portText()), 1u);
    // The connecting step logs under its own class name but with the tag of the stream it works
    // for.
    for (const auto& r : log.records()) {
        EXPECT_EQ(r.className, std::string("DirectConnect"));
        EXPECT_EQ(r.tag, hd::tagOf(77));
    }
    EXPECT_EQ(log.count("calling wrong overload "), 0u);
}

TEST(ProxyBase, AnUnreachableProxyEndsTheProxyCoroutineWithTheConnectError)
{
    IoThread io;
    unsigned short closedPort = 0;
    {
        boost::asio::io_context local;
        // Port 0 lets the system pick a free port. The acceptor closes at the end of the scope, so
        // nothing listens there and the connect is refused.
        boost::asio::ip::tcp::acceptor probe(local, {boost::asio::ip::make_address("127.0.0.1"), 0});
        closedPort = probe.local_endpoint().port();
    }
    const auto stream = hd::HttpStream::create(io.executor(), {}, 78);
    Completion<std::tuple<ErrorCode, std::string>> done;
    {
        hd::Lock lock(stream->mutex());
        auto& resolver = stream->startOpening(lock, stream->socket().get_executor());
        ReachProxyCoro<decltype(done.handler())>(done.handler(), stream, lock, stream->socket(), resolver,
            "127.0.0.1", std::to_string(closedPort), nullptr);
    }
    EXPECT_EQ(std::get<0>(done.get()), ErrorCode(boost::asio::error::connection_refused));
}

} // namespace

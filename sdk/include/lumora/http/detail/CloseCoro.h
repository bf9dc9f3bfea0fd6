#pragma once

#include "lumora/http/TransportErrors.h"
#include "lumora/http/detail/Transport.h"

#include <boost/asio/coroutine.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/weak_ptr.hpp>

#include <chrono>
#include <utility>

namespace lumora::http::detail {

// Longest the orderly close waits for the peer (TLS shutdown and readiness)
// before it closes the socket itself.
inline constexpr std::chrono::seconds closeWaitBound{3};

// The orderly close of a stream: TLS shutdown (TLS streams), send shutdown,
// a bounded wait for the peer, receive shutdown, close. Failures of the steps
// are logged at debug; only the close decides the result. Holds the stream
// weakly.
template <class Handler, class Stream>
class CloseCoro : public boost::beast::stable_async_base<Handler, Socket::executor_type>,
                  public boost::asio::coroutine {
    using Base = boost::beast::stable_async_base<Handler, Socket::executor_type>;
    using Connection = typename Stream::Connection;

public:
    CloseCoro(Handler&& handler, const boost::shared_ptr<Stream>& owner, Lock& lock, Connection& connection,
        const void* tag)
        : Base(std::move(handler), connection.get_executor())
        , owner_(owner)
        , connection_(connection)
        , timer_(boost::beast::allocate_stable<boost::asio::steady_timer>(*this, connection.get_executor()))
        , logger_(makeCoroLogger(Stream::closeClassName, tag, owner.get()))
    {
        logger_.trace("starting coro");
        auto self = owner;
        if (!self) {
            unlockIfHeld(lock);
            BOOST_ASIO_CORO_REENTER(*this) {}
            this->complete(false, boost::system::error_code(transport_error::bad_descriptor));
            return;
        }
        run(self, lock, {}, false);
    }

    CloseCoro(CloseCoro&&) = default;

    void operator()(boost::system::error_code ec, std::size_t = 0)
    {
        auto owner = owner_.lock();
        Lock lock;
        if (owner)
            lock = Lock(owner->mutex());
        else if (!ec)
            ec = transport_error::bad_descriptor;
        run(owner, lock, ec, true);
    }

private:
    Socket& socket() { return boost::beast::get_lowest_layer(connection_); }

    // The peer gets a bounded time; then the socket is closed under it and
    // the pending step ends with operation_aborted.
    void armTimer()
    {
        if (timerArmed_)
            return;
        timerArmed_ = true;
        timer_.expires_after(closeWaitBound);
        timer_.async_wait([weak = owner_](const boost::system::error_code& ec) {
            if (ec == transport_error::operation_aborted)
                return;
            if (const auto owner = weak.lock()) {
                Lock lock(owner->mutex());
                boost::system::error_code ignored;
                owner->closeSocket(lock, ignored);
            }
        });
    }

    void debugIfFailed(const char* what, const boost::system::error_code& ec)
    {
        if (ec)
            logger_.debug(finishedText(what, ec));
    }

    void run(boost::shared_ptr<Stream>& owner, Lock& lock, boost::system::error_code ec, bool continuation)
    {
        boost::system::error_code stepEc;
        BOOST_ASIO_CORO_REENTER(*this)
        {
            owner->cancelResolver(lock);
            if (!socket().is_open())
                break;
            if (Stream::tls && owner->transparent()) {
                armTimer();
                BOOST_ASIO_CORO_YIELD Stream::asyncShutdownTls(connection_, std::move(*this));
                if (!owner)
                    break;
                if (ec == boost::asio::ssl::error::stream_truncated)
                    ec = {};
                debugIfFailed("ssl::async_shutdown", ec);
                peerReset_ = ec == transport_error::connection_reset;
            }
            if (!peerReset_) {
                socket().shutdown(Socket::shutdown_send, stepEc);
                debugIfFailed("socket::shutdown.send", stepEc);
                armTimer();
                BOOST_ASIO_CORO_YIELD socket().async_wait(Socket::wait_read, std::move(*this));
                if (!owner)
                    break;
                if (ec) {
                    debugIfFailed("socket::async_wait", ec);
                } else {
                    if (const auto waiting = socket().available(stepEc); waiting > 0) {
                        logger_.debug("socket::read_buffer length = ", waiting);
                        socket().cancel(stepEc);
                        debugIfFailed("socket::cancel", stepEc);
                    }
                    socket().shutdown(Socket::shutdown_receive, stepEc);
                    // Linux refuses it once the peer has closed too; nothing is left to shut.
                    if (stepEc != transport_error::not_connected)
                        debugIfFailed("socket::shutdown.receive", stepEc);
                }
            }
            socket().close(ec);
        }
        if (!is_complete()) {
            unlockIfHeld(lock); // suspended: *this has moved into the pending step
            return;
        }
        unlockIfHeld(lock);
        if (ec)
            logger_.warning(finishedText("coro", ec));
        this->complete(continuation, ec);
    }

    boost::weak_ptr<Stream> owner_;
    Connection& connection_;
    boost::asio::steady_timer& timer_;
    CoroLogger logger_;
    bool timerArmed_ = false;
    bool peerReset_ = false;
};

} // namespace lumora::http::detail

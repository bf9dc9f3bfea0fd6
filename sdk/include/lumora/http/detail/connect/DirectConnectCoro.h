/*
 * Resolves a name and connects a socket in two asynchronous steps, moving itself into each as the
 * completion handler. The constructor runs the first part under the caller's lock; each resume
 * pins the stream, takes the mutex again and continues in run. The endpoints from the first step
 * are stored in the coroutine for the second. Success and failure end in the same place, where the
 * lock is dropped before the handler is called.
 */
#pragma once

#include "lumora/http/TransportErrors.h"
#include "lumora/http/detail/HttpBase.h"
#include "lumora/http/detail/Transport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/coroutine.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/weak_ptr.hpp>

#include <string>
#include <utility>

namespace lumora::http::detail::connect {

// "[::1]" names the address "::1"; the resolver takes it without brackets.
std::string unbracketed(const std::string& host);

// Resolves host and service and connects the socket to the first endpoint
// that accepts, with Nagle's algorithm off. Holds the stream weakly.
template <class Handler>
class DirectConnectCoro : public boost::beast::async_base<Handler, Socket::executor_type>,
                          public boost::asio::coroutine {
    using Base = boost::beast::async_base<Handler, Socket::executor_type>;

public:
    DirectConnectCoro(Handler&& handler, const boost::weak_ptr<HttpBase>& owner, Lock& lock, Socket& socket,
        Resolver& resolver, std::string host, std::string service, const void* tag = nullptr)
        : Base(std::move(handler), socket.get_executor())
        , owner_(owner)
        , mutex_(lock.mutex())
        , socket_(socket)
        , resolver_(resolver)
        , host_(std::move(host))
        , service_(std::move(service))
        , logger_(makeCoroLogger("DirectConnect", tag, owner.lock().get()))
    {
        logger_.trace("starting coro");
        // Keeps the stream, and with it the mutex and the socket, alive while the first part runs.
        const auto self = owner_.lock();
        if (!self) {
            logger_.warning(formatSafe("bad owner, host = %1%, service = %2%", host_, service_));
            unlockIfHeld(lock);
            BOOST_ASIO_CORO_REENTER(*this) {}
            this->complete(false, boost::system::error_code(transport_error::bad_descriptor));
            return;
        }
        run(lock, {});
    }

    DirectConnectCoro(DirectConnectCoro&&) = default;

    // Variadic because the two steps resume it with different extra arguments: the resolver's
    // results, then the connected endpoint.
    template <class... Args>
    void operator()(boost::system::error_code ec, Args&&... args)
    {
        const auto owner = owner_.lock();
        Lock lock;
        if (owner) {
            if (!mutex_)
                boost::throw_exception(boost::lock_error(
                    static_cast<int>(boost::system::errc::operation_not_permitted), "boost unique_lock has no mutex"));
            // mutex_ is a raw pointer taken from the constructor's lock. In an open it points into
            // the stream, so it is used only while owner pins that stream.
            lock = Lock(*mutex_);
        } else if (!ec) {
            ec = transport_error::bad_descriptor;
        }
        run(lock, ec, std::forward<Args>(args)...);
    }

    void setEndpoints(const Resolver::results_type& endpoints) { endpoints_ = endpoints; }
    // Lets run compile for argument lists without resolver results: none on the first pass, an
    // endpoint after the connect. Those passes do not reach the setEndpoints call, so a logged
    // line here means a resume with the wrong arguments.
    template <class... Args>
    void setEndpoints(const Args&... args)
    {
        logWrongOverload(logger_, "DirectConnectCoro::setEndpoints", args...);
    }

private:
    template <class... Args>
    void run(Lock& lock, boost::system::error_code ec, Args&&... args)
    {
        BOOST_ASIO_CORO_REENTER(*this)
        {
            logger_.trace(formatSafe("starting async_resolve, host = %1%, service = %2%", host_, service_));
            BOOST_ASIO_CORO_YIELD resolver_.async_resolve(unbracketed(host_), service_, std::move(*this));
            if (ec)
                break;
            setEndpoints(args...);
            logger_.trace(formatSafe("starting async_connect, on %1% endpoints", endpoints_.size()));
            // Endpoints are tried in turn: if the first of two refuses and the second accepts, ec
            // is clear. When none accepts, ec holds the last failure.
            BOOST_ASIO_CORO_YIELD startConnect();
            if (ec)
                break;
            // Needs the socket that the connect has opened. A failure to set the option lands in
            // ec and fails the whole step.
            socket_.set_option(boost::asio::ip::tcp::no_delay(true), ec);
        }
        if (!is_complete()) {
            unlockIfHeld(lock); // suspended: *this has moved into the pending step
            return;
        }
        // Has to come before the handler: in an open that is OpenCoro, whose call operator locks
        // this same non-recursive mutex.
        unlockIfHeld(lock);
        if (ec)
            logger_.warning(formatSafe("coro finished with ec = %1%, %2%, host = %3%, service = %4%",
                errorCodeText(ec), ec.message(), host_, service_));
        // The direct call cannot happen inside the constructor, because the first pass always
        // suspends at the resolve.
        this->complete_now(ec);
    }

    void startConnect()
    {
        const auto endpoints = endpoints_; // the operation copies it while *this moves
        boost::asio::async_connect(socket_, endpoints, std::move(*this));
    }

    boost::weak_ptr<HttpBase> owner_;
    boost::mutex* mutex_;
    Socket& socket_;
    Resolver& resolver_;
    std::string host_;
    std::string service_;
    Resolver::results_type endpoints_;
    CoroLogger logger_;
};

} // namespace lumora::http::detail::connect

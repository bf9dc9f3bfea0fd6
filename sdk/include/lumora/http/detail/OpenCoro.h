/*
 * Drives one open as a coroutine that moves itself into each asynchronous step as that step's
 * completion handler. Construction starts it under the caller's lock; afterwards each finished
 * step invokes the call operator, which locks the stream again and resumes run where it left off.
 * Errors leave the body early and meet the successful path in one completion part, which unlocks,
 * logs a failure and calls the handler.
 */
#pragma once

#include "lumora/FormatSafe.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/TransportErrors.h"
#include "lumora/http/detail/HttpBase.h"
#include "lumora/http/detail/Transport.h"
#include "lumora/http/detail/connect/DirectConnectCoro.h"

#include <boost/asio/coroutine.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/weak_ptr.hpp>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <string>
#include <utility>

namespace lumora::http::detail {

// Opens a stream: connects (directly or through the configured proxy), for
// TLS checks the host name, sets the server name and shakes hands, then
// writes the request and reads the response header. Holds the stream weakly.
template <class Handler, class Stream>
class OpenCoro : public boost::beast::stable_async_base<Handler, Socket::executor_type>,
                 public boost::asio::coroutine {
    using Base = boost::beast::stable_async_base<Handler, Socket::executor_type>;
    using Connection = typename Stream::Connection;

public:
    // Kept in stable storage outside the coroutine, since the connection step takes these strings
    // by reference while the coroutine itself moves into that step.
    struct Data {
        std::string host;
        std::string service;
        std::string target;
    };

    // Starts the work at once, so the caller can drop the temporary: on return the coroutine has
    // moved into the connection step or posted a refusal, and lock is released.
    OpenCoro(Handler&& handler, const boost::shared_ptr<Stream>& owner, Lock& lock, Connection& connection,
        std::string host, std::string service, std::string target, const void* tag)
        : Base(std::move(handler), connection.get_executor())
        , owner_(owner)
        , connection_(connection)
        , data_(boost::beast::allocate_stable<Data>(*this, Data{std::move(host), std::move(service), std::move(target)}))
        , logger_(makeCoroLogger(Stream::openClassName, tag, owner.get()))
    {
        logger_.trace("starting coro");
        if (owner && !socket().is_open()) {
            auto self = owner;
            run(self, lock, {});
            return;
        }
        const boost::system::error_code ec = owner ? boost::system::error_code(transport_error::already_open)
                                                   : boost::system::error_code(transport_error::bad_descriptor);
        logger_.warning(formatSafe("bad owner or stream was already opened, host = %1%, service = %2%, target = %3%",
            data_.host, data_.service, RedactTarget(data_.target)));
        unlockIfHeld(lock);
        // An empty reenter body marks the coroutine complete. Passing false to complete posts the
        // handler, so it does not run inside the open call.
        BOOST_ASIO_CORO_REENTER(*this) {}
        this->complete(false, ec);
    }

    OpenCoro(OpenCoro&&) = default;

    void operator()(boost::system::error_code ec, std::size_t = 0)
    {
        // Declared before lock, so that the mutex is released before this reference, perhaps the
        // last one, goes.
        auto owner = owner_.lock();
        Lock lock;
        if (owner)
            lock = Lock(owner->mutex());
        else if (!ec)
            ec = transport_error::bad_descriptor;
        // A null owner arrives here only with ec set, and run tests ec before it uses owner again.
        run(owner, lock, ec);
    }

private:
    Socket& socket() { return boost::beast::get_lowest_layer(connection_); }

    // A transparent stream asks for the target, an opaque one for the whole URL.
    void startReadHeaders(boost::shared_ptr<Stream>& owner, Lock& lock)
    {
        auto url = owner->transparent() ? data_.target
                                        : owner->options().template get<std::string>("original_url", "/");
        logger_.trace(formatSafe("reading headers, url = %1%", RedactTarget(url)));
        HttpBase::ReadHeadersCoro<OpenCoro, Connection>(
            std::move(*this), connection_, owner->lockSelf(), lock, std::move(url), owner->tag());
    }

    // The host-name check and the server name; a bracketed IPv6 literal is
    // checked as the bare address. A name that does not match is recorded as
    // OpenSSL's own verify result, so the log can tell it from the others.
    boost::system::error_code prepareTls()
    {
        boost::system::error_code ec;
        if constexpr (Stream::tls) {
            const auto name = connect::unbracketed(data_.host);
            connection_.set_verify_callback(
                [check = boost::asio::ssl::host_name_verification(name)](
                    bool preverified, boost::asio::ssl::verify_context& context) mutable {
                    const bool ok = check(preverified, context);
                    // When preverified is false the check just passes that on, and OpenSSL's own
                    // error stays in place. An expired certificate is thus logged as expired, not
                    // as a name mismatch.
                    if (preverified && !ok)
                        X509_STORE_CTX_set_error(context.native_handle(), X509_V_ERR_HOSTNAME_MISMATCH);
                    return ok;
                },
                ec);
            if (!ec)
                SSL_set_tlsext_host_name(connection_.native_handle(), name.c_str());
        }
        return ec;
    }

    // A refused certificate: which check refused it (expired, host name
    // mismatch, unknown issuer, ...), where the error code only says "failed".
    void logVerifyResult()
    {
        // A handshake can also fail with the verify result still X509_V_OK, for example on a
        // dropped connection; then nothing is logged here.
        if constexpr (Stream::tls) {
            const long result = SSL_get_verify_result(connection_.native_handle());
            if (result != X509_V_OK)
                logger_.warning(formatSafe("certificate verify result = %1%, %2%, host = %3%", result,
                    X509_verify_cert_error_string(result), data_.host));
        }
    }

    template <class Self>
    static void startHandshake(Connection& connection, Self&& self)
    {
        if constexpr (Stream::tls)
            connection.async_handshake(boost::asio::ssl::stream_base::client, std::forward<Self>(self));
    }

    void run(boost::shared_ptr<Stream>& owner, Lock& lock, boost::system::error_code ec)
    {
        BOOST_ASIO_CORO_REENTER(*this)
        {
            logger_.trace(formatSafe(Stream::tls ? "connecting to %1%@%2%" : "connection to %1%@%2%", data_.service,
                data_.host));
            BOOST_ASIO_CORO_YIELD owner->connect(lock, socket(), data_.host, data_.service, std::move(*this));
            if (ec)
                break;
            logger_.trace(formatSafe("%1% connection", owner->transparent() ? "transparent" : "opaque"));
            // A plain if, because the yield below expands to a case label of the enclosing switch,
            // which an if constexpr may not contain. The helpers hold the if constexpr that keeps
            // TLS calls from being compiled for a plain socket.
            if (Stream::tls) {
                ec = prepareTls();
                if (ec)
                    break;
                logger_.trace("making handshake");
                BOOST_ASIO_CORO_YIELD startHandshake(connection_, std::move(*this));
                if (ec) {
                    logVerifyResult();
                    break;
                }
            }
            BOOST_ASIO_CORO_YIELD startReadHeaders(owner, lock);
        }
        // The coroutine's position is a plain integer that moving leaves intact, so it can still
        // be read here. If the step has already finished on another thread, its resume waits for
        // the mutex.
        if (!is_complete()) {
            unlockIfHeld(lock); // suspended: *this has moved into the pending step
            return;
        }
        unlockIfHeld(lock);
        // ReadCoro reports eof for a complete body; during an open it means the peer ended early,
        // so the handler gets connection_aborted.
        if (ec == transport_error::eof)
            ec = transport_error::connection_aborted;
        if (ec)
            logger_.warning(formatSafe("coro finished with ec = %1%, %2%, host = %3%, service = %4%, target = %5%",
                errorCodeText(ec), ec.message(), data_.host, data_.service, RedactTarget(data_.target)));
        // Frees data_ and then calls the handler directly, so the log above has to come first. The
        // mutex is free by now because the handler may call read or close, which lock it.
        this->complete_now(ec);
    }

    boost::weak_ptr<Stream> owner_;
    Connection& connection_;
    Data& data_;
    CoroLogger logger_;
};

} // namespace lumora::http::detail

#pragma once

#include "lumora/http/TransportErrors.h"
#include "lumora/http/detail/HttpSStream.h"
#include "lumora/http/detail/HttpStream.h"
#include "lumora/http/detail/connect/DirectConnectCoro.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>

#include <openssl/ssl.h>

#include <functional>
#include <string>
#include <utility>

namespace lumora::http::detail {

using OpenCompletion = std::function<void(const boost::system::error_code&)>;

// The open of a transport stream over a direct connection: connect, for TLS
// the server name, the host-name check and the handshake, then the request
// and the response header. A stream whose options name a proxy is refused
// with operation_not_supported rather than connected around its proxy. The
// caller holds the stream's mutex in lock; it is released before any step
// completes.
template <class Stream>
void openDirect(const boost::shared_ptr<Stream>& stream, Lock& lock, const std::string& host,
    const std::string& service, const std::string& target, OpenCompletion handler)
{
    auto& socket = stream->socket();
    if (stream->options().template get<bool>("proxy", false)) {
        boost::asio::post(socket.get_executor(), [handler = std::move(handler)] {
            handler(transport_error::operation_not_supported);
        });
        return;
    }
    auto readHeaders = [stream, target](OpenCompletion handler) {
        Lock lock(stream->mutex());
        if constexpr (Stream::tls) {
            auto& transport = stream->stream();
            HttpBase::ReadHeadersCoro<OpenCompletion, SslStream>(
                std::move(handler), transport, stream->lockSelf(), lock, target, stream->tag());
        } else {
            HttpBase::ReadHeadersCoro<OpenCompletion, Socket>(
                std::move(handler), stream->socket(), stream->lockSelf(), lock, target, stream->tag());
        }
        unlockIfHeld(lock);
    };
    auto connected = [stream, host, handler = std::move(handler), readHeaders](
                         const boost::system::error_code& ec) mutable {
        if (ec)
            return handler(ec);
        if constexpr (Stream::tls) {
            Lock lock(stream->mutex());
            auto& tls = stream->stream();
            SSL_set_tlsext_host_name(tls.native_handle(), host.c_str());
            tls.set_verify_callback(boost::asio::ssl::host_name_verification(host));
            tls.async_handshake(boost::asio::ssl::stream_base::client,
                [handler = std::move(handler), readHeaders](const boost::system::error_code& ec) mutable {
                    if (ec)
                        return handler(ec);
                    readHeaders(std::move(handler));
                });
        } else {
            readHeaders(std::move(handler));
        }
    };
    auto& resolver = stream->startOpening(lock, socket.get_executor());
    stream->setTransparent(lock, true);
    connect::DirectConnectCoro<decltype(connected)>(
        std::move(connected), stream, lock, socket, resolver, host, service, stream->tag());
}

} // namespace lumora::http::detail

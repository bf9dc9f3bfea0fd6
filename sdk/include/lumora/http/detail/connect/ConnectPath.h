/*
 * Turns a stream's proxy options into one connection path and starts the coroutine that follows
 * it. The caller's handler moves into that coroutine, or into a posted call when no path can be
 * started. The checks run in order: opening already started, no proxy, no proxy address, then the
 * proxy type. The caller holds the stream's mutex on entry.
 */
#pragma once

#include "lumora/http/OptionTree.h"
#include "lumora/http/TransportErrors.h"
#include "lumora/http/detail/HttpBase.h"
#include "lumora/http/detail/connect/DirectConnectCoro.h"
#include "lumora/http/detail/connect/Socks4ConnectCoro.h"
#include "lumora/http/detail/connect/Socks5ConnectCoro.h"
#include "lumora/http/detail/connect/TunnelConnectCoro.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/system/errc.hpp>

#include <string>
#include <utility>

namespace lumora::http::detail::connect {

// The proxy options of a stream, with their defaults.
struct ProxyOptions {
    enum Type { http = 0, socks4 = 1, socks5 = 2 };

    // "proxy": "1"/"0" or "true"/"false"; anything else counts as no proxy.
    bool enabled = false;
    std::string address;
    std::string port = "http";
    std::string user;
    std::string password;
    // An int rather than Type, so a number outside the enum, such as 3, can be held; connectPath
    // answers it with operation_not_supported.
    int type = http;
};

ProxyOptions readProxyOptions(const OptionTree& options);

namespace detail {

template <class Handler>
void postResult(Socket& socket, Handler&& handler, boost::system::error_code ec)
{
    // Posted because the mutex is still held here: OpenCoro's call operator locks the same mutex
    // and would block on a direct call.
    boost::asio::post(socket.get_executor(), boost::beast::bind_front_handler(std::forward<Handler>(handler), ec));
}

} // namespace detail

// The connection step of an open: starts the coroutine of the path that the
// options choose, or posts the reason there is none. A plain stream through
// an HTTP proxy becomes opaque; every other path leaves it transparent.
template <class Handler>
void connectPath(HttpBase& stream, Lock& lock, Socket& socket, const std::string& host, const std::string& service,
    Handler&& handler, bool tls)
{
    using Coro = std::decay_t<Handler>;
    // A second open can pass OpenCoro's is_open check while the first is still resolving; it is
    // stopped here, before the transparent flag is touched.
    if (stream.openingStarted(lock))
        return detail::postResult(socket, std::forward<Handler>(handler), transport_error::in_progress);
    auto& resolver = stream.startOpening(lock, socket.get_executor());
    stream.setTransparent(lock, true);
    const auto self = stream.lockSelf();
    const auto tag = stream.tag();

    const auto proxy = readProxyOptions(stream.options());
    if (!proxy.enabled) {
        DirectConnectCoro<Coro>(std::forward<Handler>(handler), self, lock, socket, resolver, host, service, tag);
        return;
    }
    // An enabled proxy without an address is an error; there is no fallback to a direct
    // connection.
    if (proxy.address.empty()) {
        return detail::postResult(socket, std::forward<Handler>(handler),
            boost::system::errc::make_error_code(boost::system::errc::destination_address_required));
    }
    switch (proxy.type) {
    case ProxyOptions::http:
        // The tunnel is given both the proxy and the final host, and the stream stays transparent,
        // so the request later carries the plain target.
        if (tls) {
            TunnelConnectCoro<Coro>(std::forward<Handler>(handler), self, lock, socket, resolver, proxy.address,
                proxy.port, proxy.user, proxy.password, host, service, tag);
            return;
        }
        // Set before the coroutine starts, since that releases the lock. The socket goes to the
        // proxy itself, so host and service are not passed on; OpenCoro then requests
        // original_url.
        stream.setTransparent(lock, false);
        DirectConnectCoro<Coro>(
            std::forward<Handler>(handler), self, lock, socket, resolver, proxy.address, proxy.port, tag);
        return;
    case ProxyOptions::socks4:
        Socks4ConnectCoro<Coro>(std::forward<Handler>(handler), self, lock, socket, resolver, proxy.address,
            proxy.port, proxy.user, host, service, tag);
        return;
    case ProxyOptions::socks5:
        Socks5ConnectCoro<Coro>(std::forward<Handler>(handler), self, lock, socket, resolver, proxy.address,
            proxy.port, proxy.user, proxy.password, host, service, tag);
        return;
    default:
        break;
    }
    detail::postResult(socket, std::forward<Handler>(handler), transport_error::operation_not_supported);
}

} // namespace lumora::http::detail::connect

#pragma once

// In-process proxies for loopback tests: one LoopbackServer script that
// completes a proxy's handshake (SOCKS4, SOCKS5, CONNECT, or an HTTP proxy's
// absolute-form request) and then answers as the origin behind it, over TLS
// when asked, and scripts of proxies that refuse the tunnel.

#include "LoopbackServer.h"

#include "lumora/http/HttpProxySettings.h"

#include <boost/asio/ssl/context.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace lumora::test {

enum class ProxyKind { direct, httpProxy, socks4, socks5 };

inline const char* proxyKindName(ProxyKind kind)
{
    switch (kind) {
    case ProxyKind::direct: return "direct";
    case ProxyKind::httpProxy: return "httpProxy";
    case ProxyKind::socks4: return "socks4";
    case ProxyKind::socks5: return "socks5";
    }
    return "?";
}

inline http::HttpProxySettings proxySettings(ProxyKind kind, const LoopbackServer& proxy)
{
    http::HttpProxySettings settings;
    settings.enabled = kind != ProxyKind::direct;
    settings.address = "127.0.0.1";
    settings.port = proxy.portText();
    settings.type = kind == ProxyKind::socks4 ? http::ProxyType::SOCKS4
        : kind == ProxyKind::socks5          ? http::ProxyType::SOCKS5
                                             : http::ProxyType::HTTPS;
    return settings;
}

// Reads a SOCKS5 method selection and CONNECT request and grants it.
inline bool grantSocks5(LoopbackServer::Peer& peer)
{
    if (peer.readExactly(4).size() != 4 || !peer.write(std::string("\x05\x00", 2)))
        return false;
    const auto head = peer.readExactly(4);
    if (head.size() != 4)
        return false;
    std::size_t rest = 0;
    if (head[3] == 1)
        rest = 6;
    else if (head[3] == 4)
        rest = 18;
    else {
        const auto length = peer.readExactly(1);
        if (length.size() != 1)
            return false;
        rest = static_cast<unsigned char>(length[0]) + 2u;
    }
    return peer.readExactly(rest).size() == rest
        && peer.write(std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x50", 10));
}

// Reads a SOCKS4 request with its user id and grants it.
inline bool grantSocks4(LoopbackServer::Peer& peer)
{
    if (peer.readExactly(8).size() != 8)
        return false;
    for (;;) {
        const auto byte = peer.readExactly(1);
        if (byte.size() != 1)
            return false;
        if (byte[0] == '\0')
            break;
    }
    return peer.write(std::string("\x00\x5a\x00\x00\x00\x00\x00\x00", 8));
}

// The origin's part: the request as read, answered on the peer.
using Origin = std::function<void(LoopbackServer::Peer&, const std::string& request)>;

inline LoopbackServer::Script proxyThenOrigin(
    ProxyKind kind, std::shared_ptr<boost::asio::ssl::context> tls, Origin origin)
{
    return [kind, tls, origin](LoopbackServer::Peer& peer) {
        bool ready = true;
        if (kind == ProxyKind::socks5)
            ready = grantSocks5(peer);
        else if (kind == ProxyKind::socks4)
            ready = grantSocks4(peer);
        else if (kind == ProxyKind::httpProxy && tls) {
            const auto connect = peer.readRequest();
            ready = connect.compare(0, 8, "CONNECT ") == 0
                && peer.write("HTTP/1.1 200 Connection established\r\n\r\n");
        }
        if (!ready)
            return;
        if (tls && !peer.startTls(*tls))
            return;
        const auto request = peer.readRequest();
        if (request.empty())
            return;
        origin(peer, request);
        peer.waitForClose(std::chrono::seconds(2));
    };
}

// A proxy answering CONNECT with the status line and a body of its own (a
// Location and a Content-Range the site's answer would be read for).
inline LoopbackServer::Script proxyRefusingTunnel(std::string statusLine)
{
    return [statusLine](LoopbackServer::Peer& peer) {
        if (peer.readRequest().compare(0, 8, "CONNECT ") != 0)
            return;
        peer.write("HTTP/1.1 " + statusLine + "\r\nLocation: https://127.0.0.1:9/y\r\n"
                   "Content-Range: bytes */0\r\nContent-Length: 6\r\n\r\nproxy!");
        peer.waitForClose(std::chrono::seconds(2));
    };
}

// A SOCKS proxy refusing the connection: SOCKS5 reply 5 (connection
// refused), SOCKS4 reply 91 (rejected).
inline LoopbackServer::Script socksRefusing(bool socks5)
{
    return [socks5](LoopbackServer::Peer& peer) {
        if (socks5) {
            peer.readExactly(4);
            peer.write(std::string("\x05\x00", 2));
            peer.readSome();
            peer.write(std::string("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        } else {
            peer.readSome();
            peer.write(std::string("\x00\x5b\x00\x00\x00\x00\x00\x00", 8));
        }
        peer.waitForClose(std::chrono::seconds(2));
    };
}

} // namespace lumora::test

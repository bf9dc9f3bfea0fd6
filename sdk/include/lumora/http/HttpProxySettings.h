#pragma once

#include <cstdint>
#include <string>

namespace lumora::http {

enum class ProxyType : std::int32_t {
    HTTPS = 0, // plain requests in absolute form, TLS through a CONNECT tunnel
    SOCKS4 = 1,
    SOCKS5 = 2,
};

// The proxy of one HTTP context. It is used only when enabled and the
// address is not empty.
struct HttpProxySettings {
    ProxyType type = ProxyType::HTTPS;
    std::string address;
    std::string port = "https"; // service name or port number
    std::string user;           // empty: no authentication
    std::string password;       // used only with a user
    bool enabled = true;
};

} // namespace lumora::http

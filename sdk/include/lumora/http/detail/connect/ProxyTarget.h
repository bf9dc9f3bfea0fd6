#pragma once

#include <boost/system/error_code.hpp>

#include <cstdint>
#include <string>

namespace lumora::http::detail::connect {

// Checks the target of a proxy request before the proxy is contacted. The
// target's name is left to the proxy: it never goes to a local resolver, the
// port comes from the service text alone (decimal 1-65535, else the "tcp"
// entry of the services database). Errors: invalid_argument for a host with
// CR, LF or NUL, service_not_found for a service without a port.
boost::system::error_code checkTarget(const std::string& host, const std::string& service, std::uint16_t& port);

// "host:port", an IPv6 address in brackets: "[::1]:443".
std::string hostWithPort(const std::string& host, std::uint16_t port);

} // namespace lumora::http::detail::connect

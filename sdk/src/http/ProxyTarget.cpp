/*
 * Checks a connection target and turns its service into a port number, then formats the host and
 * port as one authority text. A service is tried as a decimal port first and looked up by name
 * after that.
 */
#include "lumora/http/detail/connect/ProxyTarget.h"

#include "lumora/http/detail/connect/DirectConnectCoro.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ip/address_v6.hpp>
#include <boost/system/errc.hpp>

#include <netdb.h>
#include <netinet/in.h>

#include <array>

namespace lumora::http::detail::connect {

namespace {

// Five digits at most keep the sum within 99999, so it can't overflow; leading zeros count as
// digits, and "0080" gives 80. The port is written on success alone.
bool decimalPort(const std::string& service, std::uint16_t& port)
{
    if (service.empty() || service.size() > 5)
        return false;
    unsigned value = 0;
    for (const char c : service) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// getservbyname_r: the plain form returns a static buffer.
bool namedPort(const std::string& service, std::uint16_t& port)
{
    servent entry{};
    servent* found = nullptr;
    std::array<char, 4096> buffer{};
    // A zero return can still mean no entry, which is why the found pointer is tested too.
    if (getservbyname_r(service.c_str(), "tcp", &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    // The services entry holds its port in network byte order.
    port = ntohs(static_cast<std::uint16_t>(found->s_port));
    return true;
}

bool isIpv6(const std::string& host)
{
    boost::system::error_code ec;
    boost::asio::ip::make_address_v6(host, ec);
    return !ec;
}

} // namespace

boost::system::error_code checkTarget(const std::string& host, const std::string& service, std::uint16_t& port)
{
    // The explicit length 3 keeps the null character in the search set; a plain literal would end
    // before it.
    if (host.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return boost::system::errc::make_error_code(boost::system::errc::invalid_argument);
    // A null inside the service would cut the text short at c_str() in the name lookup.
    if (service.find('\0') != std::string::npos || !(decimalPort(service, port) || namedPort(service, port)))
        return boost::asio::error::service_not_found;
    return {};
}

std::string hostWithPort(const std::string& host, std::uint16_t port)
{
    // An IPv6 literal needs brackets to part its colons from the port's: "::1" with 443 gives
    // "[::1]:443".
    const auto bare = unbracketed(host);
    const auto name = isIpv6(bare) ? "[" + bare + "]" : host;
    return name + ":" + std::to_string(port);
}

} // namespace lumora::http::detail::connect

#pragma once

// What the archive download takes. The appcast reader offers a release for
// an automatic update only where these let the download take it.

#include "lumora/Uri.h"

#include <QString>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/ip/address.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace SoftwareUpdate::DownloadRules {

// The host as the HTTP client resolves it, percent escapes as written: this
// machine only when it is "localhost" (any case), 127.0.0.1 or ::1. A host
// with an escape is looked up as written, never as the text it decodes to.
inline bool isLoopbackHost(std::string_view host)
{
    if (host.empty() || host.find('%') != std::string_view::npos)
        return false;
    if (boost::algorithm::iequals(host, std::string_view("localhost")))
        return true;
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(std::string(host), ec);
    return !ec
        && (address == boost::asio::ip::address(boost::asio::ip::address_v4::loopback())
            || address == boost::asio::ip::address(boost::asio::ip::address_v6::loopback()));
}

// Only https with a host, or plain http to this machine, read by the HTTP
// client's own parser.
inline bool isWebAddressAllowed(const lumora::uri::Parts& parts)
{
    if (lumora::uri::hasScheme(parts, "https"))
        return !parts.host.empty();
    return lumora::uri::hasScheme(parts, "http") && isLoopbackHost(parts.host);
}

// The archive's address and every address a redirect leads to, as the text
// handed to the HTTP client; one it cannot read is refused.
inline bool isDownloadAddressAllowed(std::string_view address)
{
    const std::optional<lumora::uri::Parts> parts = lumora::uri::parse(address);
    return parts && isWebAddressAllowed(*parts);
}

inline bool isDownloadAddressAllowed(const QString& address)
{
    const std::string text = address.toStdString();
    return isDownloadAddressAllowed(std::string_view(text));
}

// The digest the archive is checked against, from the feed's text; empty
// when the feed gives none.
inline QString expectedDigest(const QString& hash)
{
    return hash.trimmed();
}

} // namespace SoftwareUpdate::DownloadRules

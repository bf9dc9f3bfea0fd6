/*
 * Takes one pair of enclosing square brackets off a host: "[ab]" becomes "ab", other text passes
 * unchanged.
 */
#include "lumora/http/detail/connect/DirectConnectCoro.h"

namespace lumora::http::detail::connect {

std::string unbracketed(const std::string& host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

} // namespace lumora::http::detail::connect

/*
 * Gives SOCKS5 reply codes a Boost error category, so that they travel as an error_code with a
 * name, a message and a portable condition. make_error_code ties a raw reply value to the one
 * shared category object.
 */
#include "lumora/http/Socks5Category.h"

#include <boost/system/errc.hpp>

namespace lumora::http::error {

const char* socks5_category::name() const noexcept
{
    return "lumora.http.socks5";
}

boost::system::error_condition socks5_category::default_error_condition(int value) const noexcept
{
    namespace errc = boost::system::errc;
    // Code 1, the general failure, has no generic match and falls to the default, which keeps the
    // value in this category. Codes 7 and 8 share one condition, so only the value or the message
    // tells an unsupported command from an unsupported address type.
    switch (value) {
    case 0:
        return errc::make_error_condition(errc::success);
    case 2:
        return errc::make_error_condition(errc::permission_denied);
    case 3:
        return errc::make_error_condition(errc::network_unreachable);
    case 4:
        return errc::make_error_condition(errc::host_unreachable);
    case 5:
        return errc::make_error_condition(errc::connection_refused);
    case 6:
        return errc::make_error_condition(errc::stream_timeout);
    case 7:
    case 8:
        return errc::make_error_condition(errc::no_protocol_option);
    default:
        return {value, *this};
    }
}

std::string socks5_category::message(int value) const
{
    switch (value) {
    case 0:
        return "succeeded";
    case 1:
        return "general server failure";
    case 2:
        return "connection not allowed by ruleset";
    case 3:
        return "network unreachable";
    case 4:
        return "host unreachable";
    case 5:
        return "connection refused";
    case 6:
        return "TTL expired";
    case 7:
        return "command not supported";
    case 8:
        return "address type not supported";
    default:
        return "socks5 error";
    }
}

const boost::system::error_category& get_socks5_category() noexcept
{
    // Built on the first call and shared from then on; error codes keep referring to it, so it
    // must not be a temporary.
    static const socks5_category category;
    return category;
}

namespace socks5 {
boost::system::error_code make_error_code(int value) noexcept
{
    return {value, get_socks5_category()};
}
} // namespace socks5

} // namespace lumora::http::error

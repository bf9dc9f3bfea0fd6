/*
 * Gives SOCKS4 reply codes a Boost error category, so that they travel as an error_code with a
 * name, a message and a portable condition. make_error_code ties a raw reply value to the one
 * shared category object.
 */
#include "lumora/http/Socks4Category.h"

#include <boost/system/errc.hpp>

namespace lumora::http::error {

const char* socks4_category::name() const noexcept
{
    return "lumora.http.socks4";
}

boost::system::error_condition socks4_category::default_error_condition(int value) const noexcept
{
    namespace errc = boost::system::errc;
    // Callers can compare with generic conditions: 92 and 93 both map to permission_denied. Reply
    // 91 has no generic match and stays a condition of this category.
    switch (value) {
    case 90:
        return errc::make_error_condition(errc::success);
    case 92:
    case 93:
        return errc::make_error_condition(errc::permission_denied);
    default:
        return {value, *this};
    }
}

std::string socks4_category::message(int value) const
{
    switch (value) {
    case 90:
        return "request granted";
    case 91:
        return "request rejected or failed";
    case 92:
        return "server can't connect to identd on the client";
    case 93:
        return "client program and identd report different user-ids";
    default:
        return "general socks4 error";
    }
}

const boost::system::error_category& get_socks4_category() noexcept
{
    // An error_code refers to its category instead of owning it, so the object has static
    // lifetime.
    static const socks4_category category;
    return category;
}

namespace socks4 {
boost::system::error_code make_error_code(int value) noexcept
{
    return {value, get_socks4_category()};
}
} // namespace socks4

} // namespace lumora::http::error

/*
 * Makes HTTP status codes usable as boost error codes, with a category of their own that supplies
 * texts and maps some codes to generic conditions.
 */
#include "lumora/http/HttpCategory.h"

#include <boost/beast/http/status.hpp>
#include <boost/system/errc.hpp>

#include <new>

namespace lumora::http::detail {

const char* http_category::name() const noexcept
{
    return "lumora.http";
}

boost::system::error_condition http_category::default_error_condition(int value) const noexcept
{
    using boost::system::errc::make_error_condition;
    namespace errc = boost::system::errc;
    // Lets callers compare with errc values without knowing HTTP: a 403 equals permission_denied,
    // a 404 no_such_file_or_directory. Other codes match their own number in this category.
    switch (value) {
    case 401:
    case 403:
        return make_error_condition(errc::permission_denied);
    case 404:
        return make_error_condition(errc::no_such_file_or_directory);
    default:
        return {value, *this};
    }
}

std::string http_category::message(int value) const
{
    namespace bhttp = boost::beast::http;
    try {
        const auto reason = bhttp::obsolete_reason(bhttp::int_to_status(static_cast<unsigned>(value)));
        return std::string(reason.data(), reason.size());
    } catch (const std::bad_alloc&) {
        return "Unknown HTTP error";
    }
}

const boost::system::error_category& get_http_category() noexcept
{
    // Categories compare by address by default, so every code has to refer to this one instance.
    static const http_category category;
    return category;
}

boost::system::error_code make_error_code(int status) noexcept
{
    return {status, get_http_category()};
}

} // namespace lumora::http::detail

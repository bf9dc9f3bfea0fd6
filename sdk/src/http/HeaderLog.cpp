/*
 * Renders request and response headers as HTTP/1-style text for the log, with sensitive parts
 * masked. Both printForLog() overloads build the start line themselves and leave the rest to
 * fields(), which picks per field name whether the value is replaced, passed through
 * RedactTarget() or printed unchanged.
 */
#include "lumora/http/detail/HeaderLog.h"

#include "lumora/http/HttpUtils.h"

#include <boost/beast/core/string.hpp>

namespace lumora::http::detail {

namespace {

// Field names compare without regard to case, so "cookie" matches as well. A new field that
// carries credentials has to be added here, or its value is logged in full.
bool isSecret(boost::beast::string_view name)
{
    using boost::beast::iequals;
    return iequals(name, "Authorization") || iequals(name, "Proxy-Authorization") || iequals(name, "Cookie")
        || iequals(name, "Set-Cookie");
}

// Fields whose value is a URL or a reference, with a query like any other.
bool isUrl(boost::beast::string_view name)
{
    using boost::beast::iequals;
    return iequals(name, "Location") || iequals(name, "Content-Location") || iequals(name, "Referer");
}

// Beast packs the version as major * 10 + minor: 11 gives "HTTP/1.1".
std::string version(unsigned v)
{
    return "HTTP/" + std::to_string(v / 10) + "." + std::to_string(v % 10);
}

std::string fields(const boost::beast::http::fields& header)
{
    std::string out;
    for (const auto& field : header) {
        out.append(field.name_string().data(), field.name_string().size());
        out += ": ";
        if (isSecret(field.name_string()))
            out += "<redacted>";
        else if (isUrl(field.name_string()))
            out += RedactTarget(std::string(field.value()));
        else
            out.append(field.value().data(), field.value().size());
        out += "\r\n";
    }
    // The extra line break is the blank line that ends a header block.
    return out + "\r\n";
}

} // namespace

std::string printForLog(const boost::beast::http::request_header<>& header)
{
    // A CONNECT target is "host:port" and carries nothing secret.
    const std::string target(header.target());
    const bool authorityForm = header.method() == boost::beast::http::verb::connect;
    return std::string(header.method_string()) + " " + (authorityForm ? target : RedactTarget(target)) + " "
        + version(header.version()) + "\r\n" + fields(header);
}

std::string printForLog(const boost::beast::http::response_header<>& header)
{
    return version(header.version()) + " " + std::to_string(header.result_int()) + " " + std::string(header.reason())
        + "\r\n" + fields(header);
}

} // namespace lumora::http::detail

#include "lumora/http/detail/HeaderLog.h"

#include "lumora/http/HttpUtils.h"

#include <boost/beast/core/string.hpp>

namespace lumora::http::detail {

namespace {

bool isSecret(boost::beast::string_view name)
{
    using boost::beast::iequals;
    return iequals(name, "Authorization") || iequals(name, "Proxy-Authorization") || iequals(name, "Cookie")
        || iequals(name, "Set-Cookie");
}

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
        else
            out.append(field.value().data(), field.value().size());
        out += "\r\n";
    }
    return out + "\r\n";
}

} // namespace

// The request target with its query values and fragment redacted, as URLs
// are in every other log line. Origin form ("/a?b=c") is read as a path of a
// stand-in URL; authority form ("host:port") and "*" carry nothing secret.
std::string redactTarget(const std::string& text)
{
    if (text.empty() || text[0] != '/')
        return text.find("://") != std::string::npos ? RedactUrl(text) : text;
    const std::string standIn = "http://host";
    const std::string redacted = RedactUrl(standIn + text);
    return redacted.compare(0, standIn.size(), standIn) == 0 ? redacted.substr(standIn.size()) : "<redacted>";
}

std::string printForLog(const boost::beast::http::request_header<>& header)
{
    return std::string(header.method_string()) + " " + redactTarget(std::string(header.target())) + " " + version(header.version())
        + "\r\n" + fields(header);
}

std::string printForLog(const boost::beast::http::response_header<>& header)
{
    return version(header.version()) + " " + std::to_string(header.result_int()) + " " + std::string(header.reason())
        + "\r\n" + fields(header);
}

} // namespace lumora::http::detail

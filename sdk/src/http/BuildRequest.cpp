/*
 * Turns a target and an option tree into an HTTP request ready to be serialised. Text that could
 * break out of its line is refused with std::invalid_argument before it enters the request. The
 * order of steps matters: the caller's fields go in before the defaults, which fill in just what
 * is absent, and the body is set before the length is worked out from it.
 */
#include "lumora/http/detail/BuildRequest.h"

#include "lumora/http/ProxyAuthorization.h"

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace lumora::http::detail {

namespace bhttp = boost::beast::http;

namespace {

constexpr int defaultVersion = 11;

bool hasLineBreakOrNul(std::string_view text)
{
    // The length of 3 is given because the view would otherwise stop at the NUL and not search for
    // it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// RFC 7230 token: one or more tchar.
bool isToken(std::string_view name)
{
    static constexpr std::string_view symbols = "!#$%&'*+-.^_`|~";
    if (name.empty())
        return false;
    for (const char c : name) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && symbols.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

void checkValue(std::string_view value)
{
    if (hasLineBreakOrNul(value))
        throw std::invalid_argument("invalid header field value");
}

bhttp::verb readMethod(const OptionTree& options)
{
    const auto number = options.get_optional<int>("method");
    const auto last = static_cast<int>(bhttp::verb::unlink);
    // A missing method, or a number outside the verbs up to unlink, falls back to GET; 0 is
    // Beast's unknown verb.
    if (!number || *number < 1 || *number > last)
        return bhttp::verb::get;
    return static_cast<bhttp::verb>(*number);
}

unsigned readVersion(const OptionTree& options)
{
    const auto number = options.get_optional<int>("version");
    return static_cast<unsigned>(number && *number >= 0 ? *number : defaultVersion);
}

void applyKeepAlive(Request& request, const OptionTree& options)
{
    const auto keepAlive = options.get_optional<bool>("keep_alive");
    if (!keepAlive)
        return;
    // The header is written just where the wish differs from the version's default: 1.1 keeps
    // connections open, 1.0 closes them.
    if (request.version() >= 11 && !*keepAlive)
        request.set(bhttp::field::connection, "close");
    else if (request.version() < 11 && *keepAlive)
        request.set(bhttp::field::connection, "keep-alive");
}

void insertCallerFields(Request& request, const OptionTree& options)
{
    const auto additional = options.get_child_optional("additional");
    if (!additional)
        return;
    for (const auto& [name, child] : *additional) {
        if (!isToken(name))
            throw std::invalid_argument("invalid header field name");
        checkValue(child.data());
        // insert, unlike set, keeps earlier fields of the same name, so a caller can repeat a
        // field.
        request.insert(name, child.data());
    }
}

void applyLengthFraming(Request& request)
{
    const auto size = request.body().size();
    // A TRACE request may not carry a body, so it gets no length either.
    if (request.method() == bhttp::verb::trace) {
        if (size > 0)
            throw std::invalid_argument("invalid request body");
        return;
    }
    const auto method = request.method();
    // POST, PUT and OPTIONS state a length of 0 when empty; an empty GET states none.
    if (size > 0 || method == bhttp::verb::post || method == bhttp::verb::put || method == bhttp::verb::options)
        request.content_length(size);
}

// The absolute form sent to an HTTP proxy: the URL without its user
// information and fragment (RFC 7230 section 5.3.2), which must not reach the
// proxy or the server.
std::string absoluteFormTarget(const std::string& url)
{
    std::string target = url.substr(0, url.find('#'));
    const auto schemeEnd = target.find("://");
    if (schemeEnd == std::string::npos)
        return target;
    const auto authorityStart = schemeEnd + 3;
    const auto authorityEnd = std::min(target.find_first_of("/?", authorityStart), target.size());
    const auto at = target.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at != std::string::npos && at >= authorityStart)
        target.erase(authorityStart, at + 1 - authorityStart);
    return target;
}

} // namespace

Request buildRequest(const std::string& target, const OptionTree& options, bool opaque)
{
    if (hasLineBreakOrNul(target))
        throw std::invalid_argument("invalid request target");

    // With opaque set, the target is a whole URL for a proxy; otherwise it is used as given, and
    // an empty one becomes "/".
    const std::string requestTarget = opaque ? absoluteFormTarget(target) : target;
    Request request(readMethod(options), requestTarget.empty() ? "/" : requestTarget, readVersion(options));
    applyKeepAlive(request, options);

    if (const auto host = options.get_optional<std::string>("host")) {
        checkValue(*host);
        request.set(bhttp::field::host, *host);
    }
    insertCallerFields(request, options);

    if (opaque) {
        if (const auto user = options.get_optional<std::string>("proxy.user")) {
            const auto password = options.get<std::string>("proxy.password", "");
            // set replaces a Proxy-Authorization that came with the caller's additional fields.
            request.set(bhttp::field::proxy_authorization, makeProxyAuthorization(*user, password));
        }
    }
    if (request.count(bhttp::field::accept) == 0)
        request.set(bhttp::field::accept, "*/*");
    if (request.count(bhttp::field::accept_encoding) == 0)
        request.set(bhttp::field::accept_encoding, "gzip, deflate");

    if (const auto content = options.get_child_optional("content")) {
        // Serialisation only reads the body, so the option's own text can back it.
        auto& text = const_cast<std::string&>(content->data());
        // The body points into the option tree's text, so the tree must outlive the request and
        // keep that text unchanged.
        request.body() = Request::body_type::value_type(text.data(), text.size());
    }
    applyLengthFraming(request);
    return request;
}

} // namespace lumora::http::detail

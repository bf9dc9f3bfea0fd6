#include "lumora/Uri.h"

#include <boost/url/grammar/error.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <cctype>

namespace lumora::uri {

namespace {

boost::core::string_view view(std::string_view text)
{
    return {text.data(), text.size()};
}

std::string str(boost::core::string_view text)
{
    return {text.data(), text.size()};
}

Reference toReference(const boost::urls::url_view_base& url)
{
    Reference ref;
    if (url.has_scheme())
        ref.scheme = str(url.scheme());
    if (url.has_authority())
        ref.authority = str(url.encoded_authority());
    ref.path = str(url.encoded_path());
    if (url.has_query())
        ref.query = str(url.encoded_query());
    if (url.has_fragment())
        ref.fragment = str(url.encoded_fragment());
    return ref;
}

// A port names one of the 65,536 a connection can take. The resolver reads
// a longer number modulo 65,536 ("65616" is 80), Boost.URL keeps 16 bits of
// it, and the Host field names it as written: refused instead.
bool portInRange(boost::core::string_view port)
{
    const auto digits = port.find_first_not_of('0');
    if (digits == boost::core::string_view::npos)
        return true;
    const auto significant = port.substr(digits);
    return significant.size() < 5 || (significant.size() == 5 && significant <= "65535");
}

// RFC 3986: after an authority the path is empty or starts with "/".
// Boost.URL 1.81 ends a host at a leading IPv4 address and takes the rest of
// the name for the path ("http://127.0.0.1.example.com/" has the host
// 127.0.0.1 there), where every other reader sees one host name: such a text
// is refused rather than read as another host.
template <class Parsed>
bool wellFormed(const Parsed& parsed)
{
    if (!parsed)
        return false;
    if (parsed->has_port() && !portInRange(parsed->port()))
        return false;
    const auto path = parsed->encoded_path();
    return !parsed->has_authority() || path.empty() || path.front() == '/';
}

template <class Parsed>
Parsed wellFormedOnly(Parsed parsed)
{
    if (!wellFormed(parsed))
        parsed = boost::system::error_code(boost::urls::grammar::error::invalid);
    return parsed;
}

auto parsedUri(std::string_view text)
{
    return wellFormedOnly(boost::urls::parse_uri(view(text)));
}

auto parsedReference(std::string_view text)
{
    return wellFormedOnly(boost::urls::parse_uri_reference(view(text)));
}

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Unreserved, gen-delims and sub-delims: the characters a URI may hold as they are.
bool isUriCharacter(unsigned char c)
{
    if (std::isalnum(c) != 0 && c < 0x80)
        return true;
    static constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=";
    return others.find(static_cast<char>(c)) != std::string_view::npos;
}

// Schemes compare in any letter case; they are ASCII.
std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A port text naming the number 80 for http or 443 for https; "080" is 80.
// The text is compared, not Boost.URL's 16-bit number, which wraps "65616"
// to 80.
bool isDefaultPort(const boost::urls::url_view& url)
{
    const char* standard = nullptr;
    if (url.scheme_id() == boost::urls::scheme::http)
        standard = "80";
    else if (url.scheme_id() == boost::urls::scheme::https)
        standard = "443";
    if (!standard)
        return false;
    const auto port = url.port();
    const auto digits = port.find_first_not_of('0');
    return digits != boost::core::string_view::npos && port.substr(digits) == standard;
}

} // namespace

bool isValid(std::string_view text)
{
    // parse_uri fails unless the grammar consumes every character.
    return parsedUri(text).has_value();
}

std::optional<Parts> parse(std::string_view text)
{
    const auto parsed = parsedUri(text);
    if (!parsed)
        return std::nullopt;
    Parts parts;
    parts.scheme = str(parsed->scheme());
    if (parsed->has_userinfo())
        parts.userInfo = str(parsed->encoded_userinfo());
    parts.host = str(parsed->encoded_host_address());
    if (parsed->has_port())
        parts.port = str(parsed->port());
    parts.path = str(parsed->encoded_path());
    if (parsed->has_query())
        parts.query = str(parsed->encoded_query());
    if (parsed->has_fragment())
        parts.fragment = str(parsed->encoded_fragment());
    return parts;
}

std::string connectionPort(const Parts& parts)
{
    if (parts.port && !parts.port->empty())
        return *parts.port;
    const std::string scheme = lowerCase(parts.scheme);
    if (scheme == "https")
        return "443";
    if (scheme == "http")
        return "80";
    return {};
}

std::optional<std::string> hostField(std::string_view text)
{
    const auto parsed = parsedUri(text);
    if (!parsed)
        return std::nullopt;
    // encoded_host keeps the brackets of an IPv6 or future IP literal.
    std::string field = str(parsed->encoded_host());
    if (parsed->has_port() && !parsed->port().empty() && !isDefaultPort(*parsed))
        field += ":" + str(parsed->port());
    return field;
}

bool hasScheme(const Parts& parts, std::string_view scheme)
{
    return lowerCase(parts.scheme) == scheme;
}

bool isWebAddress(std::string_view text)
{
    const std::optional<Parts> parts = parse(text);
    if (!parts || parts->host.empty())
        return false;
    const std::string scheme = lowerCase(parts->scheme);
    return scheme == "http" || scheme == "https";
}

std::string encodeDisallowed(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool escape = c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
        if (isUriCharacter(c) || escape) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0f];
        }
    }
    return out;
}

std::optional<Reference> parseReference(std::string_view text)
{
    const auto parsed = parsedReference(text);
    if (!parsed)
        return std::nullopt;
    return toReference(*parsed);
}

std::optional<Reference> resolve(std::string_view base, std::string_view reference)
{
    const auto parsedBase = parsedUri(base);
    const auto parsedRef = parsedReference(reference);
    if (!parsedBase || !parsedRef)
        return std::nullopt;
    // Boost.URL 1.81 carries the base's fragment into the result and keeps
    // ".." segments above the root; RFC 3986 drops both.
    boost::urls::url baseUrl(*parsedBase);
    baseUrl.remove_fragment();
    boost::urls::url result;
    if (!boost::urls::resolve(baseUrl, *parsedRef, result))
        return std::nullopt;
    auto resolved = toReference(result);
    auto& path = resolved.path;
    while (path.compare(0, 3, "/..") == 0 && (path.size() == 3 || path[3] == '/'))
        path.erase(0, 3);
    if (path.empty() && resolved.authority)
        path = "/";
    return resolved;
}

} // namespace lumora::uri

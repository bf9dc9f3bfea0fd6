/*
 * Reads and builds the text parts of HTTP: statuses carried in error codes, header fields,
 * cookies, and URLs with their redacted forms for logs. Helpers in unnamed namespaces walk the
 * characters, and the public functions choose the headers and turn a failed read into none, an
 * empty value or a default. The readers for Content-Range and Transfer-Encoding and the strict one
 * for Content-Length join repeated fields first, so that contradicting values are seen together.
 * All cookie parsing shares one rule: an empty value deletes the cookie.
 */
#include "lumora/http/HttpUtils.h"

#include "lumora/Text.h"
#include "lumora/Uri.h"
#include "lumora/http/UrlBuilder.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace lumora::http {

namespace {

// A number that Beast doesn't list becomes status::unknown, whose value is 0, so it equals none of
// the codes the callers compare with.
unsigned statusOf(const boost::system::error_code& error)
{
    return static_cast<unsigned>(boost::beast::http::int_to_status(static_cast<unsigned>(error.value())));
}

// Decimal digits only: lexical_cast alone would wrap a negative number.
boost::optional<std::uint64_t> readUnsigned(const std::string& text)
{
    if (!text.empty() && text.front() == '-')
        return boost::none;
    try {
        // The whole text has to be the number: an empty string, "12 " or a value above
        // 18446744073709551615 throws and so reads as none.
        return boost::lexical_cast<std::uint64_t>(text);
    } catch (const boost::bad_lexical_cast&) {
        return boost::none;
    }
}

// Header values come from servers and may be as long as the transport allows
// (32 KiB); these few fields are read by hand rather than by std::regex,
// whose matcher recurses once a character and would overflow the stack.

bool isRegexSpace(char c)
{
    // Comparing plain chars needs no cast, while std::isspace has undefined behaviour for the
    // negative values that bytes from 0x80 up can have.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the run of digits from pos (pos itself without one).
std::size_t digitsEnd(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return pos;
}

bool isOws(char c)
{
    // Narrower than isRegexSpace: a CR or LF at the edge of a Content-Range value is not trimmed
    // and makes the read fail.
    return c == ' ' || c == '\t';
}

// The digits from pos on as a number, pos moved past them; none without a
// digit or past 64 bits.
boost::optional<std::uint64_t> readDigits(const std::string& text, std::size_t& pos)
{
    const auto end = digitsEnd(text, pos);
    if (end == pos)
        return boost::none;
    auto number = readUnsigned(text.substr(pos, end - pos));
    // pos moves on even when the number didn't fit into 64 bits, so callers have to test the
    // result and not the position.
    pos = end;
    return number;
}

// With unsatisfied set, first and last stay 0 and only total was read, so the flag has to be
// tested before the numbers are used.
struct ContentRangeValue {
    bool unsatisfied = false; // "*/complete"
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t total = 0;
};

// Every Content-Range field read together, as a recipient reads a field sent
// more than once: RFC 9110 section 14.4's
//   "bytes" SP first "-" last "/" complete  or  "bytes" SP "*/" complete,
// the unit in any case, whitespace only around the value. Two fields, another
// unit, text before or after it, or a complete length of "*" read as none.
boost::optional<ContentRangeValue> readContentRange(const HeaderList& headers)
{
    // Two fields arrive here as "bytes 0-1/9, bytes 2-3/9"; the comma after the first total then
    // fails the test for the end of the value.
    const std::string joined = GetJoinedHeaderValues(headers, "Content-Range");
    std::size_t begin = 0;
    std::size_t end = joined.size();
    while (begin < end && isOws(joined[begin]))
        ++begin;
    while (end > begin && isOws(joined[end - 1]))
        --end;
    const std::string value = joined.substr(begin, end - begin);
    static const std::string unit = "bytes";
    // The size test has to come first so that value[5] exists. It also keeps pos, which becomes 6,
    // within the size, as compare() below requires.
    if (value.size() <= unit.size() || !boost::algorithm::iequals(value.substr(0, unit.size()), unit)
        || value[unit.size()] != ' ')
        return boost::none;
    std::size_t pos = unit.size() + 1;
    ContentRangeValue range;
    if (value.compare(pos, 2, "*/") == 0) {
        pos += 2;
        range.unsatisfied = true;
    } else {
        // For "bytes 0-499/1234", first is 0 and pos stops at 7 on the "-", last is 499 and pos
        // stops at 11 on the "/", then total is 1234 and pos ends at 16, the size.
        const auto first = readDigits(value, pos);
        if (!first || pos >= value.size() || value[pos] != '-')
            return boost::none;
        ++pos;
        const auto last = readDigits(value, pos);
        if (!last || pos >= value.size() || value[pos] != '/')
            return boost::none;
        ++pos;
        range.first = *first;
        range.last = *last;
    }
    const auto total = readDigits(value, pos);
    if (!total || pos != value.size())
        return boost::none;
    range.total = *total;
    return range;
}

struct CookieMatch {
    std::string name;
    std::string value;
    std::size_t end = 0;
};

// The first "\s*([^=]+)\s*=\s*([^;]*);" from pos on: the name runs to the
// first "=" (spaces before it kept), the value from the first non-space after
// it to the next ";", which must exist.
boost::optional<CookieMatch> nextCookiePair(const std::string& text, std::size_t from)
{
    // For "a=1; b=2;" a search from 0 gives "a", "1" and end 4. From 4 it skips the space and
    // gives "b", "2" and end 9, where the next search finds nothing.
    for (std::size_t start = from; start < text.size(); ++start) {
        std::size_t nameStart = start;
        while (nameStart < text.size() && isRegexSpace(text[nameStart]))
            ++nameStart;
        if (nameStart >= text.size())
            return boost::none;
        // A name needs at least one character, so " =x;" backs up one place and gets the name " ".
        if (text[nameStart] == '=' && nameStart > start)
            --nameStart; // the last space is the whole name
        // Without a space to fall back on, as in "=a=1;", the search starts again one character
        // later and finds the name "a".
        if (text[nameStart] == '=')
            continue;
        const auto equals = text.find('=', nameStart);
        // Once a "=" or a ";" is missing, a later start can't find it either, so the search ends
        // instead of trying on.
        if (equals == std::string::npos)
            return boost::none;
        std::size_t valueStart = equals + 1;
        while (valueStart < text.size() && isRegexSpace(text[valueStart]))
            ++valueStart;
        // The value may be empty: in "a=;" the semicolon is found at valueStart itself.
        const auto semicolon = text.find(';', valueStart);
        if (semicolon == std::string::npos)
            return boost::none;
        return CookieMatch{text.substr(nameStart, equals - nameStart), text.substr(valueStart, semicolon - valueStart),
                           semicolon + 1};
    }
    return boost::none;
}

// "https?://.+" as a whole: "." takes any byte but CR and LF.
bool isHttpUrlText(const std::string& text, bool caseSensitive)
{
    const auto startsWith = [&](const std::string& prefix) {
        if (text.size() <= prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            const char c = caseSensitive ? text[i] : static_cast<char>(std::tolower(byte));
            if (c != prefix[i])
                return false;
        }
        return true;
    };
    // restStart is the length of the prefix that matched; 0 means that neither did.
    const std::size_t restStart = startsWith("http://") ? 7 : startsWith("https://") ? 8 : 0;
    return restStart != 0 && text.find_first_of("\r\n", restStart) == std::string::npos;
}

std::pair<std::string, std::string> cookiePair(const std::string& name, const std::string& value)
{
    // A value of just two quote characters counts as empty, which applyCookie takes as a deletion.
    return {name, value == "\"\"" ? std::string() : value};
}

void applyCookie(const std::pair<std::string, std::string>& cookie, CookieMap& cookies)
{
    if (cookie.second.empty())
        cookies.erase(cookie.first);
    else
        cookies[cookie.first] = cookie.second;
}

std::string decodeQueryPart(std::string part)
{
    // Plus signs become spaces before the escapes are decoded, so that "%2B" still gives a real
    // plus sign.
    std::replace(part.begin(), part.end(), '+', ' ');
    return UrlDecode(part);
}

bool isUnreserved(unsigned char c)
{
    // The ranges are spelled out because std::isalnum depends on the locale and could let bytes
    // above 0x7F pass unescaped.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

} // namespace

bool IsHttpOk(const boost::system::error_code& error)
{
    // Success without any status has the value 0, which statusOf leaves at 0 and not 200, so it
    // needs its own test.
    return error.value() == 0 || statusOf(error) == 200;
}

bool IsHttpCreated(const boost::system::error_code& error)
{
    return statusOf(error) == 201;
}

bool IsHttpNotFound(const boost::system::error_code& error)
{
    return statusOf(error) == 404;
}

bool IsHttpRedirect(const boost::system::error_code& error)
{
    switch (statusOf(error)) {
    // Not every 3xx code counts: 300 and 304, for example, give false.
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return true;
    default:
        return false;
    }
}

bool IsHttpTooManyRequests(const boost::system::error_code& error)
{
    return statusOf(error) == 429;
}

std::string FormatRequestError(const HttpSimpleResponse& response)
{
    static const std::string mainFormat = "Request to '%1%' failed with error: %2% (%3%).";
    // The URL may carry a client id or a token: only its redacted form is written.
    std::string text
        = boost::str(boost::format(mainFormat) % RedactUrl(response.url) % response.error % response.error.message());
    // A proxy's refusal is its own answer, never the site's.
    if (const auto refusal = ProxyRefusal(response)) {
        // ProxyRefusal and ResponseStatus test response.proxy in opposite ways, so at most one of
        // them has a value and at most one suffix is added.
        text += boost::str(boost::format(" proxy %1% refused the tunnel: %2% (%3%)") % response.proxy % *refusal
                           % refusal->message());
    } else if (const auto status = ResponseStatus(response)) {
        text += boost::str(boost::format(" http error: %1% (%2%)") % *status % status->message());
    }
    return text;
}

boost::optional<boost::system::error_code> ProxyRefusal(const HttpSimpleResponse& response)
{
    if (response.proxy.empty())
        return boost::none;
    // A refusal that came without an HTTP status falls back on the request's own error, so a
    // response that names a proxy gives a value in either case.
    return response.httpError ? *response.httpError : response.error;
}

boost::optional<boost::system::error_code> ResponseStatus(const HttpSimpleResponse& response)
{
    if (!response.proxy.empty())
        return boost::none;
    return response.httpError;
}

ContentRange ParseContentRange(const HeaderList& headers)
{
    const auto range = readContentRange(headers);
    if (!range || range->unsatisfied)
        return {};
    return {range->first, range->last, range->total, true};
}

boost::optional<std::uint64_t> ParseUnsatisfiedRange(const HeaderList& headers)
{
    const auto range = readContentRange(headers);
    if (!range || !range->unsatisfied)
        return boost::none;
    return range->total;
}

boost::optional<std::uint64_t> GetHeaderNumber(const HeaderList& headers, const std::string& name)
{
    for (const auto& [headerName, value] : headers) {
        if (!iequalsHeaderName(headerName, name))
            continue;
        // A field that doesn't read as a number is passed over and the next one of that name is
        // tried: "abc" and then "12" give 12.
        if (auto number = readUnsigned(value))
            return number;
    }
    return boost::none;
}

std::uint64_t GetContentLength(const HeaderList& headers, std::uint64_t defaultValue)
{
    // The first readable field wins even when a later one differs; ReadContentLength is the reader
    // that refuses such a disagreement.
    return GetHeaderNumber(headers, "Content-Length").value_or(defaultValue);
}

boost::optional<std::uint64_t> GetContentLengthOptional(const HeaderList& headers)
{
    return GetHeaderNumber(headers, "Content-Length");
}

boost::optional<std::uint64_t> ReadContentLength(const HeaderList& headers)
{
    // As beast's parser: every element of every field a number, no element
    // empty, all of them equal.
    const std::string joined = GetJoinedHeaderValues(headers, "Content-Length");
    const auto elements = ReadTokenList(joined);
    // The token list leaves out empty elements, so its size is checked against the commas: "5,,5"
    // has 2 elements, but its 2 commas call for 3. A missing header gives an empty list and thus
    // none.
    if (!elements || elements->empty()
        || elements->size() != static_cast<std::size_t>(std::count(joined.begin(), joined.end(), ',')) + 1)
        return boost::none;
    boost::optional<std::uint64_t> length;
    for (const auto element : *elements) {
        const std::string text(element);
        // lexical_cast would take "+5" as 5, so anything but digits is turned away before the
        // conversion.
        if (digitsEnd(text, 0) != text.size())
            return boost::none;
        const auto number = readUnsigned(text);
        // Repeats are compared as numbers: "5, 5" gives 5, while "5, 6" gives none.
        if (!number || (length && *length != *number))
            return boost::none;
        length = number;
    }
    return length;
}

std::string GetContentType(const HeaderList& headers)
{
    return getHeaderValue(headers, "Content-Type");
}

bool IsChunked(const HeaderList& headers)
{
    // The whole value of a single field is compared, so a list such as "gzip, chunked" doesn't
    // match here.
    return std::any_of(headers.begin(), headers.end(), [](const auto& header) {
        return iequalsHeaderName(header.first, "Transfer-Encoding") && iequalsHeaderName(header.second, "chunked");
    });
}

std::string GetJoinedHeaderValues(const HeaderList& headers, const std::string& name)
{
    std::string joined;
    // A flag is needed because joined.empty() can't tell that a first field was empty: "" and "5"
    // have to give ", 5", which ReadContentLength then refuses.
    bool first = true;
    for (const auto& [headerName, value] : headers) {
        if (!iequalsHeaderName(headerName, name))
            continue;
        if (!first)
            joined += ", ";
        joined += value;
        first = false;
    }
    return joined;
}

// The returned views point into text, so the caller has to keep that string alive for as long as
// it uses them.
boost::optional<std::vector<std::string_view>> ReadTokenList(std::string_view text)
{
    // Beast's token_list ends quietly at the first malformed element, so without this check a
    // broken list would look like a shorter valid one.
    if (!boost::beast::http::validate_list(boost::beast::http::opt_token_list(text)))
        return boost::none;
    std::vector<std::string_view> tokens;
    for (const auto token : boost::beast::http::token_list(text))
        tokens.emplace_back(token.data(), token.size());
    return tokens;
}

bool TransferCodingsAreUndone(const HeaderList& headers)
{
    const std::string joined = GetJoinedHeaderValues(headers, "Transfer-Encoding");
    const auto codings = ReadTokenList(joined);
    if (!codings)
        return false;
    // "identity, chunked" and an absent header give true. "chunked, identity" gives false because
    // chunked is accepted only in the last place, and "gzip, chunked" because the gzip coding
    // would still be on the body.
    for (std::size_t i = 0; i < codings->size(); ++i) {
        const std::string_view coding = (*codings)[i];
        const bool last = i + 1 == codings->size();
        if (!boost::algorithm::iequals(coding, "identity") && !(last && boost::algorithm::iequals(coding, "chunked")))
            return false;
    }
    return true;
}

bool IsLocationHeader(const std::pair<std::string, std::string>& header)
{
    return iequalsHeaderName(header.first, "location");
}

std::string GetLocation(const HeaderList& headers)
{
    const auto it = std::find_if(headers.begin(), headers.end(), IsLocationHeader);
    return it == headers.end() ? std::string() : it->second;
}

std::pair<std::string, std::string> ParseSetCookie(const std::string& value)
{
    const auto match = nextCookiePair(value, 0);
    // An unmatched header becomes a pair with an empty name and value. Applying it can only erase
    // the name "", which nextCookiePair never produces.
    return match ? cookiePair(match->name, match->value) : std::pair<std::string, std::string>();
}

void ParseSetCookies(const HeaderList& headers, CookieMap& cookies)
{
    // The pairs are gathered before any is applied, since they take effect by length of value and
    // not by header order. The sort is stable, so of two equally long values the later header
    // wins.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, value] : headers) {
        if (iequalsHeaderName(name, "Set-Cookie"))
            pairs.push_back(ParseSetCookie(value));
    }
    // Deletions first, and of two values for one name the longer one wins.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
    for (const auto& pair : pairs)
        applyCookie(pair, cookies);
}

CookieMap GetCookies(const HeaderList& headers)
{
    CookieMap cookies;
    ParseSetCookies(headers, cookies);
    return cookies;
}

CookieMap ParseCookieString(const std::string& text)
{
    CookieMap cookies;
    // Pairs apply in the order of the text, unlike in ParseSetCookies, so "a=1; a=;" ends without
    // a. Each end lies past a semicolon, so every round moves forward.
    for (auto match = nextCookiePair(text, 0); match; match = nextCookiePair(text, match->end))
        applyCookie(cookiePair(match->name, match->value), cookies);
    return cookies;
}

std::string UrlEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // As an unsigned byte, both halves index the table from 0 to 15; a negative char would
        // reach in front of it. The byte 0xE9 becomes "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string UrlDecode(const std::string& text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "%41" gives "A". A percent sign with fewer than two characters after it is copied as it
        // stands, so "5%" stays "5%".
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            const std::string digits = text.substr(i + 1, 2);
            decoded += static_cast<char>(std::strtol(digits.c_str(), nullptr, 16));
            // Skipping both digits means that decoded output is not decoded again: "%2541" gives
            // "%41".
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

bool HasQuery(const std::string& url)
{
    return url.find('?') != std::string::npos;
}

bool IsAbsoluteUrl(const std::string& text)
{
    return isHttpUrlText(text, true);
}

std::string ReplaceNonAscii(const std::string& text, const std::string& pattern, RegexMatchFlags matchFlags,
                            RegexSyntaxFlags syntaxFlags)
{
    std::string result =
        regexReplace(text, pattern, [](const std::smatch& match) { return UrlEncode(match.str()); }, matchFlags,
                     syntaxFlags);
    return result.empty() ? text : result;
}

std::string EscapeNonAscii(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // ASCII stays untouched, including "/", "?" and "%", so URL structure and existing escapes
        // survive. The UTF-8 bytes C3 A9 become "%C3%A9".
        if (static_cast<unsigned char>(c) < 0x80)
            escaped += c;
        else
            escaped += UrlEncode(std::string(1, c));
    }
    return escaped;
}

namespace {

// "http://" or "https://" and at least one more character, in any letter case.
bool isAbsoluteHttpUrl(const std::string& href)
{
    return isHttpUrlText(href, false);
}

const std::string redacted = "<redacted>";

std::string redactQuery(const std::string& query)
{
    std::string result;
    const auto parameters = split(query, "&", 1);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto& parameter = parameters[i];
        // The name stays readable and the value goes: "token=abc" becomes "token=<redacted>". A
        // parameter without "=" is written as it is.
        const auto equals = parameter.find('=');
        if (i != 0)
            result += '&';
        result += equals == std::string::npos ? parameter : parameter.substr(0, equals + 1) + redacted;
    }
    return result;
}

} // namespace

std::string BuildUrlFromHref(std::string base, std::string href)
{
    if (isAbsoluteHttpUrl(href)) {
        // Only the scheme is lowered, because letter case can matter in the rest. An absolute href
        // replaces the base altogether.
        const auto colon = href.find(':');
        std::transform(href.begin(), href.begin() + static_cast<std::ptrdiff_t>(colon), href.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        return href;
    }
    UrlBuilder builder(base);
    // An empty reference means the base document itself, and its fragment doesn't carry over.
    if (href.empty())
        builder.clearFragment();
    else
        builder.parse(href);
    return builder.build().toString();
}

std::string BuildUrlFromHrefEscaped(const std::string& base, const std::string& href)
{
    return BuildUrlFromHref(EscapeNonAscii(base), EscapeNonAscii(href));
}

namespace {

std::string redactedUrl(const std::string& url)
{
    const auto parts = uri::parse(url);
    // Text that can't be taken apart can't be redacted piece by piece, so none of it is shown.
    if (!parts)
        return redacted;
    std::string result = parts->scheme + ":";
    // The original text is consulted so that a URL without an authority, such as "mailto:x",
    // doesn't gain a "//".
    if (url.compare(parts->scheme.size() + 1, 2, "//") == 0) {
        result += "//";
        if (parts->userInfo)
            result += redacted + "@";
        // A host with a colon in it is an IPv6 address and needs its brackets, or the port could
        // not be told apart from it.
        result += parts->host.find(':') == std::string::npos ? parts->host : "[" + parts->host + "]";
        if (parts->port)
            result += ":" + *parts->port;
    }
    result += parts->path;
    if (parts->query)
        result += "?" + redactQuery(*parts->query);
    if (parts->fragment)
        result += "#" + redacted;
    return result;
}

} // namespace

std::string RedactUrl(const std::string& url)
{
    // The cut comes last: a URL shortened first might no longer parse, and the log would hold
    // nothing but the marker.
    return boundedForLog(redactedUrl(url), maxRedactedLength);
}

std::string RedactTarget(const std::string& text)
{
    if (text.empty() || text == "*")
        return text;
    if (uri::parse(text))
        return RedactUrl(text);
    // A reference: redacted as part of a stand-in URL, which is cut off again.
    const std::string standIn = text.compare(0, 2, "//") == 0 ? "http:"
        : text[0] == '/'                                     ? "http://host"
                                                             : "http://host/";
    const std::string redactedStandIn = redactedUrl(standIn + text);
    // If the combined URL didn't parse, the result is the bare marker of 10 characters, on which
    // substr(11) would throw; the prefix test catches that.
    return redactedStandIn.compare(0, standIn.size(), standIn) == 0
        ? boundedForLog(redactedStandIn.substr(standIn.size()), maxRedactedLength)
        : redacted;
}

HeaderList ParseQuery(const std::string& text)
{
    HeaderList pairs;
    // The text is split before anything is decoded, so an escaped "%26" or "%3D" stays inside its
    // name or value.
    for (const auto& piece : splitTrimmed(text, std::string("&;"), 1)) {
        const auto parts = splitTrimmed(piece, '=', 1);
        // A piece that doesn't split into exactly a name and a value is dropped.
        if (parts.size() == 2)
            pairs.emplace_back(decodeQueryPart(parts[0]), decodeQueryPart(parts[1]));
    }
    return pairs;
}

void NormalizeUrl(std::string& url)
{
    const auto schemeEnd = url.find("://");
    const std::size_t restStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    const std::vector<std::string> segments = split(url.substr(restStart), "/", 1);

    // The host of an absolute URL, or the empty segment before a leading
    // "/", is never removed by "..".
    const bool keepFirst = restStart != 0 || segments.front().empty();
    std::vector<std::string> kept;
    if (keepFirst)
        kept.push_back(segments.front());
    for (std::size_t i = keepFirst ? 1 : 0; i < segments.size(); ++i) {
        const std::string& segment = segments[i];
        if (segment == ".")
            continue;
        if (segment == "..") {
            if (kept.size() <= (keepFirst ? 1u : 0u))
                throw std::string("Can't build Url");
            kept.pop_back();
            continue;
        }
        kept.push_back(segment);
    }

    std::string normalized = url.substr(0, restStart);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i != 0)
            normalized += '/';
        normalized += kept[i];
    }
    // url is assigned only at the end, so it keeps its old value when a ".." throws.
    url = std::move(normalized);
}

std::wstring UnescapeUnicode(const std::wstring& text)
{
    // The text makes a round trip through UTF-8 because the helper that does the unescaping works
    // on narrow strings.
    return utf8ToWide(unescapeUnicode(wideToUtf8(text)));
}

} // namespace lumora::http

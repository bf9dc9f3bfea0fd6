#pragma once

#include "lumora/Regex.h"
#include "lumora/http/ContentRange.h"
#include "lumora/http/HttpHeaders.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <boost/optional.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Shared helpers of the HTTP layer: status tests, response headers, cookies
// and URLs.
namespace lumora::http {

// The value is read as an HTTP status (unknown values count as 0); the
// category plays no part.
bool IsHttpOk(const boost::system::error_code& error); // also true for value 0
bool IsHttpCreated(const boost::system::error_code& error);
bool IsHttpNotFound(const boost::system::error_code& error);
bool IsHttpRedirect(const boost::system::error_code& error); // 301, 302, 303, 307, 308
bool IsHttpTooManyRequests(const boost::system::error_code& error);

// Whose answer a failed response's status is. ProxyRefusal: the refusal of
// the proxy that response.proxy names, its CONNECT status (httpError) or SOCKS
// reply (error); none otherwise. ResponseStatus: the HTTP status of the
// response read (httpError); none for a proxy's refusal. Over plain http
// through an HTTP proxy the response read may be the proxy's own (a 407, a
// 502), which cannot be told from the site's.
boost::optional<boost::system::error_code> ProxyRefusal(const HttpSimpleResponse& response);
boost::optional<boost::system::error_code> ResponseStatus(const HttpSimpleResponse& response);

// "Request to '<url>' failed with error: <error> (<message>)." and, when the
// HTTP error is set, " http error: <error> (<message>)"; for a proxy's
// refusal, " proxy <host:port> refused the tunnel: <error> (<message>)" in its
// place, with the proxy's status or SOCKS reply. The URL is written as
// RedactUrl gives it: every "request failed" line of the program uses this.
std::string FormatRequestError(const HttpSimpleResponse& response);

// "Content-Range: bytes first-last/complete" as RFC 9110 section 14.4 writes
// it (the unit in any case, whitespace only around the value); an empty
// record for any other value, for "bytes */N", for a complete length of "*"
// and when the field is missing or sent twice.
ContentRange ParseContentRange(const HeaderList& headers);
// The complete length a 416 gives as "Content-Range: bytes */N", by the same
// reading; none for any other value.
boost::optional<std::uint64_t> ParseUnsatisfiedRange(const HeaderList& headers);
// The first header of that name whose whole value is an unsigned decimal
// number.
boost::optional<std::uint64_t> GetHeaderNumber(const HeaderList& headers, const std::string& name);
std::uint64_t GetContentLength(const HeaderList& headers, std::uint64_t defaultValue);
boost::optional<std::uint64_t> GetContentLengthOptional(const HeaderList& headers);
// The body length the transport's parser takes from the Content-Length
// fields: every field read as a list of decimal numbers ("10", "10, 10"), all
// of them equal; none without such a field or when the fields do not read so.
boost::optional<std::uint64_t> ReadContentLength(const HeaderList& headers);
std::string GetContentType(const HeaderList& headers);
bool IsChunked(const HeaderList& headers);
// Every value of the fields of that name, in order, joined by ", ": a list
// sent as several fields reads as the one list they make together.
std::string GetJoinedHeaderValues(const HeaderList& headers, const std::string& name);
// The tokens of a comma-separated list ("gzip, chunked") as beast's
// token_list reads them, as views into text; none when the text is not such
// a list, where token_list stops without a word at the first byte it cannot
// read.
boost::optional<std::vector<std::string_view>> ReadTokenList(std::string_view text);
// True when the transport hands the body with no transfer coding left on it:
// the parser undoes a final "chunked" only (the last coding over all
// Transfer-Encoding fields), so every other coding must be "identity".
bool TransferCodingsAreUndone(const HeaderList& headers);
bool IsLocationHeader(const std::pair<std::string, std::string>& header);
std::string GetLocation(const HeaderList& headers);

// (name, value) of one Set-Cookie value; two empty texts when it does not
// parse (a pair must end with ";").
std::pair<std::string, std::string> ParseSetCookie(const std::string& value);
// Applies every Set-Cookie header to the map, shorter values first: an empty
// value removes the name, of two values for one name the longer wins.
void ParseSetCookies(const HeaderList& headers, CookieMap& cookies);
CookieMap GetCookies(const HeaderList& headers);
// "a=1; b=2;" pairs, each closed by ";", in text order.
CookieMap ParseCookieString(const std::string& text);

// Percent-encodes every byte but letters, digits and "-._~".
std::string UrlEncode(const std::string& text);
// "+" becomes a space, "%XY" the byte XY; a "%" near the end stays.
std::string UrlDecode(const std::string& text);
bool HasQuery(const std::string& url);
// Case-sensitive: "http://" or "https://" and at least one more character.
bool IsAbsoluteUrl(const std::string& text);
// Every byte from 0x80 up percent-encoded, everything else unchanged.
std::string EscapeNonAscii(const std::string& text);
// EscapeNonAscii's replacement with the caller's pattern and flags.
std::string ReplaceNonAscii(const std::string& text, const std::string& pattern,
                            RegexMatchFlags matchFlags = regexMatchDefault,
                            RegexSyntaxFlags syntaxFlags = regexEcmaScript);
// The href resolved against the base as RFC 3986 section 5 resolves a
// reference (the routine of UrlBuilder::parse). An absolute http or https
// href, in any letter case, is taken as it is with its scheme in lower case.
// Throws UriException for an empty base or a text the URL parser refuses.
std::string BuildUrlFromHref(std::string base, std::string href);
// The same after EscapeNonAscii of both texts.
std::string BuildUrlFromHrefEscaped(const std::string& base, const std::string& href);
// Both redactions keep this many bytes of what they give and then write
// "...(<n> more bytes)".
constexpr std::size_t maxRedactedLength = 300;
// The URL for a log line: user information, every query value and the
// fragment become "<redacted>"; a text that is no URL becomes "<redacted>".
std::string RedactUrl(const std::string& url);
// A request target or Location value for a log line: an absolute URL as
// RedactUrl gives it, a reference ("/a?b=c", "page#f", "//host/x?y=z") with
// its user information, query values and fragment redacted the same way;
// "*" and the empty text unchanged.
std::string RedactTarget(const std::string& text);
// "a=1&b=x+y;c" pieces with exactly one "=", decoded.
HeaderList ParseQuery(const std::string& text);
// Removes "." and ".." path segments in place. Throws the std::string
// "Can't build Url" for a ".." with no path segment before it (the host is
// never removed); the URL is then unchanged.
void NormalizeUrl(std::string& url);
std::wstring UnescapeUnicode(const std::wstring& text);

} // namespace lumora::http

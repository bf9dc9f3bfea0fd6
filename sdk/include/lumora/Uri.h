#pragma once

#include <optional>
#include <string>
#include <string_view>

// The SDK's URI syntax (RFC 3986), kept behind these functions so that
// callers do not depend on the parser library.
namespace lumora::uri {

// True only when the whole text is an absolute URI (a scheme followed by
// ":" and the rest of a URI, with an optional query and fragment).
bool isValid(std::string_view text);

// The components of a URI reference, percent-encoded as written. A component
// the text does not carry is absent; the path is always there, maybe empty.
struct Reference {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// The parts of an absolute URI, percent escapes kept as written. The host of
// an IPv6 literal comes without its brackets. A part the text does not carry
// is absent (an empty one, as in "?" or "user@", is present and empty).
struct Parts {
    std::string scheme;
    std::optional<std::string> userInfo;
    std::string host;
    std::optional<std::string> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// The parts of an absolute URI; empty when the grammar refuses the text or
// its port is past 65535.
std::optional<Parts> parse(std::string_view text);

// The host and port of an absolute URI as an HTTP Host field carries them
// (RFC 9110 section 7.2): the host as written, an IP literal in its
// brackets, then ":" and the port unless the port is absent, empty or the
// scheme's default (80 for http, 443 for https, any letter case). Empty when
// the grammar refuses the text.
std::optional<std::string> hostField(std::string_view text);

// The port a connection for the parts goes to, as the resolver takes it: the
// URI's own port when it names one, else 80 for http and 443 for https (any
// letter case, as schemes are compared); empty for any other scheme.
std::string connectionPort(const Parts& parts);

// True when the parts' scheme is scheme (given in lower case) in any letter
// case: schemes are case-insensitive (RFC 3986 section 3.1).
bool hasScheme(const Parts& parts, std::string_view scheme);

// True for an absolute URI with the scheme http or https (any letter case)
// and a host: an address that may be fetched as, or opened in a browser as,
// a web page.
bool isWebAddress(std::string_view text);

// Percent-encodes the bytes that RFC 3986 allows nowhere in a URI (controls,
// space, non-ASCII, '"', '<', '>', '\', '^', '`', '{', '|', '}', and a '%'
// not followed by two hex digits); every other byte stays as it is.
std::string encodeDisallowed(std::string_view text);

// The text as a URI reference; empty when the grammar refuses it.
std::optional<Reference> parseReference(std::string_view text);

// The reference resolved against an absolute base (RFC 3986 section 5.2);
// empty when either text is refused.
std::optional<Reference> resolve(std::string_view base, std::string_view reference);

} // namespace lumora::uri

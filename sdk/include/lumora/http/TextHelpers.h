#pragma once

#include "lumora/Regex.h"
#include "lumora/http/HttpHeaders.h"

#include <boost/optional.hpp>

#include <string>

// HTML character references, backslash escapes and a few URL rewrites.
namespace lumora::http {

// "&#x41;" and "&#0x41;" style references (through lumora::unescapeHexCodes).
std::string DecodeHexEntities(const std::string& text);
// A backslash, "x" and two hex digits: the UTF-8 of that code point.
std::string DecodeHexEscapes(const std::string& text);
// "&#65;" style references.
std::string DecodeDecimalEntities(const std::string& text);
// "&amp;" style references of the two entity tables; an unknown name stays
// as the bare name.
std::string DecodeNamedEntities(const std::string& text);
// Hex, then decimal, then named references, one pass each.
std::string DecodeHtmlEntities(const std::string& text);
// A backslash before a backslash, "/" or '"' gives that character; before
// "n" a line feed; anything else stays.
std::string UnescapeBackslashes(const std::string& text);

// The replacements of the decoders with the caller's pattern (group 1 holds
// the digits or the name) and flags; the text itself when the result is empty.
// A number that cannot be read or encoded leaves its digits.
std::string ReplaceDecimalCodes(const std::string& text, const std::string& pattern,
                                RegexMatchFlags matchFlags = regexMatchDefault,
                                RegexSyntaxFlags syntaxFlags = regexEcmaScript);
std::string ReplaceHexCodes(const std::string& text, const std::string& pattern,
                            RegexMatchFlags matchFlags = regexMatchDefault,
                            RegexSyntaxFlags syntaxFlags = regexEcmaScript);
std::string ReplaceNamedEntities(const std::string& text, const std::string& pattern,
                                 RegexMatchFlags matchFlags = regexMatchDefault,
                                 RegexSyntaxFlags syntaxFlags = regexEcmaScript);
// Groups 1 to 3 give their own text, group 4 a line feed.
std::string ReplaceBackslashEscapes(const std::string& text, const std::string& pattern,
                                    RegexMatchFlags matchFlags = regexMatchDefault,
                                    RegexSyntaxFlags syntaxFlags = regexEcmaScript);

// The UTF-8 text of a named entity: the case-insensitive table, then the
// table of names whose case matters.
boost::optional<std::string> findHtmlEntity(const std::string& name);
boost::optional<std::string> findCasedHtmlEntity(const std::string& name);

// 0: an absolute http or https URL (case-sensitive scheme), 1: starts with
// "/", 2: anything else, the empty text included.
int ClassifyHref(const std::string& href);
// The URL without its file name or, when it has none, its last directory.
// Throws UriException for a text the URL parser refuses.
std::string ParentUrl(const std::string& url);
// "https:" before a text that starts with "//".
std::string FixProtocolRelativeUrl(const std::string& url);
// The first "www." of the URL becomes "m." when the host starts with "www.";
// ToDesktopHost the other way round. Other URLs come back unchanged.
std::string ToMobileHost(const std::string& url);
std::string ToDesktopHost(const std::string& url);

// The value of the first header of that name whose value has a non-empty
// group 1 for the pattern; "" when none has.
std::string getHeaderValueMatching(const HeaderList& headers, const std::string& name, const std::string& pattern);

} // namespace lumora::http

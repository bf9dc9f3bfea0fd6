/*
 * Turns escaped text into plain UTF-8 and makes small edits to URLs. The Replace functions run a
 * caller's regular expression and hand its groups to a callback, while the decimal and named
 * Decode functions use a hand-written scanner. Both routes meet in numericText and namedText, and
 * both return the input when the result would be empty. The URL helpers build on UrlBuilder or the
 * uri parser, and the last function picks a header by name and pattern.
 */
#include "lumora/http/TextHelpers.h"

#include "lumora/Text.h"
#include "lumora/Uri.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/UrlBuilder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace lumora::http {

namespace {

struct Entity {
    const char* name;
    char32_t code;
};

// Sorted by name (byte order) for the binary search.
constexpr std::array<Entity, 42> caselessEntities{{
    {"acute", 0xB4},  {"amp", 0x26},    {"brvbar", 0xA6}, {"cedil", 0xB8},  {"cent", 0xA2},   {"copy", 0xA9},
    {"curren", 0xA4}, {"deg", 0xB0},    {"divide", 0xF7}, {"euro", 0x20AC}, {"frac12", 0xBD}, {"frac14", 0xBC},
    {"frac34", 0xBE}, {"gt", 0x3E},     {"iexcl", 0xA1},  {"iquest", 0xBF}, {"laquo", 0xAB},  {"lsquo", 0x2018},
    {"lt", 0x3C},     {"macr", 0xAF},   {"micro", 0xB5},  {"middot", 0xB7}, {"nbsp", 0xA0},   {"not", 0xAC},
    {"ordf", 0xAA},   {"ordm", 0xBA},   {"para", 0xB6},   {"plusmn", 0xB1}, {"pound", 0xA3},  {"quot", 0x22},
    {"raquo", 0xBB},  {"reg", 0xAE},    {"rsquo", 0x2019}, {"sect", 0xA7},  {"shy", 0xAD},    {"sup1", 0xB9},
    {"sup2", 0xB2},   {"sup3", 0xB3},   {"szlig", 0xDF},  {"times", 0xD7},  {"uml", 0xA8},    {"yen", 0xA5},
}};

// Names whose letter case chooses the character, such as "AElig" and "aelig". Byte order puts
// capitals before small letters, and the binary search depends on it.
constexpr std::array<Entity, 14> casedEntities{{
    {"AElig", 0xC6}, {"Aring", 0xC5}, {"Ccedil", 0xC7}, {"ETH", 0xD0},    {"Ntilde", 0xD1}, {"OElig", 0x152},
    {"Oslash", 0xD8}, {"THORN", 0xDE}, {"aelig", 0xE6},  {"ccedil", 0xE7}, {"eth", 0xF0},    {"ntilde", 0xF1},
    {"oelig", 0x153}, {"thorn", 0xFE},
}};

template <std::size_t N>
boost::optional<std::string> findEntity(const std::array<Entity, N>& table, const std::string& name)
{
    const auto it = std::lower_bound(table.begin(), table.end(), name, [](const Entity& entity, const std::string& key) {
        return std::strcmp(entity.name, key.c_str()) < 0;
    });
    // lower_bound gives the first name not less than the key, so equality still has to be checked.
    if (it == table.end() || name != it->name)
        return boost::none;
    return wideToUtf8(codePointsToWide(std::u32string(1, it->code)));
}

// Group 1 read as an unsigned 32-bit number; nothing for no digits or a
// larger value.
boost::optional<std::uint32_t> readNumber(const std::string& digits, int base)
{
    if (digits.empty())
        return boost::none;
    std::uint64_t value = 0;
    for (const char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else
            return boost::none;
        // Letters up to "z" are read as digits first, so this check is what rejects "a" in base 10
        // or "g" in base 16.
        if (digit >= base)
            return boost::none;
        // The range check after each digit keeps the next step far below the 64-bit limit, however
        // long the run is.
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFull)
            return boost::none;
    }
    return static_cast<std::uint32_t>(value);
}

// The UTF-8 of the code point, empty for a surrogate or a value past U+10FFFF.
std::string numericText(const std::string& digits, int base)
{
    const auto value = readNumber(digits, base);
    // A number that can't be read leaves its bare digits: "&#99999999999;" becomes "99999999999".
    if (!value)
        return digits;
    return wideToUtf8(codePointsToWide(std::u32string(1, static_cast<char32_t>(*value))));
}

std::string numericReplacement(const std::smatch& match, int base)
{
    return numericText(match[1].str(), base);
}

// The caseless table goes first and the cased one second. A name in neither comes back bare, so
// "&foo;" turns into "foo".
std::string namedText(const std::string& name)
{
    if (auto text = findHtmlEntity(name))
        return *text;
    if (auto text = findCasedHtmlEntity(name))
        return *text;
    return name;
}

std::string namedReplacement(const std::smatch& match)
{
    return namedText(match[1].str());
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The prefix, a run of group characters and ";" (what "&#(\\d+);" and
// "&([a-zA-Z]+);" match), found by hand and replaced by the replacement of the
// run; the text itself when the result is empty, as the regular-expression
// forms give it. Feed text may hold runs far longer than std::regex's
// recursion can take.
template <class Replacement>
std::string replaceReferences(
    const std::string& text, const std::string& prefix, bool (*inGroup)(char), Replacement replacement)
{
    std::string result;
    result.reserve(text.size());
    // End of the last replaced reference in the text. For "a&#65;b" the match starts at 1 and its
    // digits at 3, the ";" is at 5, and copied becomes 6; the output is "a", "A" and then the tail
    // "b".
    std::size_t copied = 0;
    for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const std::size_t groupStart = at + prefix.size();
        std::size_t end = groupStart;
        while (end < text.size() && inGroup(text[end]))
            ++end;
        // The search goes on one character after the failed prefix, so in "&amp&lt;" the first run
        // is kept as text and the second is still replaced.
        if (end == groupStart || end >= text.size() || text[end] != ';')
            continue;
        result.append(text, copied, at - copied);
        result += replacement(text.substr(groupStart, end - groupStart));
        copied = end + 1;
        // The loop's at + 1 then starts just past the ";", and replacement text is not scanned
        // again.
        at = end;
    }
    // A replacement leaves copied above zero, so zero means that nothing was found.
    if (copied == 0)
        return text;
    result.append(text, copied, std::string::npos);
    return result.empty() ? text : result;
}

// Groups 1 to 3 stand for themselves and group 4 stands for a line feed, so a caller's own pattern
// must number its groups this way. The size checks allow patterns with fewer groups.
std::string backslashReplacement(const std::smatch& match)
{
    for (std::size_t group = 1; group <= 3 && group < match.size(); ++group) {
        if (match[group].matched)
            return match[group].str();
    }
    if (match.size() > 4 && match[4].matched)
        return "\n";
    return {};
}

// An empty result gives the input back, so a text made up wholly of matches that decode to nothing
// is kept as it was.
std::string replaceOrKeep(const std::string& text, const std::string& pattern, const RegexReplacer& replacer,
                          RegexMatchFlags matchFlags, RegexSyntaxFlags syntaxFlags)
{
    std::string result = regexReplace(text, pattern, replacer, matchFlags, syntaxFlags);
    return result.empty() ? text : result;
}

// Group 1 is the two hex digits. They are read as a code point, not as a raw byte: "\xE9" gives
// U+00E9, which takes two bytes in UTF-8.
const std::string hexEscapePattern = "\\\\x([0-9a-fA-F]{2})";
// The group order must match backslashReplacement: backslash, slash, quote, then "n".
const std::string backslashPattern = "\\\\(?:(\\\\)|(\\/)|(\")|(n))";

} // namespace

boost::optional<std::string> findHtmlEntity(const std::string& name)
{
    std::string lower = name;
    // Folds ASCII letters by hand, which keeps the lookup free of the locale and leaves the bytes
    // of UTF-8 sequences alone.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return findEntity(caselessEntities, lower);
}

boost::optional<std::string> findCasedHtmlEntity(const std::string& name)
{
    return findEntity(casedEntities, name);
}

// Group 1 of the pattern must capture the digits alone, without "&#" or ";", as numericReplacement
// reads nothing else.
std::string ReplaceDecimalCodes(const std::string& text, const std::string& pattern, RegexMatchFlags matchFlags,
                                RegexSyntaxFlags syntaxFlags)
{
    return replaceOrKeep(text, pattern, [](const std::smatch& m) { return numericReplacement(m, 10); }, matchFlags,
                         syntaxFlags);
}

std::string ReplaceHexCodes(const std::string& text, const std::string& pattern, RegexMatchFlags matchFlags,
                            RegexSyntaxFlags syntaxFlags)
{
    return replaceOrKeep(text, pattern, [](const std::smatch& m) { return numericReplacement(m, 16); }, matchFlags,
                         syntaxFlags);
}

// Group 1 of the pattern must capture the bare name, without "&" and ";".
std::string ReplaceNamedEntities(const std::string& text, const std::string& pattern, RegexMatchFlags matchFlags,
                                 RegexSyntaxFlags syntaxFlags)
{
    return replaceOrKeep(text, pattern, namedReplacement, matchFlags, syntaxFlags);
}

std::string ReplaceBackslashEscapes(const std::string& text, const std::string& pattern, RegexMatchFlags matchFlags,
                                    RegexSyntaxFlags syntaxFlags)
{
    return replaceOrKeep(text, pattern, backslashReplacement, matchFlags, syntaxFlags);
}

std::string DecodeHexEntities(const std::string& text)
{
    return unescapeHexEntities(text);
}

std::string DecodeHexEscapes(const std::string& text)
{
    return ReplaceHexCodes(text, hexEscapePattern);
}

std::string DecodeDecimalEntities(const std::string& text)
{
    return replaceReferences(text, "&#", isDecimalDigit, [](const std::string& digits) {
        return numericText(digits, 10);
    });
}

std::string DecodeNamedEntities(const std::string& text)
{
    return replaceReferences(text, "&", isAsciiLetter, namedText);
}

std::string DecodeHtmlEntities(const std::string& text)
{
    std::string result = text;
    // Each stage reads the output of the one before, so the order matters: "&#38;lt;" becomes
    // "&lt;" in the decimal stage and "<" in the named one. "&amp;lt;" stops at "&lt;", as the
    // named stage makes a single pass.
    for (auto stage : {&DecodeHexEntities, &DecodeDecimalEntities, &DecodeNamedEntities}) {
        std::string next = stage(result);
        if (!next.empty())
            result = std::move(next);
    }
    return result;
}

std::string UnescapeBackslashes(const std::string& text)
{
    return ReplaceBackslashEscapes(text, backslashPattern);
}

// Returns 0 for an absolute http or https address, 1 for a leading slash and 2 for the rest, the
// empty text included. A protocol-relative "//host/x" counts as 1.
int ClassifyHref(const std::string& href)
{
    // IsAbsoluteUrl is "https?:\/\/.+" as a whole match, without std::regex,
    // which recursed once a character: a long href overflowed the stack.
    if (IsAbsoluteUrl(href))
        return 0;
    if (!href.empty() && href.front() == '/')
        return 1;
    return 2;
}

// Drops the file if there is one, otherwise the last directory: "/a/b" gives "/a/", and that gives
// "/". Query and fragment are kept, and a root address stays as it is. An empty text throws
// UriException from the parser.
std::string ParentUrl(const std::string& url)
{
    Url parts = UrlBuilder().parse(url).build();
    if (!parts.file.empty())
        parts.file.clear();
    else if (!parts.path.empty())
        parts.path.pop_back();
    return parts.toString();
}

std::string FixProtocolRelativeUrl(const std::string& url)
{
    // compare stops at the end of a shorter text, so an empty one or a single "/" is returned
    // unchanged.
    return url.compare(0, 2, "//") == 0 ? "https:" + url : url;
}

namespace {

std::string replaceHostPrefix(const std::string& url, const std::string& from, const std::string& to)
{
    const auto parts = uri::parse(url);
    if (!parts || parts->host.compare(0, from.size(), from) != 0)
        return url;
    std::string result = url;
    result.replace(result.find(from), from.size(), to);
    return result;
}

} // namespace

std::string ToMobileHost(const std::string& url)
{
    return replaceHostPrefix(url, "www.", "m.");
}

std::string ToDesktopHost(const std::string& url)
{
    return replaceHostPrefix(url, "m.", "www.");
}

// Returns the whole value of the first header that fits, not the captured part. The pattern needs
// a group 1, and an empty capture counts as no match; with no fitting header the result is empty.
std::string getHeaderValueMatching(const HeaderList& headers, const std::string& name, const std::string& pattern)
{
    for (const auto& [headerName, value] : headers) {
        if (iequalsHeaderName(headerName, name) && !regexSearchGroup<std::string>(value, pattern, 1).empty())
            return value;
    }
    return {};
}

} // namespace lumora::http

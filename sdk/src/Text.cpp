/*
 * Converts text between UTF-8, wide strings, file-name bytes and the local encoding, and holds
 * string helpers built around that: wide regex replacement, unescaping, splitting, reading of
 * options and JSON, and shaping of log text. Wide text carries one code point per wchar_t, which
 * takes a 32-bit wchar_t. To unescape, text is decoded by decodeUtf8, the escapes are listed by
 * their position in the wide text, and replaceHexEscapes builds the result and encodes it again.
 * The converters differ on invalid input: some drop it, the file-name pair preserves it, others
 * return empty text.
 */
#include "lumora/Text.h"

#include "lumora/Log.h"
#include "lumora/Regex.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/locale/encoding_utf.hpp>

#include <nlohmann/json.hpp>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <locale>

namespace lumora {

namespace {

constexpr char32_t maxCodePoint = 0x10FFFF;
// A parse error quotes the token it stopped at; its log line keeps this much.
constexpr std::size_t maxLoggedErrorLength = 1000;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Walks UTF-8 text: onChar gets each valid character, onInvalid the offset and
// length of each invalid or incomplete sequence (its longest prefix that could
// start a character, or one byte). A byte that cannot continue a sequence is
// never swallowed by it, so the character after a broken one survives.
template <class OnChar, class OnInvalid>
void decodeUtf8(const std::string& text, OnChar onChar, OnInvalid onInvalid)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            onChar(char32_t(lead));
            ++i;
            continue;
        }
        int needed = 0;
        char32_t cp = 0;
        // Limits for the next byte. Only the first continuation byte can have narrower ones,
        // chosen by the lead byte; after it the loop goes back to 0x80..0xBF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F; // nothing past U+10FFFF
        } else {
            // A stray continuation byte, C0, C1 or anything from F5 up cannot start a character.
            onInvalid(i, std::size_t(1));
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int got = 0;
        while (got < needed && j < n) {
            const auto next = static_cast<unsigned char>(text[j]);
            if (next < low || next > high)
                break;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
            low = 0x80;
            high = 0xBF;
            ++j;
            ++got;
        }
        if (got == needed)
            onChar(cp);
        else
            onInvalid(i, j - i);
        // j stopped at the first byte that did not fit, so decoding resumes there: E2 82 41
        // reports two invalid bytes and then yields 'A'.
        i = j;
    }
}

// Encodes cp without checking it, so callers must have ruled out surrogates and values past
// U+10FFFF. U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A byte of a file name that is no part of a character stands for itself as
// one of these (lone low surrogates, which no UTF-8 text can hold).
constexpr char32_t escapedByteFirst = 0xDC80;
constexpr char32_t escapedByteLast = 0xDCFF;

} // namespace

// Invalid sequences vanish without a mark. The reserved size suffices, as a character takes at
// least one byte.
std::wstring utf8ToWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    decodeUtf8(
        text, [&](char32_t cp) { out.push_back(static_cast<wchar_t>(cp)); }, [](std::size_t, std::size_t) {});
    return out;
}

// Keeps bytes that are not valid UTF-8, so that wideToFileName can restore the exact name. Such
// bytes are 0x80 or above, since lower ones decode by themselves, and so land in U+DC80..U+DCFF:
// 0xFF becomes U+DCFF.
std::wstring fileNameToWide(const std::string& bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    decodeUtf8(
        bytes, [&](char32_t cp) { out.push_back(static_cast<wchar_t>(cp)); },
        [&](std::size_t offset, std::size_t length) {
            for (std::size_t k = offset; k < offset + length; ++k)
                out.push_back(static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(bytes[k])));
        });
    return out;
}

// Undoes fileNameToWide. The escape range is tested first, because the surrogate check after it
// would drop those values. Other surrogates and values past U+10FFFF are left out.
std::string wideToFileName(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const auto cp = static_cast<char32_t>(c);
        if (cp >= escapedByteFirst && cp <= escapedByteLast)
            out.push_back(static_cast<char>(cp - 0xDC00));
        else if (!isSurrogate(cp) && cp <= maxCodePoint)
            appendUtf8(out, cp);
    }
    return out;
}

std::string wideToUtf8(const std::wstring& text)
{
    // Lone surrogates and values past U+10FFFF are not characters: drop them.
    std::wstring clean;
    clean.reserve(text.size());
    for (wchar_t c : text) {
        const auto cp = static_cast<char32_t>(c);
        if (!isSurrogate(cp) && cp <= maxCodePoint)
            clean.push_back(c);
    }
    return boost::locale::conv::utf_to_utf<char>(clean, boost::locale::conv::skip);
}

// Unlike in wideToUtf8, a single invalid value voids the whole result: stop makes the conversion
// throw, and the handler returns an empty string.
std::string wideToUtf8OrEmpty(const std::wstring& text)
{
    try {
        return boost::locale::conv::utf_to_utf<char>(text, boost::locale::conv::stop);
    } catch (...) {
        return {};
    }
}

// Decodes with the locale that the environment names, then encodes as UTF-8. setlocale acts on the
// whole process, so other threads see the switched locale during the call. Text that the locale
// cannot decode gives an empty result.
std::string localToUtf8(const std::string& text)
{
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied, since a later setlocale call may overwrite the string that current points to.
    const std::string saved = current ? current : "C";
    std::setlocale(LC_ALL, "");
    std::wstring wide;
    // With a null target mbstowcs only counts the wide characters; -1 reports an invalid sequence.
    const std::size_t length = std::mbstowcs(nullptr, text.c_str(), 0);
    if (length != static_cast<std::size_t>(-1)) {
        wide.resize(length);
        std::mbstowcs(wide.data(), text.c_str(), length);
    }
    std::setlocale(LC_ALL, saved.c_str());
    return wideToUtf8OrEmpty(wide);
}

std::wstring codePointsToWide(const std::u32string& codePoints)
{
    std::wstring out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints)
        if (c <= maxCodePoint && !isSurrogate(c))
            out.push_back(static_cast<wchar_t>(c));
    return out;
}

// A character past U+FFFF takes a surrogate pair in UTF-16, so 'a' followed by U+1F600 counts 3.
std::size_t utf16Length(const std::wstring& text)
{
    std::size_t units = 0;
    for (wchar_t c : text)
        units += static_cast<char32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
}

// Takes the pattern and the error text, in that order. The regex log functions format with it too,
// so a change to the placeholders has to suit them as well.
const std::string& CurrentRegexError::messageFormat()
{
    static const std::string text = "Regex '%1%', %2%";
    return text;
}

CurrentRegexError::CurrentRegexError(const std::regex_error& error, const std::wstring& pattern)
    : CurrentRegexError(error, wideToUtf8(pattern))
{
}

CurrentRegexError::CurrentRegexError(const std::regex_error& error, const std::string& pattern)
    : std::regex_error(error)
{
    const char* text = error.what();
    message_ = boost::str(boost::format(messageFormat()) % pattern
        % (text ? std::string(text) : std::string("Unknown exception")));
}

namespace {

// An empty result gives back the input: replacing the pattern "abc" by nothing in "abc" returns
// "abc". With the default flags, $1 and $& in the replacement refer to the match.
template <class Replacement>
std::wstring regexReplaceImpl(const std::wstring& input, const std::wstring& pattern, const Replacement& replacement,
    std::regex_constants::match_flag_type matchFlags, std::regex_constants::syntax_option_type syntaxFlags)
{
    return callRegex(pattern, [&] {
        std::wregex re(pattern, syntaxFlags);
        std::wstring result = std::regex_replace(input, re, replacement, matchFlags);
        return result.empty() ? input : result;
    });
}

} // namespace

std::wstring regexReplace(const std::wstring& input, const std::wstring& pattern, const std::wstring& replacement,
    std::regex_constants::match_flag_type matchFlags, std::regex_constants::syntax_option_type syntaxFlags)
{
    return regexReplaceImpl(input, pattern, replacement, matchFlags, syntaxFlags);
}

// The narrow replacement is read as UTF-8, and invalid bytes in it are dropped before the regex
// sees it.
std::wstring regexReplace(const std::wstring& input, const std::wstring& pattern, const std::string& replacement,
    std::regex_constants::match_flag_type matchFlags, std::regex_constants::syntax_option_type syntaxFlags)
{
    return regexReplaceImpl(input, pattern, utf8ToWide(replacement), matchFlags, syntaxFlags);
}

std::wstring regexReplace(const std::wstring& input, const std::string& pattern, const std::string& replacement,
    std::regex_constants::match_flag_type matchFlags, std::regex_constants::syntax_option_type syntaxFlags)
{
    return regexReplaceImpl(input, utf8ToWide(pattern), utf8ToWide(replacement), matchFlags, syntaxFlags);
}

namespace {

// Decodes two escaped UTF-16 units as a pair, dropping what does not form a character.
std::wstring decodeEscapedPair(char32_t first, char32_t second)
{
    // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate without a low
    // one after it takes its partner down with it.
    if (isHighSurrogate(first))
        return isLowSurrogate(second)
            ? codePointsToWide(std::u32string(1, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00)))
            : std::wstring();
    // A low surrogate cannot start a pair: it goes alone, the partner by itself.
    return codePointsToWide(std::u32string(1, second));
}

// Hex digits as a 32-bit value, like the 32-bit stoul of the original platform.
char32_t hexCode(const std::wstring& digits)
{
    unsigned long long value = 0;
    try {
        // Throws std::invalid_argument for an empty string, which passes on to the caller.
        value = std::stoull(digits, nullptr, 16);
    } catch (const std::out_of_range&) {
        // A value past 64 bits is made to fail the check below like one past 32 bits.
        value = ~0ull;
    }
    if (value > 0xFFFFFFFFull)
        throw std::out_of_range("stoul argument out of range");
    return static_cast<char32_t>(value);
}

} // namespace

namespace {

// One escape found in the wide text: where it is and its hex digits.
struct HexEscape {
    // Position and length count wide characters of the decoded text, not bytes of the UTF-8
    // source.
    std::size_t position;
    std::size_t length;
    std::wstring digits;
};

// Every escape replaced by its character; a surrogate is paired with the
// next escape, the text between the two dropped.
std::string replaceHexEscapes(const std::string& text, const std::wstring& wide, const std::vector<HexEscape>& escapes)
{
    // Text without escapes comes back byte for byte, invalid UTF-8 included; otherwise the way
    // through wide text drops such bytes.
    if (escapes.empty())
        return text;
    std::wstring out;
    // Index of the first wide character not yet copied or replaced. The escapes must come in
    // ascending order without overlap, or the length passed to append below would wrap.
    std::size_t copied = 0;
    for (auto it = escapes.begin(); it != escapes.end();) {
        out.append(wide, copied, it->position - copied);
        copied = it->position + it->length;
        const char32_t value = hexCode(it->digits);
        ++it;
        // A value past U+10FFFF also takes this branch, and codePointsToWide turns it into
        // nothing.
        if (!isSurrogate(value)) {
            out += codePointsToWide(std::u32string(1, value));
            continue;
        }
        if (it == escapes.end())
            break; // a lone surrogate at the end gives nothing
        const char32_t second = hexCode(it->digits);
        copied = it->position + it->length;
        out += decodeEscapedPair(value, second);
        ++it;
    }
    // Runs after a lone surrogate at the end as well; copied is already past that escape, so the
    // text behind it survives.
    out.append(wide, copied, std::wstring::npos);
    return wideToUtf8(out);
}

bool isHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

} // namespace

// The pattern must capture the hex digits in group 1. If a match leaves that group empty, hexCode
// throws.
std::string unescapeHexCodes(const std::string& text, const std::wstring& pattern)
{
    return callRegex(pattern, [&] {
        const std::wstring wide = utf8ToWide(text);
        const std::wregex escape(pattern, std::regex_constants::ECMAScript);
        std::vector<HexEscape> escapes;
        for (std::wsregex_iterator it(wide.begin(), wide.end(), escape), end; it != end; ++it)
            escapes.push_back({static_cast<std::size_t>(it->position(0)), static_cast<std::size_t>(it->length(0)),
                it->str(1)});
        return replaceHexEscapes(text, wide, escapes);
    });
}

// A code above 0xFFFFFFFF makes this throw std::out_of_range, while one from 0x110000 up to that
// limit is replaced by nothing.
std::string unescapeHexEntities(const std::string& text)
{
    // "&#0?x([0-9a-fA-F]+);" scanned by hand: feed text may hold digit runs
    // far longer than std::regex's recursion can take.
    const std::wstring wide = utf8ToWide(text);
    std::vector<HexEscape> escapes;
    // Written as i + 1 < size because size - 1 would wrap on empty text. A failed candidate moves
    // i by just one, so in "&#x4&#x41;" the second entity is still found.
    for (std::size_t i = 0; i + 1 < wide.size();) {
        std::size_t j = i + 2;
        if (wide[i] != L'&' || wide[i + 1] != L'#') {
            ++i;
            continue;
        }
        // Only &#x and &#0x pass, with a small x; a decimal entity such as &#65; stays as it is.
        if (j + 1 < wide.size() && wide[j] == L'0' && wide[j + 1] == L'x')
            j += 2;
        else if (j < wide.size() && wide[j] == L'x')
            j += 1;
        else {
            ++i;
            continue;
        }
        const std::size_t digits = j;
        while (j < wide.size() && isHexDigit(wide[j]))
            ++j;
        // At least one digit and the closing semicolon are required; without them the characters
        // remain ordinary text.
        if (j == digits || j >= wide.size() || wide[j] != L';') {
            ++i;
            continue;
        }
        // For "&#x41;" at position 0 the digits start at 3 and j stops at 5, which gives length 6
        // and the digits 41, later turned into 'A'.
        escapes.push_back({i, j + 1 - i, wide.substr(digits, j - digits)});
        i = j + 1;
    }
    return replaceHexEscapes(text, wide, escapes);
}

std::string unescapeUnicode(const std::string& text)
{
    return unescapeHexCodes(text, L"\\\\u([0-9a-fA-F]{4})");
}

// Splits at the whole separator string. Mode 1 keeps empty pieces, other modes drop them: "a,,b,"
// at "," gives a, empty, b, empty in mode 1, and a, b otherwise. An empty separator returns the
// text as one piece, since find would match it at each position without moving on.
std::vector<std::string> split(const std::string& text, const std::string& separator, int mode)
{
    if (separator.empty())
        return {text};
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (true) {
        const std::size_t found = text.find(separator, pos);
        std::string piece = text.substr(pos, found == std::string::npos ? std::string::npos : found - pos);
        if (mode == 1 || !piece.empty())
            pieces.push_back(std::move(piece));
        if (found == std::string::npos)
            break;
        pos = found + separator.size();
    }
    return pieces;
}

std::vector<std::string> splitTrimmed(std::string text, char separator, int compressMode)
{
    return splitTrimmed(std::move(text), std::string(1, separator), compressMode);
}

// Each character of separators splits by itself, and only the ends of the whole text are trimmed,
// not the pieces. With ";," as separators, "a;,b" gives a, empty, b in mode 1, and a, b in other
// modes. Merging runs does not remove an empty piece at either end, so ",a" still starts with one.
std::vector<std::string> splitTrimmed(std::string text, const std::string& separators, int compressMode)
{
    boost::algorithm::trim(text, std::locale());
    std::vector<std::string> pieces;
    boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(separators),
        compressMode == 1 ? boost::algorithm::token_compress_off : boost::algorithm::token_compress_on);
    return pieces;
}

// Reduces each run of whitespace to its first character, then cuts to limit bytes and adds the
// marker, which comes on top of the limit. With limit 5, "ab   cdefgh" is read up to "ab   cdefg",
// collapses to "ab cdefg" and returns "ab cd ... ".
std::string shortenText(const std::string& text, std::size_t limit)
{
    // Reading at most twice the limit keeps the cost independent of the length of the text.
    const std::string head = text.substr(0, std::min(text.size(), 2 * limit));
    std::string collapsed;
    collapsed.reserve(head.size());
    bool previousSpace = false;
    for (char c : head) {
        // The cast matters: std::isspace is undefined for negative char values, which bytes above
        // 0x7F can be.
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!(space && previousSpace))
            collapsed.push_back(c);
        previousSpace = space;
    }
    if (collapsed.size() > limit) {
        collapsed.resize(limit);
        collapsed += " ... ";
    }
    return collapsed;
}

// A missing key is false, and "true" in any letter case is true. Anything else must be an integer,
// nonzero meaning true; other words, "false" among them, and an empty value throw
// boost::bad_lexical_cast.
bool getBoolOption(const std::map<std::string, std::string>& options, const std::string& key)
{
    const auto it = options.find(key);
    if (it == options.end())
        return false;
    const std::string& value = it->second;
    static const std::string word = "TRUE";
    // Equal sizes keep word[i] in range in the loop below.
    if (value.size() == word.size()) {
        const std::locale locale;
        bool same = true;
        for (std::size_t i = 0; i < value.size() && same; ++i)
            same = std::toupper(value[i], locale) == word[i];
        if (same)
            return true;
    }
    return boost::lexical_cast<int>(value) != 0;
}

// The four ranges are the ASCII punctuation marks; letters, digits and the space stay. Adding
// 0xFEE0 moves '!' from U+0021 to U+FF01.
std::string toFullWidthPunctuation(const std::string& text)
{
    std::wstring wide = utf8ToWide(text);
    for (wchar_t& c : wide) {
        if ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60)
            || (c >= 0x7B && c <= 0x7E))
            c = static_cast<wchar_t>(c + 0xFEE0);
    }
    return wideToUtf8(wide);
}

namespace json {

// Gives none when value is no object, when the key is missing, and when the entry is not a string,
// null included, as get then throws.
boost::optional<std::string> getOptionalString(const nlohmann::json& value, const std::string& key)
{
    try {
        if (!value.is_object())
            return boost::none;
        const auto it = value.find(key);
        if (it == value.end())
            return boost::none;
        return it->get<std::string>();
    } catch (...) {
        return boost::none;
    }
}

// Accepts an entry of any type but null, so it can be true where getOptionalString gives none, as
// for a number.
bool hasValue(const nlohmann::json& value, const std::string& key)
{
    if (!value.is_object())
        return false;
    const auto found = value.find(key);
    return found != value.end() && !found->is_null();
}

// A null default counts as empty text, because building a std::string from a null pointer is
// undefined.
std::string getString(const nlohmann::json& value, const std::string& key, const char* defaultValue)
{
    auto found = getOptionalString(value, key);
    return found ? *found : std::string(defaultValue ? defaultValue : "");
}

std::string getString(const nlohmann::json& value, const std::string& key, const std::string& defaultValue)
{
    auto found = getOptionalString(value, key);
    return found ? *found : defaultValue;
}

// Failure returns a JSON null, the same value that the valid text "null" gives, so the result
// alone does not tell the two apart.
nlohmann::json parseLogged(const std::string& text)
{
    try {
        // The true lets the parser throw, which the handler relies on; the false makes comments in
        // the text a parse error.
        return nlohmann::json::parse(text, nullptr, true, false);
    } catch (...) {
        // The parser's message quotes the token it stopped at, which may be
        // the rest of the document.
        log::warning("Cannot parse json. Error : "
            + boundedForLog(boost::current_exception_diagnostic_information(true), maxLoggedErrorLength));
        return nlohmann::json();
    }
}

} // namespace json

// The limit covers the kept bytes, not the note added after them: 1500 bytes with keep 1000 give
// the first 1000 followed by "...(500 more bytes)".
std::string boundedForLog(std::string text, std::size_t keep)
{
    if (text.size() <= keep)
        return text;
    const std::size_t cut = text.size() - keep;
    text.resize(keep);
    return text + "...(" + std::to_string(cut) + " more bytes)";
}

// Cuts before escaping, so the cut cannot split an escape and the work is bounded by keep.
// Escaping can then make the line longer than keep.
std::string shortLineForLog(const std::string& text, std::size_t keep)
{
    return oneLineForLog(boundedForLog(text, keep));
}

// Turns text into a single line by writing control and reordering characters as visible escapes.
// Other bytes, ordinary UTF-8 included, pass unchanged.
std::string oneLineForLog(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Zero stands for a byte past the end. It fits none of the ranges tested below, so a
        // sequence cut off by the end of the text passes through byte by byte.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (byte == '\\') {
            // Doubled, so that an escape written here is told from the same
            // characters in the text.
            line += "\\\\";
        } else if (byte == '\n') {
            line += "\\n";
        } else if (byte == '\r') {
            line += "\\r";
        } else if (byte == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            line += "\\x";
            line += digits[byte >> 4];
            line += digits[byte & 0xF];
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // U+0080..U+009F: C1 controls (NEL ends a line, CSI drives a terminal).
            line += "\\u00";
            line += digits[next >> 4];
            line += digits[next & 0xF];
            // Skips the second byte, which the escape already covers.
            ++i;
        } else if (byte == 0xE2
            && ((next == 0x80 && third >= 0xA8 && third <= 0xAE) || (next == 0x81 && third >= 0xA6 && third <= 0xA9))) {
            // U+2028, U+2029 end a line; U+202A..U+202E and U+2066..U+2069
            // reorder what follows, so that a name shows other than it is.
            line += next == 0x80 ? "\\u202" : "\\u206";
            line += digits[third & 0xF];
            i += 2;
        } else {
            line += static_cast<char>(byte);
        }
    }
    return line;
}
} // namespace lumora

#pragma once

#include <nlohmann/json_fwd.hpp>

#include <boost/optional/optional.hpp>

#include <cstddef>
#include <map>
#include <regex>
#include <string>
#include <vector>

// The SDK's text functions. std::string holds UTF-8; std::wstring is the
// platform's wide string (UTF-32 on Linux); std::u32string holds code points.
namespace lumora {

std::wstring utf8ToWide(const std::string& text);
std::string wideToUtf8(const std::wstring& text);
std::string wideToUtf8OrEmpty(const std::wstring& text);
std::string localToUtf8(const std::string& text);
std::wstring codePointsToWide(const std::u32string& codePoints);

// File names on Linux are bytes that need not be UTF-8. These two keep every
// byte: a byte that is no part of a valid character becomes U+DC80..U+DCFF in
// the wide name and comes back as the same byte.
std::wstring fileNameToWide(const std::string& bytes);
std::string wideToFileName(const std::wstring& text);

// Number of UTF-16 code units the text takes.
std::size_t utf16Length(const std::wstring& text);

// A regex failure, with the pattern that failed. It keeps the caught error's
// code; what() is "Regex '<pattern>', <the caught error's text>".
class CurrentRegexError : public std::regex_error {
public:
    CurrentRegexError(const std::regex_error& error, const std::wstring& pattern);
    CurrentRegexError(const std::regex_error& error, const std::string& pattern);
    const char* what() const noexcept override { return message_.c_str(); }
    // The format of the message and of the log line of a failed regex call.
    static const std::string& messageFormat();

private:
    std::string message_;
};

std::wstring regexReplace(const std::wstring& input, const std::wstring& pattern, const std::wstring& replacement,
    std::regex_constants::match_flag_type matchFlags = std::regex_constants::format_default,
    std::regex_constants::syntax_option_type syntaxFlags = std::regex_constants::ECMAScript);
std::wstring regexReplace(const std::wstring& input, const std::wstring& pattern, const std::string& replacement,
    std::regex_constants::match_flag_type matchFlags = std::regex_constants::format_default,
    std::regex_constants::syntax_option_type syntaxFlags = std::regex_constants::ECMAScript);
std::wstring regexReplace(const std::wstring& input, const std::string& pattern, const std::string& replacement,
    std::regex_constants::match_flag_type matchFlags = std::regex_constants::format_default,
    std::regex_constants::syntax_option_type syntaxFlags = std::regex_constants::ECMAScript);

// Backslash-u escapes of four hex digits replaced by their characters.
std::string unescapeUnicode(const std::string& text);
// Every match of the pattern replaced by the character whose code is group 1
// read as hex; a surrogate is paired with the value of the next match, a value
// past U+10FFFF gives nothing. A value beyond 32 bits throws std::out_of_range.
std::string unescapeHexCodes(const std::string& text, const std::wstring& pattern);
// The same for "&#x41;" and "&#0x41;" references, found without a regular
// expression, so any length of digits is safe.
std::string unescapeHexEntities(const std::string& text);

// mode 1 keeps empty pieces, mode 0 leaves them out.
std::vector<std::string> split(const std::string& text, const std::string& separator, int mode);
// compressMode 1 keeps an empty piece between adjacent separators, 0 merges them.
std::vector<std::string> splitTrimmed(std::string text, char separator, int compressMode);
// Splits at any of the separator characters.
std::vector<std::string> splitTrimmed(std::string text, const std::string& separators, int compressMode);

std::string shortenText(const std::string& text, std::size_t limit);
bool getBoolOption(const std::map<std::string, std::string>& options, const std::string& key);
std::string toFullWidthPunctuation(const std::string& text);

// Text whose sender decides its length, for a log line: its first `keep`
// bytes, then "...(<n> more bytes)".
std::string boundedForLog(std::string text, std::size_t keep);
// Text from outside (a file's name, another process's words) as one log
// line: control characters, C1 controls, Unicode line separators and bidi
// controls are written as escapes ("\\n", "\\x1b", "\\u0085", "\\u202e"), so
// that none starts a line, drives a terminal or reorders the line; a
// backslash is written "\\\\".
std::string oneLineForLog(const std::string& text);
// Both: outside text of the sender's length as one log line.
std::string shortLineForLog(const std::string& text, std::size_t keep);

namespace json {
// True when the object holds the key and its value is not null.
bool hasValue(const nlohmann::json& value, const std::string& key);
boost::optional<std::string> getOptionalString(const nlohmann::json& value, const std::string& key);
std::string getString(const nlohmann::json& value, const std::string& key, const char* defaultValue);
std::string getString(const nlohmann::json& value, const std::string& key, const std::string& defaultValue);
nlohmann::json parseLogged(const std::string& text);
} // namespace json

} // namespace lumora

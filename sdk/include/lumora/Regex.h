#pragma once

#include "lumora/Text.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// Regular expressions over 8-bit text (UTF-8 taken byte by byte), ECMAScript
// unless told otherwise, compiled on every call. Every operation runs through
// callRegex: a failure is logged as a warning; a bad pattern surfaces as
// CurrentRegexError, anything else is rethrown unchanged.
namespace lumora {

using RegexMatchFlags = std::regex_constants::match_flag_type;
using RegexSyntaxFlags = std::regex_constants::syntax_option_type;
constexpr RegexMatchFlags regexMatchDefault = std::regex_constants::match_default;
constexpr RegexSyntaxFlags regexEcmaScript = std::regex_constants::ECMAScript;

// The replacement text of one match.
using RegexReplacer = std::function<std::string(const std::smatch&)>;

namespace detail {
void logRegexError(const std::string& pattern, const std::regex_error& error);
// Logs the exception being handled.
void logRegexFailure(const std::string& pattern);
inline std::string regexPatternText(const std::string& pattern) { return pattern; }
inline std::string regexPatternText(const std::wstring& pattern) { return wideToUtf8(pattern); }
} // namespace detail

template <typename Pattern, typename Operation, typename... Args>
decltype(auto) callRegex(const Pattern& pattern, Operation&& operation, Args&&... args)
{
    try {
        return std::invoke(std::forward<Operation>(operation), std::forward<Args>(args)...);
    } catch (const std::regex_error& e) {
        detail::logRegexError(detail::regexPatternText(pattern), e);
        throw CurrentRegexError(e, pattern);
    } catch (...) {
        detail::logRegexFailure(detail::regexPatternText(pattern));
        throw;
    }
}

// Match results refer into the text: it must outlive them.
std::smatch regexMatch(const std::string& text, const std::string& pattern);
std::smatch regexMatch(const std::string&& text, const std::string& pattern) = delete;
std::cmatch regexMatch(const char* first, const char* last, const std::string& pattern);
bool isRegexMatch(const std::string& text, const std::string& pattern);

std::smatch regexSearch(const std::string& text, const std::string& pattern,
                        RegexMatchFlags matchFlags = regexMatchDefault, RegexSyntaxFlags syntaxFlags = regexEcmaScript);
std::smatch regexSearch(const std::string&& text, const std::string& pattern,
                        RegexMatchFlags matchFlags = regexMatchDefault,
                        RegexSyntaxFlags syntaxFlags = regexEcmaScript) = delete;

// Group n of the first match; nothing (or, as std::string, an empty text)
// without a match, past the last group or for a group that did not take part.
template <typename Result = boost::optional<std::string>>
Result regexSearchGroup(const std::string& text, const std::string& pattern, std::size_t group,
                        RegexMatchFlags matchFlags = regexMatchDefault, RegexSyntaxFlags syntaxFlags = regexEcmaScript);
template <>
boost::optional<std::string> regexSearchGroup(const std::string& text, const std::string& pattern, std::size_t group,
                                              RegexMatchFlags matchFlags, RegexSyntaxFlags syntaxFlags);
template <>
std::string regexSearchGroup(const std::string& text, const std::string& pattern, std::size_t group,
                             RegexMatchFlags matchFlags, RegexSyntaxFlags syntaxFlags);

// Groups 1 to last of the first match ("" for a group that did not take
// part); empty without a match.
std::vector<std::string> regexGroups(const std::string& text, const std::string& pattern);
// The groups of every match, in order.
std::vector<std::vector<std::string>> regexAllMatches(const std::string& text, const std::string& pattern);

// Every match replaced by the replacer's text, the text between matches kept.
std::string regexReplace(const std::string& text, const std::string& pattern, const RegexReplacer& replacer,
                         RegexMatchFlags matchFlags = regexMatchDefault, RegexSyntaxFlags syntaxFlags = regexEcmaScript);

} // namespace lumora

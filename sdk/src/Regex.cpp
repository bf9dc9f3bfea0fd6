/*
 * Runs std::regex over narrow text to match, search, extract groups and replace. The public
 * functions hand their work to callRegex, directly or through one another. The pattern is compiled
 * inside the callable, so the std::regex_error of a malformed pattern arises within callRegex. The
 * match objects returned hold iterators into the searched text, which must therefore outlive them.
 */
#include "lumora/Regex.h"

#include "lumora/Log.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

namespace lumora {

namespace detail {

void logRegexError(const std::string& pattern, const std::regex_error& error)
{
    log::warning(boost::format(CurrentRegexError::messageFormat()) % pattern % error.what());
}

// Call it from inside a catch handler, as it describes the exception being handled there.
void logRegexFailure(const std::string& pattern)
{
    log::warning(boost::format(CurrentRegexError::messageFormat()) % pattern
                 % boost::current_exception_diagnostic_information(true));
}

} // namespace detail

namespace {

// Group 0, the whole match, is skipped, so index 0 of the result is group 1. A group that took no
// part gives an empty string, which keeps later groups in place. No match gives an empty vector.
std::vector<std::string> groupsOf(const std::smatch& match)
{
    std::vector<std::string> groups;
    for (std::size_t i = 1; i < match.size(); ++i)
        groups.push_back(match[i].matched ? match[i].str() : std::string());
    return groups;
}

} // namespace

std::smatch regexMatch(const std::string& text, const std::string& pattern)
{
    return callRegex(pattern, [&] {
        std::smatch match;
        std::regex_match(text, match, std::regex(pattern, regexEcmaScript));
        return match;
    });
}

std::cmatch regexMatch(const char* first, const char* last, const std::string& pattern)
{
    return callRegex(pattern, [&] {
        std::cmatch match;
        std::regex_match(first, last, match, std::regex(pattern, regexEcmaScript));
        return match;
    });
}

bool isRegexMatch(const std::string& text, const std::string& pattern)
{
    // A failed match has size zero, while a successful one holds at least group 0, even when the
    // text is empty.
    return !regexMatch(text, pattern).empty();
}

std::smatch regexSearch(const std::string& text, const std::string& pattern, RegexMatchFlags matchFlags,
                        RegexSyntaxFlags syntaxFlags)
{
    return callRegex(pattern, [&] {
        std::smatch match;
        std::regex_search(text, match, std::regex(pattern, syntaxFlags), matchFlags);
        return match;
    });
}

// Group 0 is the whole match. No match, a number past the last group and a group that took no part
// all give none, so an empty string here means that the group matched empty text.
template <>
boost::optional<std::string> regexSearchGroup(const std::string& text, const std::string& pattern, std::size_t group,
                                              RegexMatchFlags matchFlags, RegexSyntaxFlags syntaxFlags)
{
    const std::smatch match = regexSearch(text, pattern, matchFlags, syntaxFlags);
    if (group >= match.size() || !match[group].matched)
        return boost::none;
    return match[group].str();
}

// Folds none into an empty string; use the optional form where the difference matters.
template <>
std::string regexSearchGroup(const std::string& text, const std::string& pattern, std::size_t group,
                             RegexMatchFlags matchFlags, RegexSyntaxFlags syntaxFlags)
{
    return regexSearchGroup<boost::optional<std::string>>(text, pattern, group, matchFlags, syntaxFlags)
        .value_or(std::string());
}

std::vector<std::string> regexGroups(const std::string& text, const std::string& pattern)
{
    return groupsOf(regexSearch(text, pattern));
}

std::vector<std::vector<std::string>> regexAllMatches(const std::string& text, const std::string& pattern)
{
    return callRegex(pattern, [&] {
        // Kept as a named local because the iterator holds a pointer to the regex. A pattern
        // without groups adds one empty vector per match.
        const std::regex re(pattern, regexEcmaScript);
        std::vector<std::vector<std::string>> all;
        for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
            all.push_back(groupsOf(*it));
        return all;
    });
}

std::string regexReplace(const std::string& text, const std::string& pattern, const RegexReplacer& replacer,
                         RegexMatchFlags matchFlags, RegexSyntaxFlags syntaxFlags)
{
    return callRegex(pattern, [&] {
        const std::regex re(pattern, syntaxFlags);
        std::sregex_iterator it(text.begin(), text.end(), re, matchFlags);
        const std::sregex_iterator end;
        if (it == end)
            return text;
        std::string result;
        // Marks the end of the input already in the result. With "a1b2", the pattern [0-9] and a
        // replacer that returns "#", the loop appends "a", "#", "b" and "#", and the tail is
        // empty.
        auto copied = text.begin();
        for (; it != end; ++it) {
            const auto& match = *it;
            result.append(copied, match[0].first);
            // Taken literally: a "$1" in the replacer's output is not expanded.
            result += replacer(match);
            copied = match[0].second;
        }
        result.append(copied, text.end());
        return result;
    });
}

} // namespace lumora

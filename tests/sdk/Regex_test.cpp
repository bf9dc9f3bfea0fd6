/*
 * Runs the regex helpers on short literals and compares what they return, log and throw. Matching
 * and searching give a match object that is empty when nothing fits, and the group helpers reduce
 * it to strings. A bad pattern ends as a CurrentRegexError that names the pattern, while
 * exceptions from a caller's own function keep their type; both leave a log line. Syntax flags
 * come after match flags, so a test that wants another syntax passes both.
 */
#include "lumora/Regex.h"

#include "LogCapture.h"

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lumora;

TEST(CallRegex, BadPatternLogsOneWarningAndThrowsCurrentRegexError)
{
    test::LogCapture capture;
    const std::string text = "abc";
    try {
        regexSearch(text, "(");
        FAIL() << "no exception";
    } catch (const CurrentRegexError& e) {
        EXPECT_EQ(e.code(), std::regex_constants::error_paren);
        // rfind with position 0 can match only at the start, so this checks the prefix and leaves
        // the rest of the text, which differs between standard libraries, open.
        EXPECT_EQ(std::string(e.what()).rfind("Regex '(', ", 0), 0u);
    }
    const auto records = capture.records();
    // Stops the test here, since the next lines read the first record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, severity_level::warning);
    EXPECT_EQ(records[0].message.rfind("Regex '(', ", 0), 0u);
}

TEST(CallRegex, OtherExceptionsPassUnchangedAfterALogLine)
{
    test::LogCapture capture;
    const std::string pattern = "b";
    // The pattern is valid and matches the b; the exception comes from the replacer, not from the
    // regex library.
    EXPECT_THROW(regexReplace("abc", pattern, [](const std::smatch&) -> std::string { throw std::length_error("x"); }),
                 std::length_error);
    EXPECT_EQ(capture.count("Regex 'b', "), 1u);
}

TEST(CallRegex, ReturnsTheOperationsResult)
{
    EXPECT_EQ(callRegex("p", [](int a, int b) { return a + b; }, 2, 3), 5);
}

TEST(CurrentRegexError, NarrowAndWidePatternsGiveTheSameMessage)
{
    const std::regex_error error(std::regex_constants::error_brack);
    const CurrentRegexError narrow(error, std::string("[a"));
    const CurrentRegexError wide(error, std::wstring(L"[a"));
    EXPECT_STREQ(narrow.what(), wide.what());
    // The tail is taken from the error itself because the standard does not fix its wording.
    EXPECT_EQ(std::string(narrow.what()), std::string("Regex '[a', ") + error.what());
    EXPECT_EQ(narrow.code(), std::regex_constants::error_brack);
}

TEST(RegexMatch, TheWholeTextMustMatch)
{
    // A named string, because the match holds iterators into it and str() reads them later.
    const std::string text = "abc123";
    const auto match = regexMatch(text, "([a-z]+)(\\d+)");
    ASSERT_EQ(match.size(), 3u);
    EXPECT_EQ(match[2].str(), "123");
    // The pattern covers only abc, so the digits left over make the match fail.
    EXPECT_TRUE(regexMatch(text, "[a-z]+").empty());
    EXPECT_TRUE(isRegexMatch(text, "\\w+"));
    EXPECT_FALSE(isRegexMatch(text, "\\d+"));
    const char* range = "xyz";
    EXPECT_FALSE(regexMatch(range, range + 3, "x.z").empty());
    // The end is exclusive: two characters give xy, and the pattern needs a third.
    EXPECT_TRUE(regexMatch(range, range + 2, "x.z").empty());
}

TEST(RegexSearch, FindsTheFirstMatchAnywhere)
{
    const std::string text = "id=7; id=8";
    const auto match = regexSearch(text, "id=(\\d)");
    ASSERT_EQ(match.size(), 2u);
    EXPECT_EQ(match[1].str(), "7");
    EXPECT_TRUE(regexSearch(text, "x").empty());
    EXPECT_FALSE(regexSearch(text, "ID", regexMatchDefault, regexEcmaScript | std::regex_constants::icase).empty());
}

TEST(RegexSearchGroup, GroupOfTheFirstMatchOrNothing)
{
    struct Case {
        const char* text;
        const char* pattern;
        std::size_t group;
        boost::optional<std::string> expected;
    };
    const Case cases[] = {
        {"key=value", "(\\w+)=(\\w+)", 2, std::string("value")},
        {"key=value", "(\\w+)=(\\w+)", 0, std::string("key=value")},
        {"key=value", "(\\w+)=(\\w+)", 3, boost::none},     // past the last group
        {"key", "(\\w+)(=(\\w+))?", 3, boost::none},        // did not take part
        {"nothing", "(\\d+)", 1, boost::none},              // no match
        {"a=", "(\\w)=(\\w*)", 2, std::string("")},         // took part, empty
    };
    for (const auto& c : cases) {
        EXPECT_EQ(regexSearchGroup(c.text, c.pattern, c.group), c.expected) << c.text << " " << c.pattern;
        // The std::string form gives an empty string where the other gives none, so a missing
        // group and an empty one look the same.
        EXPECT_EQ(regexSearchGroup<std::string>(c.text, c.pattern, c.group), c.expected.value_or(""));
    }
}

TEST(RegexGroups, GroupsOfTheFirstMatch)
{
    EXPECT_EQ(regexGroups("a1 b2", "([a-z])(\\d)"), (std::vector<std::string>{"a", "1"}));
    // A group that took no part keeps its place as an empty string, so positions still fit the
    // pattern.
    EXPECT_EQ(regexGroups("a", "(a)(b)?"), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(regexGroups("x", "(\\d)").empty());
    // The pattern matches but has no groups, and the whole match is not listed, so the result
    // equals that of no match.
    EXPECT_TRUE(regexGroups("x", "x").empty());
}

TEST(RegexAllMatches, GroupsOfEveryMatchInOrder)
{
    // The last match is c without a digit, which gives c and an empty string; the spaces between
    // matches are skipped.
    EXPECT_EQ(regexAllMatches("a1 b2 c", "([a-z])(\\d)?"),
              (std::vector<std::vector<std::string>>{{"a", "1"}, {"b", "2"}, {"c", ""}}));
    EXPECT_TRUE(regexAllMatches("", "a").empty());
}

// With x* on abc there is an empty match before each letter and one at the end, so four dashes
// stand around the three kept letters.
TEST(RegexReplace, ReplacerTextBetweenTheKeptText)
{
    const auto upper = [](const std::smatch& m) { return "<" + m.str(1) + ">"; };
    EXPECT_EQ(regexReplace("a1b22c", "(\\d+)", upper), "a<1>b<22>c");
    EXPECT_EQ(regexReplace("abc", "(\\d+)", upper), "abc");
    // Empty matches advance like the standard iterator.
    EXPECT_EQ(regexReplace("abc", "x*", [](const std::smatch&) { return std::string("-"); }), "-a-b-c-");
    // An empty result is returned as it is.
    EXPECT_EQ(regexReplace("11", "\\d", [](const std::smatch&) { return std::string(); }), "");
    EXPECT_EQ(regexReplace("aXbx", "x", [](const std::smatch&) { return std::string("_"); }, regexMatchDefault,
                           regexEcmaScript | std::regex_constants::icase),
              "a_b_");
}

/*
 * Pins down the text helpers, from UTF-8 and wide conversion through unescaping, splitting and
 * JSON lookups to log lines and regex replacement. Most tests are tables of input and expected
 * output, and the helpers differ mainly in what they do with bad input. Text conversion drops it,
 * file name conversion keeps its bytes, unescaping leaves incomplete forms as they stand, and the
 * JSON getters fall back to a default. Tests that expect a log line create a LogCapture before the
 * call. Wide characters are taken to have 32 bits, as on Linux.
 */
#include "lumora/Text.h"

#include "LogCapture.h"

#include <boost/lexical_cast.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ParamName.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(Utf, InvalidSequencesAreDropped)
{
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one
    // of them.
    EXPECT_EQ(utf8ToWide("a\x80" "b"), L"ab");
    EXPECT_EQ(utf8ToWide("\xc3\xa9t\xc3"), L"\u00e9t");
    EXPECT_EQ(wideToUtf8(std::wstring{L'a', wchar_t(0xD800), L'b'}), "ab");
    EXPECT_EQ(wideToUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
    // This variant gives up the whole text for one bad character, where wideToUtf8 leaves out just
    // that character.
    EXPECT_EQ(wideToUtf8OrEmpty(std::wstring{L'a', wchar_t(0x110000)}), "");
    EXPECT_EQ(codePointsToWide(U"a\U0001F600"), L"a\U0001F600");
    EXPECT_EQ(codePointsToWide(std::u32string{U'a', char32_t(0xDC00), char32_t(0x110000), U'b'}), L"ab");
    // U+1F600 lies above U+FFFF and takes two UTF-16 units, so the length is 1 + 2.
    EXPECT_EQ(utf16Length(L"a\U0001F600"), 3u);
}

struct DecodeCase {
    const char* name;
    std::string input;
    std::wstring expected;
};

// A broken sequence ends before the first byte that cannot continue it, and that byte is read
// afresh. E9 announces three bytes, but a dot cannot follow it, so E9 goes and the dot stays.
// Overlong forms, encoded surrogates and values past U+10FFFF disappear with all their bytes.
TEST(Utf, OnlyTheBrokenSequenceIsDropped)
{
    const std::vector<DecodeCase> cases{
        {"lead byte before a dot", "a\xE9.b", L"a.b"},
        {"latin-1 e acute", "caf\xE9.jpg", L"caf.jpg"},
        {"byte never used", "holiday\xFF.jpg", L"holiday.jpg"},
        {"two of three bytes", "\xE2\x82x", L"x"},
        {"truncated at the end", "ok\xF0\x9F\x98", L"ok"},
        {"broken before a valid one", "\xF0\x9F\x98\xC3\xA9", L"\u00e9"},
        {"overlong slash", "\xC0\xAF/", L"/"},
        {"encoded surrogate", "\xED\xA0\x80z", L"z"},
        {"past the last code point", "\xF4\x90\x80\x80z", L"z"},
        {"stray continuation", "a\x80\x80" "b", L"ab"},
        {"valid astral", "\xF0\x9F\x98\x80", L"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToWide(c.input), c.expected) << c.name;
}

TEST(Utf, FileNamesKeepEveryByte)
{
    for (const std::string name : {"a\xE9.b", "caf\xE9.jpg", "holiday\xFF.jpg", "\xE2\x82x", "\xED\xA0\x80z",
             "\xC3\xA9t\xC3", "plain.txt", "\xF0\x9F\x98\x80 \xF0\x9F"}) {
        // The round trip has to be exact, or a file whose name is not valid UTF-8 could not be
        // found again under the converted name.
        EXPECT_EQ(wideToFileName(fileNameToWide(name)), name);
    }
    // valid text reads as it does everywhere else
    EXPECT_EQ(fileNameToWide("caf\xC3\xA9"), L"caf\u00e9");
    // A byte outside valid UTF-8 becomes 0xDC00 plus its value, so 0xE9 is held as 0xDCE9 and can
    // be turned back.
    EXPECT_EQ(fileNameToWide("caf\xE9"), (std::wstring{L'c', L'a', L'f', wchar_t(0xDCE9)}));
    EXPECT_EQ(wideToFileName(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

// A wide character that is no character (a surrogate that stands for no
// byte, a value past U+10FFFF) gives no bytes of a name; a byte kept as its
// escape gives that byte.
TEST(Utf, WideTextWithoutACharacterGivesNoBytesOfAName)
{
    // The escapes for bytes run from 0xDC80 to 0xDCFF. 0xDC7F lies just below that range and
    // therefore gives nothing.
    const struct {
        std::wstring text;
        std::string name;
    } cases[] = {
        {std::wstring(L"a") + wchar_t(0xD800) + L"b", "ab"},
        {std::wstring(1, wchar_t(0xDBFF)), ""},
        {std::wstring(1, wchar_t(0xDC7F)), ""},
        {std::wstring(L"x") + wchar_t(0x110000), "x"},
        {std::wstring(1, wchar_t(0xDCFF)), "\xFF"},
        {std::wstring(1, wchar_t(0xDC80)), "\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wideToFileName(c.text), c.name) << c.name;
}

struct UnescapeCase {
    const char* input;
    const char* expected;
};

class UnescapeUnicode : public ::testing::TestWithParam<UnescapeCase> {
};

TEST_P(UnescapeUnicode, DecodesEscapes)
{
    EXPECT_EQ(unescapeUnicode(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnescapeUnicode,
    ::testing::Values(UnescapeCase{"plain text \\n", "plain text \\n"},
        UnescapeCase{"caf\\u00e9", "caf\xc3\xa9"},
        UnescapeCase{"caf\\u00E9", "caf\xc3\xa9"},
        UnescapeCase{"x\\ud83d\\ude00y", "x\xF0\x9F\x98\x80y"},
        UnescapeCase{"x\\ud83d", "x"},
        UnescapeCase{"\\u00e", "\\u00e"},
        UnescapeCase{"a\\ude00\\u0041b", "aAb"},
        UnescapeCase{"a\\ud83d\\u0041b", "ab"}),
    [](const auto& info) { return lumora::test::paramName(info.param.input); });

// An entity ends at its semicolon: without one the text stays as it is,
// the character after the digits with it.
TEST(UnescapeHexEntities, OnlyACompleteEntityIsReplaced)
{
    // In "&#x41&#x42;" the first entity has no semicolon and stays, yet the second is still found
    // and replaced. Decimal entities such as "&#41;" are left alone.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"&#x41;", "A"},
        {"&#0x41;", "A"},
        {"a&#x42;&#x43;c", "aBCc"},
        {"&#xD83D;&#xDE00;", "\xF0\x9F\x98\x80"},
        {"&#x41 b", "&#x41 b"},
        {"&#x41b", "&#x41b"},
        {"&#x41&#x42;", "&#x41B"},
        {"&#x41", "&#x41"},
        {"&#x;", "&#x;"},
        {"&#41;", "&#41;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapeHexEntities(c.text), c.expected) << c.text;
}

TEST(UnescapeHexCodes, ReplacesGroupOneReadAsHex)
{
    // Group one holds the digits, but the whole match is replaced. The optional 0 admits
    // "&#0x41;", and the lowercase x keeps "&#X41;" from matching.
    const std::wstring pattern = L"&#0?x([0-9a-fA-F]+);";
    struct Case {
        const char* input;
        const char* expected;
    };
    // Neighbouring matches are joined when they form a surrogate pair, and a value past U+10FFFF
    // vanishes together with its match.
    const Case cases[] = {
        {"&#x41;", "A"},
        {"&#0x41;b", "Ab"},
        {"&#xD83D;&#xDE00;", "\xF0\x9F\x98\x80"},
        {"a&#x110000;b", "ab"},
        {"&#xe9;", "\xC3\xA9"},
        {"no match &#X41; \xC3\xA9 \x80", "no match &#X41; \xC3\xA9 \x80"}, // byte-identical, invalid byte kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapeHexCodes(c.input, pattern), c.expected) << c.input;
}

TEST(UnescapeHexCodes, ValueBeyondThirtyTwoBitsThrowsAfterALogLine)
{
    test::LogCapture capture;
    // The first value is 2 to the power of 32, which a 64-bit unsigned long can still hold, so
    // std::stoul alone would accept it. The second is too large even for that. Both must end in
    // the same message.
    for (const char* text : {"&#x100000000;", "&#x1000000000000000000000;"}) {
        try {
            unescapeHexCodes(text, L"&#0?x([0-9a-fA-F]+);");
            FAIL() << text;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "stoul argument out of range");
        }
    }
    EXPECT_EQ(capture.count("Regex '&#0?x([0-9a-fA-F]+);', "), 2u);
}

TEST(UnescapeHexCodes, BadPatternThrowsCurrentRegexError)
{
    EXPECT_THROW(unescapeHexCodes("x", L"(["), CurrentRegexError);
}

// Mode 1 keeps empty pieces and mode 0 drops them. split takes its separator as a whole, so "--"
// cuts once, and an empty separator cuts nothing. splitTrimmed takes a set of characters: "c&;d"
// is cut at both, which leaves an empty piece between them.
TEST(Split, ModesKeepOrDropEmptyPieces)
{
    EXPECT_EQ(split("a,,b,", ",", 1), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(split("a,,b,", ",", 0), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split("a--b", "--", 1), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split("abc", "", 1), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(splitTrimmed("  a;;b  ", ';', 1), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(splitTrimmed("  a;;b  ", ';', 0), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitTrimmed(" a&b;c&;d ", std::string("&;"), 1), (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

TEST(ShortenText, CutsAndCollapses)
{
    // The marker comes on top of the limit: 10 characters kept plus 5 for " ... ".
    EXPECT_EQ(shortenText(std::string(40, 'x'), 10), std::string(10, 'x') + " ... ");
    EXPECT_EQ(shortenText("ab   cdef", 10), "ab cdef");
    EXPECT_EQ(shortenText("ab   cdef", 10).size(), 7u);
}

// Any number but zero is true and a missing key is false. A value that is neither a known word nor
// a number, the empty one included, throws instead of counting as false.
TEST(GetBoolOption, ReadsWordsAndNumbers)
{
    std::map<std::string, std::string> m{{"a", "TRUE"}, {"b", "True"}, {"c", "1"}, {"d", "-3"}, {"e", "0"},
        {"f", "yes"}, {"g", ""}};
    EXPECT_TRUE(getBoolOption(m, "a"));
    EXPECT_TRUE(getBoolOption(m, "b"));
    EXPECT_TRUE(getBoolOption(m, "c"));
    EXPECT_TRUE(getBoolOption(m, "d"));
    EXPECT_FALSE(getBoolOption(m, "e"));
    EXPECT_FALSE(getBoolOption(m, "missing"));
    EXPECT_THROW(getBoolOption(m, "f"), boost::bad_lexical_cast);
    EXPECT_THROW(getBoolOption(m, "g"), boost::bad_lexical_cast);
}

TEST(FullWidth, PunctuationOnly)
{
    // "!" becomes U+FF01 and "~" becomes U+FF5E, each 0xFEE0 above its ASCII code; the letter, the
    // digit and the space stay.
    EXPECT_EQ(toFullWidthPunctuation("a!1 ~"), "a\xEF\xBC\x81" "1 \xEF\xBD\x9E");
}

// A value of another type, a document that is an array and a null document are treated like a
// missing key.
TEST(Json, GettersNeverThrow)
{
    auto doc = nlohmann::json::parse(R"({"s":"v","n":5})");
    EXPECT_EQ(json::getString(doc, "s", "d"), "v");
    EXPECT_EQ(json::getString(doc, "missing", "d"), "d");
    EXPECT_EQ(json::getString(doc, "n", std::string("d")), "d");
    EXPECT_EQ(json::getString(nlohmann::json::array({1, 2}), "s", "d"), "d");
    EXPECT_FALSE(json::getOptionalString(nlohmann::json(), "s"));
}

TEST(Json, HasValueMeansPresentAndNotNull)
{
    const auto object = nlohmann::json::parse(R"({"a": 1, "n": null, "s": "", "z": 0})");
    EXPECT_TRUE(json::hasValue(object, "a"));
    EXPECT_TRUE(json::hasValue(object, "s"));
    EXPECT_TRUE(json::hasValue(object, "z"));
    EXPECT_FALSE(json::hasValue(object, "n"));
    EXPECT_FALSE(json::hasValue(object, "missing"));
    EXPECT_FALSE(json::hasValue(nlohmann::json::parse("[1]"), "a"));
    EXPECT_FALSE(json::hasValue(nlohmann::json(), "a"));
}

TEST(Json, ParseLoggedReturnsNullAndWarns)
{
    test::LogCapture capture;
    auto value = json::parseLogged(R"({"a":1,})");
    EXPECT_TRUE(value.is_null());
    auto records = capture.containing("Cannot parse json. Error : ");
    ASSERT_EQ(records.size(), 1u);
    // rfind with position 0 can match at the very start alone, so this checks a prefix.
    EXPECT_EQ(records[0].message.rfind("Cannot parse json. Error : ", 0), 0u);
    EXPECT_EQ(records[0].severity, severity_level::warning);
    EXPECT_FALSE(records[0].channel.has_value());
    EXPECT_EQ(json::parseLogged(R"({"a":1})")["a"], 1);
    // Text after a complete value is an error too, not ignored.
    EXPECT_TRUE(json::parseLogged("1 2").is_null());
}

// The parser quotes the token it stopped at: an unterminated string of 2 MB
// made a 2 MB log line.
TEST(Json, ParseLoggedKeepsTheLineShortWhateverTheToken)
{
    test::LogCapture capture;
    // 2 << 20 is 2,097,152 letters in a string that is not closed. The log line must stay below
    // 1200 bytes and still say how much was cut.
    EXPECT_TRUE(json::parseLogged(R"({"news": [")" + std::string(2 << 20, 'a')).is_null());
    auto records = capture.containing("Cannot parse json. Error : ");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_LT(records[0].message.size(), 1200u);
    EXPECT_NE(records[0].message.find("parse error"), std::string::npos) << records[0].message;
    EXPECT_NE(records[0].message.find(" more bytes)"), std::string::npos);
}

TEST(BoundedForLog, KeepsItsStartAndCountsTheRest)
{
    EXPECT_EQ(boundedForLog("abcdef", 6), "abcdef");
    // The limit applies to the kept text alone; the note is added beyond it. Seven characters with
    // a limit of 6 leave one to count.
    EXPECT_EQ(boundedForLog("abcdefg", 6), "abcdef...(1 more bytes)");
    EXPECT_EQ(boundedForLog("", 0), "");
}

TEST(OneLineForLog, EscapesWhatWouldStartALineOrDriveATerminal)
{
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"plain /path/to a.png", "plain /path/to a.png"},
        {"a\nINFO forged", "a\\nINFO forged"},
        {"cr\rtab\t", "cr\\rtab\\t"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {"nel\xC2\x85" "csi\xC2\x9B", "nel\\u0085csi\\u009b"},
        {"ls\xE2\x80\xA8ps\xE2\x80\xA9", "ls\\u2028ps\\u2029"},
        // Letters beyond ASCII stay as they are.
        {"\xC3\xA9t\xC3\xA9 \xE2\x80\x94", "\xC3\xA9t\xC3\xA9 \xE2\x80\x94"},
        {std::string("nul\0", 4), "nul\\x00"},
        // A backslash is doubled: one before an "n" is told from a line break.
        {"a\\nb", "a\\\\nb"},
        {"C:\\x1b\\", "C:\\\\x1b\\\\"},
        // Bidi controls would show the name reversed.
        {"photo\xE2\x80\xAEgnp.exe", "photo\\u202egnp.exe"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u202a\\u202b\\u202c\\u202d"},
        {"\xE2\x81\xA6x\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066x\\u2067\\u2068\\u2069"},
        // Their neighbours U+2027, U+202F, U+2060 and U+206A stay.
        {"\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA0\xE2\x81\xAA", "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA0\xE2\x81\xAA"},
        // A sequence cut short at the end is left as it is.
        {"end\xE2\x80", "end\xE2\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oneLineForLog(c.text), c.line) << c.text;
}

TEST(RegexReplace, ReplacesAndReturnsInputWhenResultIsEmpty)
{
    EXPECT_EQ(regexReplace(L"a1b22", L"[0-9]+", L"#"), L"a#b#");
    // Removing all digits would leave nothing, and then the input comes back unchanged.
    EXPECT_EQ(regexReplace(L"123", L"[0-9]", std::string("")), L"123");
}

TEST(RegexReplace, BadPatternWarnsAndThrows)
{
    test::LogCapture capture;
    try {
        regexReplace(L"abc", L"(ab", L"x");
        FAIL() << "no exception";
    } catch (const CurrentRegexError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("Regex '(ab', ", 0), 0u);
        // Something must follow the prefix, namely the reason the pattern was refused.
        EXPECT_GT(what.size(), std::string("Regex '(ab', ").size());
    }
    EXPECT_EQ(capture.count("Regex '(ab', "), 1u);
}

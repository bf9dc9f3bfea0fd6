/*
 * Pins the exact results of the text helpers: decoding of entities and escapes, lookup of header
 * values by pattern, sorting of hrefs and rewriting of URLs. Larger groups of inputs run through a
 * local table whose loop prints the input on a mismatch, and the rest are single expectations. The
 * tests share no state and can run in any order. Many rows fix what happens to input that cannot
 * be decoded, which may be kept whole, stripped of its markup, dropped or answered with an
 * exception.
 */
#include "lumora/http/TextHelpers.h"

#include "lumora/http/UriException.h"

#include "LogCapture.h"

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lumora::http;

namespace {
// Both texts are C strings, so a row cannot hold a NUL byte; a case that needs one is written out
// with std::string instead.
struct DecodeCase {
    const char* input;
    const char* expected;
};
} // namespace

TEST(DecodeHtmlEntities, Cases)
{
    // An unknown name loses its "&" and ";", so "&aring;" gives "aring", while "&Aring;" is known
    // and gives U+00C5. 4294967296 is 2^32 and leaves its bare digits. 1114112 is 0x110000, one
    // past the last code point, and 55296 is the surrogate 0xD800; both decode to nothing, which
    // shows only when other text keeps the result from being empty, as in the "x" row.
    const DecodeCase cases[] = {
        {"&#65;&#x42;&amp;", "AB&"},
        {"&amp;lt;", "&lt;"}, // one pass per stage
        {"&#0x41;", "A"},
        {"&#X41;", "&#X41;"},
        {"&#;", "&#;"},
        {"&AMP;", "&"},
        {"&Aring;", "\xC3\x85"},
        {"&aring; &Eth;", "aring Eth"},
        {"&#4294967296;", "4294967296"},
        {"&#1114112;", "&#1114112;"}, // decodes to nothing: the empty result keeps the input
        {"&#55296;", "&#55296;"},
        {"x&#1114112;", "x"},
        {"&euro;&quot;&nbsp;", "\xE2\x82\xAC\"\xC2\xA0"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHtmlEntities(c.input), c.expected) << c.input;
}

TEST(DecodeHexEntities, ValueBeyondThirtyTwoBitsThrows)
{
    // The hex value is 2^32, the same number that the decimal form above turns into bare digits.
    // Here it throws, and DecodeHtmlEntities lets the exception through to its caller.
    EXPECT_THROW(DecodeHexEntities("&#x100000000;"), std::out_of_range);
    EXPECT_THROW(DecodeHtmlEntities("&#x100000000;"), std::out_of_range);
}

TEST(DecodeHexEscapes, GivesTheUtf8OfTheCodePoint)
{
    // E9 is read as the code point U+00E9, not as a raw byte, and so becomes the two bytes C3 A9.
    // The escape needs two hex digits, which is why "\x4" stays as it is.
    EXPECT_EQ(DecodeHexEscapes("caf\\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(DecodeHexEscapes("\\x41\\x4"), "A\\x4");
    EXPECT_EQ(DecodeHexEscapes("\\x00"), std::string(1, '\0')); // a NUL byte is a non-empty result
}

TEST(UnescapeBackslashes, Cases)
{
    const DecodeCase cases[] = {
        {"a\\nb", "a\nb"},
        {"a\\\\b", "a\\b"},
        {"a\\/b", "a/b"},
        {"say \\\"hi\\\"", "say \"hi\""},
        {"\\t\\u0041\\x", "\\t\\u0041\\x"},
        {"\\\\n", "\\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeBackslashes(c.input), c.expected) << c.input;
}

TEST(HtmlEntityTables, CaselessAndCasedLookups)
{
    // The first lookup ignores case; the cased one must not, since "ETH" and "eth" are different
    // letters, U+00D0 and U+00F0. A name that belongs to the cased table, like "aring", is not
    // found by the first.
    EXPECT_EQ(findHtmlEntity("AMP"), std::string("&"));
    EXPECT_EQ(findHtmlEntity("Lsquo"), std::string("\xE2\x80\x98"));
    EXPECT_EQ(findHtmlEntity("aring"), boost::none);
    EXPECT_EQ(findHtmlEntity(""), boost::none);
    EXPECT_EQ(findCasedHtmlEntity("ETH"), std::string("\xC3\x90"));
    EXPECT_EQ(findCasedHtmlEntity("eth"), std::string("\xC3\xB0"));
    EXPECT_EQ(findCasedHtmlEntity("Eth"), boost::none);
    EXPECT_EQ(findCasedHtmlEntity("oelig"), std::string("\xC5\x93"));
    EXPECT_EQ(findCasedHtmlEntity("oslash"), boost::none);
}

TEST(FlagTakingReplacements, UseTheCallersPatternAndFlags)
{
    const auto icase = lumora::regexEcmaScript | std::regex_constants::icase;
    EXPECT_EQ(ReplaceDecimalCodes("[65]", "\\[(\\d+)\\]"), "A");
    // The lower-case "u+42" matches only through the icase flag, which shows that the caller's
    // flags reach the regex.
    EXPECT_EQ(ReplaceHexCodes("U+41 u+42", "U\\+([0-9A-F]+)", lumora::regexMatchDefault, icase), "A B");
    EXPECT_EQ(ReplaceNamedEntities("{amp}", "\\{(\\w+)\\}"), "&");
    EXPECT_EQ(ReplaceBackslashEscapes("%n", "%(?:(%)|(/)|(\")|(n))"), "\n");
    EXPECT_EQ(ReplaceDecimalCodes("[1114112]", "\\[(\\d+)\\]"), "[1114112]");
}

TEST(GetHeaderValueMatching, FirstEntryOfTheNameWithANonEmptyGroup)
{
    // Names compare without case. The first "Link" does not match "rel=(next)", so the second
    // entry wins, and its whole value is returned rather than the group.
    const HeaderList headers{{"Link", "<a>; rel=prev"}, {"link", "<b>; rel=next"}, {"Link", "<c>; rel=next"}};
    EXPECT_EQ(getHeaderValueMatching(headers, "LINK", "rel=(next)"), "<b>; rel=next");
    // The pattern matches "rel=prev" with an empty group, and that counts as no match.
    EXPECT_EQ(getHeaderValueMatching(headers, "Link", "rel=(x*)"), "");
    EXPECT_EQ(getHeaderValueMatching(headers, "Other", "(.)"), "");
    lumora::test::LogCapture capture;
    EXPECT_THROW(getHeaderValueMatching(headers, "Link", "(rel"), lumora::CurrentRegexError);
    EXPECT_EQ(capture.count("Regex '(rel', "), 1u);
}

TEST(ClassifyHref, Cases)
{
    struct Case {
        const char* href;
        int expected;
    };
    // 0 is an http or https address with something after the slashes, 1 is anything that starts
    // with a slash, "//h/p" included, and 2 is the rest. The scheme has to be in lower case.
    const Case cases[] = {
        {"http://x", 0}, {"https://x/y", 0}, {"https://", 2}, {"HTTP://x", 2}, {"/p", 1},
        {"//h/p", 1},    {"", 2},            {"p/q", 2},      {"ftp://x", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyHref(c.href), c.expected) << c.href;
}

TEST(ClassifyHref, ALongHrefIsClassifiedLikeAShortOne)
{
    // std::regex recursed once a character and overflowed the stack here.
    const std::string rest(100000, 'a');
    EXPECT_EQ(ClassifyHref("https://" + rest), 0);
    EXPECT_EQ(ClassifyHref("http://" + rest), 0);
    // "." takes no line end, so a long address with one at its end is none.
    EXPECT_EQ(ClassifyHref("https://" + rest + "\n"), 2);
    // For a leading slash the rest is not examined, so a line end does not change the class.
    EXPECT_EQ(ClassifyHref("/" + rest + "\r"), 1);
    EXPECT_EQ(ClassifyHref(rest), 2);
}

TEST(FixProtocolRelativeUrl, OnlyForTwoLeadingSlashes)
{
    EXPECT_EQ(FixProtocolRelativeUrl("//h/p"), "https://h/p");
    EXPECT_EQ(FixProtocolRelativeUrl("/p"), "/p");
    EXPECT_EQ(FixProtocolRelativeUrl("/"), "/");
    EXPECT_EQ(FixProtocolRelativeUrl(""), "");
}

TEST(ParentUrl, DropsTheFileOrTheLastDirectory)
{
    // Query and fragment survive when the file name goes. The root is its own parent.
    EXPECT_EQ(ParentUrl("http://host/a/b.html?q=1#f"), "http://host/a/?q=1#f");
    EXPECT_EQ(ParentUrl("http://host/a/b/"), "http://host/a/");
    EXPECT_EQ(ParentUrl("http://host/"), "http://host/");
    EXPECT_THROW(ParentUrl(""), UriException);
}

TEST(MobileHost, OnlyTheFirstPrefixOfAMatchingHost)
{
    EXPECT_EQ(ToMobileHost("https://www.example.org/www.x"), "https://m.example.org/www.x");
    EXPECT_EQ(ToMobileHost("https://example.org/www.x"), "https://example.org/www.x");
    EXPECT_EQ(ToMobileHost("https://WWW.example.org/"), "https://WWW.example.org/");
    EXPECT_EQ(ToMobileHost("not a url www."), "not a url www.");
    EXPECT_EQ(ToDesktopHost("https://m.example.org/m.x"), "https://www.example.org/m.x");
    EXPECT_EQ(ToDesktopHost("https://mm.example.org/"), "https://mm.example.org/");
}

// Feed text with references far longer than any real one: each decoder ends,
// keeping what it cannot decode (std::regex recursed once a character here
// and overflowed the stack).
TEST(EntityDecoders, MegabyteRunsEndWithTheirUsualResult)
{
    // Each run is 1048576 characters long. The nines exceed any code point and stay as bare
    // digits, the letters are an unknown name, and the zeros only lead up to 41, which is "A".
    const std::string digits(1 << 20, '9');
    const std::string letters(1 << 20, 'a');
    const std::string hex(1 << 20, '0');
    EXPECT_EQ(DecodeDecimalEntities("x&#" + digits + ";y"), "x" + digits + "y");
    EXPECT_EQ(DecodeNamedEntities("x&" + letters + ";y"), "x" + letters + "y");
    EXPECT_EQ(DecodeHexEntities("x&#x" + hex + "41;y"), "xAy");
    EXPECT_EQ(DecodeHtmlEntities("&" + letters + "&amp;&#65;"), "&" + letters + "&A");
}

TEST(EntityDecoders, HandScanMatchesTheReferenceForms)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // One "0" may stand before the "x" but not two. The surrogates D83D and DE00 join into
    // U+1F600, four bytes of UTF-8, while a lone one decodes to nothing.
    const Case cases[] = {
        {"&#65;&#66", "A&#66"},       {"&&amp;", "&&"},          {"&#x41;&#0x42;&#00x43;", "AB&#00x43;"},
        {"&#X41;", "&#X41;"},         {"&#;&;&#x;", "&#;&;&#x;"}, {"&#xD83D;&#xDE00;", "\xF0\x9F\x98\x80"},
        {"a&#55296;", "a"},           {"&#55296;", "&#55296;"}, // an empty result keeps the text
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHtmlEntities(c.text), c.expected) << c.text;
}

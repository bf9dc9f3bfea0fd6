/*
 * Tests the parser of an advertisement feed, an XML document that nests groups, ads, contexts and
 * rotations. A group is kept or dropped by region and locale, an ad by application id, operating
 * system and version bounds; the contexts that remain come back as a list with their rotations.
 * Small helpers build a feed around one varied piece, and tables run the version, list, filter,
 * rate and nesting rules over it. Parsing writes a line to standard output, so the tests capture
 * that stream around it; captures cannot overlap, and each must be ended before the next begins.
 */
#include "lumora/advertisement/Feed.h"

#include <boost/property_tree/xml_parser.hpp>

#include "LogCapture.h"
#include "ParamName.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using lumora::advertisement::matchList;
using lumora::advertisement::matchValue;
using lumora::advertisement::parseFeed;
using lumora::advertisement::parseVersion;
using Contexts = std::vector<boost::shared_ptr<lumora::advertisement::details::context>>;

namespace {

// The application id, operating system and language are fixed here, so a feed meant to pass has to
// target "pixshrink", "linux-64" and "de" or leave them out. The default version has a leading
// zero in its last part, which is read as the decimal number 280.
Contexts parse(const std::string& feed, const std::string& country = "AT",
    const std::string& version = "1.5.0.0280")
{
    std::istringstream body(feed);
    return parseFeed(body, "pixshrink", "linux-64", version, country, "de");
}

// Reduces the result to its context ids, in the order the parser returned them.
std::vector<std::string> contextIds(const std::string& feed, const std::string& country = "AT")
{
    std::vector<std::string> ids;
    for (const auto& context : parse(feed, country))
        ids.push_back(context->id);
    return ids;
}

// The attributes are pasted in as raw XML, so quotes and entities are up to the caller. The ad has
// none, which leaves the group's targeting as the one thing that can drop context "c".
std::string groupFeed(const std::string& groupAttributes)
{
    return "<feed><group " + groupAttributes + "><ad><context id=\"c\"/></ad></group></feed>";
}

// The counterpart of groupFeed: the group is open to all, so only the ad's attributes decide.
std::string adFeed(const std::string& adAttributes)
{
    return "<feed><group><ad " + adAttributes + "><context id=\"c\"/></ad></group></feed>";
}

std::string rotationFeed(const std::string& rotation)
{
    return "<feed><group><ad><context id=\"c\">" + rotation + "</context></ad></group></feed>";
}

// Opens all elements before closing them, so nested(2) gives "<e><e></e></e>" and the argument is
// the depth of the innermost element.
std::string nested(std::size_t depth)
{
    std::string feed;
    for (std::size_t i = 0; i < depth; ++i)
        feed += "<e>";
    for (std::size_t i = 0; i < depth; ++i)
        feed += "</e>";
    return feed;
}

} // namespace

struct VersionCase {
    const char* text;
    bool valid;
    // Compared only for a valid text; the 0 of the invalid cases is never looked at.
    std::uint64_t value;
};

class ParseVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(ParseVersion, ReadsUpToFourPartsOrLeavesTheResult)
{
    const auto& c = GetParam();
    // No valid case expects 42, so the start value shows both a failed parse that wrote to the
    // result and a successful one that did not.
    std::uint64_t result = 42;
    EXPECT_EQ(parseVersion(c.text, result), c.valid);
    EXPECT_EQ(result, c.valid ? c.value : 42u);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseVersion,
    testing::Values(VersionCase{"1.5.0.0280", true, 0x0001000500000118ull},
        VersionCase{"1,5,0,280", true, 0x0001000500000118ull},
        VersionCase{"1.-1.0.0", true, 0x0001FFFF00000000ull},
        VersionCase{"+1.5.0.0", true, 0x0001000500000000ull},
        VersionCase{"65535.65535.65535.65535", true, 0xFFFFFFFFFFFFFFFFull},
        VersionCase{"1.5.0.", false, 0}, VersionCase{"1.65536.0.0", false, 0},
        // Fewer parts: the missing ones are 0.
        VersionCase{"1.5", true, 0x0001000500000000ull}, VersionCase{"1", true, 0x0001000000000000ull},
        VersionCase{"1,6,2", true, 0x0001000600020000ull}, VersionCase{"1.5.", false, 0},
        VersionCase{".5", false, 0}, VersionCase{"v1.6", false, 0}, VersionCase{"1.70000", false, 0},
        VersionCase{"", false, 0}, VersionCase{"1.5.0.2a", false, 0}, VersionCase{"1.5. 0.0", false, 0},
        VersionCase{"1.5.0.0.0", false, 0},
        // Digits only: characters just below and above them, lone signs.
        VersionCase{"1.0.0./00000", false, 0}, VersionCase{"1.0.0.0/", false, 0}, VersionCase{"1.0.0.:", false, 0},
        VersionCase{"1.0.0.-", false, 0}, VersionCase{"1.0.0.+", false, 0}, VersionCase{"1.0.0.+-1", false, 0},
        VersionCase{"1.0.0.-0", true, 0x0001000000000000ull}, VersionCase{"1.0.0.-65535", true, 0x0001000000000001ull},
        VersionCase{"1.0.0.000000000000000000065535", true, 0x000100000000FFFFull},
        VersionCase{"1.0.0.99999", false, 0}),
    // Several texts differ only in punctuation: the index keeps the names apart.
    [](const auto& info) {
        return "n" + std::to_string(info.index) + "_" + lumora::test::paramName(info.param.text, info.param.valid ? "valid" : "invalid");
    });

struct ListCase {
    const char* list;
    const char* value;
    bool match;
};

class MatchList : public testing::TestWithParam<ListCase> {};

// The list comes from the feed and the value from the application, so the order of the arguments
// matters: "*" is a wildcard only in the list.
TEST_P(MatchList, FollowsTheListRules)
{
    const auto& c = GetParam();
    EXPECT_EQ(matchList(c.list, c.value), c.match) << '"' << c.list << "\" against \"" << c.value << '"';
}

// Case is ignored, and blanks are dropped even inside an entry, so "d e" matches "DE"; a tab is
// not dropped. A list without entries, such as ",,", and an empty value both match. The star
// counts only as a whole entry, so "**" matches nothing here.
INSTANTIATE_TEST_SUITE_P(Table, MatchList,
    testing::Values(ListCase{"DE, at", "AT", true}, ListCase{"de,fr", "AT", false}, ListCase{"de, *", "US", true},
        ListCase{"", "US", true}, ListCase{",,", "US", true}, ListCase{"de", "", true},
        ListCase{"d e", "DE", true}, ListCase{"de,\tat", "AT", false}, ListCase{"**", "US", false}),
    [](const auto& info) { return lumora::test::paramName(info.index, info.param.list, info.param.value); });

// Unlike matchList, this comparison respects case and knows no lists; an empty text on either side
// means no restriction.
TEST(MatchValue, EmptyMatchesAndOtherwiseBytesMustBeEqual)
{
    EXPECT_TRUE(matchValue("", "linux-64"));
    EXPECT_TRUE(matchValue("linux-64", ""));
    EXPECT_TRUE(matchValue("linux-64", "linux-64"));
    EXPECT_FALSE(matchValue("Linux-64", "linux-64"));
}

struct FilterCase {
    const char* name;
    std::string feed;
    // The country handed to the parser, which the region attribute is matched against.
    std::string country;
    bool kept;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(FeedFilter, KeepsOnlyTargetedContexts)
{
    const auto& c = GetParam();
    testing::internal::CaptureStdout();
    const auto ids = contextIds(c.feed, c.country);
    testing::internal::GetCapturedStdout();
    // The whole list is compared, so a kept context has to appear exactly once and a dropped one
    // must leave nothing behind.
    EXPECT_EQ(ids, c.kept ? std::vector<std::string>{"c"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, FeedFilter,
    testing::Values(FilterCase{"regionInOtherCaseWithBlanks", groupFeed("region=\"de, at ,fr\""), "AT", true},
        FilterCase{"regionStar", groupFeed("region=\"us,*\""), "AT", true},
        FilterCase{"regionOther", groupFeed("region=\"us,fr\""), "AT", false},
        FilterCase{"emptyCountryPassesEveryRegion", groupFeed("region=\"us\""), "", true},
        FilterCase{"emptyRegion", groupFeed("region=\"\""), "AT", true},
        FilterCase{"localeWithoutLanguage", groupFeed("region=\"at\" locale=\"en,fr\""), "AT", false},
        FilterCase{"localeWithLanguage", groupFeed("locale=\"en,DE\""), "AT", true},
        FilterCase{"groupWithoutAttributes", groupFeed(""), "AT", true},
        FilterCase{"emptyAdId", adFeed("id=\"\""), "AT", true},
        FilterCase{"absentAdId", adFeed(""), "AT", true},
        FilterCase{"equalAdId", adFeed("id=\"pixshrink\""), "AT", true},
        FilterCase{"adIdInOtherCase", adFeed("id=\"Pixshrink\""), "AT", false},
        FilterCase{"osEqual", adFeed("os=\"linux-64\""), "AT", true},
        FilterCase{"osInOtherCase", adFeed("os=\"Linux-64\""), "AT", false},
        FilterCase{"minVersionEqual", adFeed("min-version=\"1.5.0.0280\""), "AT", true},
        FilterCase{"minVersionWithoutLeadingZero", adFeed("min-version=\"1.5.0.280\""), "AT", true},
        FilterCase{"minVersionHigher", adFeed("min-version=\"1.5.0.281\""), "AT", false},
        FilterCase{"maxVersionEqual", adFeed("max-version=\"1.5.0.0280\""), "AT", true},
        FilterCase{"maxVersionLower", adFeed("max-version=\"1.4.0.0\""), "AT", false},
        // Two and three parts are read with the missing parts 0.
        FilterCase{"minVersionOfTwoPartsBelow", adFeed("min-version=\"1.5\""), "AT", true},
        FilterCase{"minVersionOfTwoPartsAbove", adFeed("min-version=\"1.6\""), "AT", false},
        FilterCase{"maxVersionOfTwoPartsBelow", adFeed("max-version=\"1.5\""), "AT", false},
        FilterCase{"maxVersionOfTwoPartsAbove", adFeed("max-version=\"1.6\""), "AT", true},
        FilterCase{"maxVersionOfThreeParts", adFeed("max-version=\"1.5.1\""), "AT", true},
        FilterCase{"minVersionOfThreeParts", adFeed("min-version=\"1.5.1\""), "AT", false},
        FilterCase{"emptyVersionsAreNoBound", adFeed("min-version=\"\" max-version=\"\""), "AT", true},
        FilterCase{"firstOfTwoEqualAttributesCounts",
            "<feed><group region=\"at\" region=\"us\"><ad><context id=\"c\"/></ad></group></feed>", "AT", true}),
    [](const auto& info) { return lumora::test::paramName(info.param.name); });

TEST(ParseFeed, AnUnreadableApplicationVersionDisablesTheVersionBounds)
{
    testing::internal::CaptureStdout();
    const auto contexts = parse(adFeed("min-version=\"9.0.0.0\""), "AT", "1.5.x");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(contexts.size(), 1u);
}

TEST(ParseFeed, AnApplicationVersionOfTwoPartsIsRead)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse(adFeed("min-version=\"1.5.0.0\""), "AT", "1.5").size(), 1u);
    EXPECT_TRUE(parse(adFeed("min-version=\"1.5.0.1\""), "AT", "1.5").empty());
    testing::internal::GetCapturedStdout();
}

struct UnreadableBoundCase {
    // Put behind the id attribute of the ad, so the warning can name the ad as "pixshrink".
    const char* attributes;
    const char* warning;
};

class UnreadableVersionBound : public testing::TestWithParam<UnreadableBoundCase> {};

// A bound that is given but is no version is unknown: the ad is skipped with
// a line naming it, where it was taken for no bound.
TEST_P(UnreadableVersionBound, SkipsTheAdWithAWarning)
{
    const auto& c = GetParam();
    // Has to exist before the feed is parsed, or the warning would not be captured.
    lumora::test::LogCapture log;
    testing::internal::CaptureStdout();
    const auto contexts = parse(adFeed(std::string("id=\"pixshrink\" ") + c.attributes));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contexts.empty());
    const auto records = log.records();
    // Exactly one record: the skipped ad is reported once and nothing else is logged. Stopping
    // here on failure also keeps records[0] within range.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, lumora::severity_level::warning);
    // The channel is optional; a record without one compares as an empty text and fails the check.
    EXPECT_EQ(records[0].channel.value_or(""), "advertisement.feed");
    EXPECT_EQ(records[0].message, c.warning);
}

INSTANTIATE_TEST_SUITE_P(Table, UnreadableVersionBound,
    testing::Values(
        UnreadableBoundCase{"min-version=\"1.5.70000.0\"",
            "ad \"pixshrink\" skipped: min-version \"1.5.70000.0\" cannot be read"},
        UnreadableBoundCase{"max-version=\"1.5.70000.0\"",
            "ad \"pixshrink\" skipped: max-version \"1.5.70000.0\" cannot be read"},
        UnreadableBoundCase{"min-version=\"v1.6\"", "ad \"pixshrink\" skipped: min-version \"v1.6\" cannot be read"},
        UnreadableBoundCase{"min-version=\"1.6.0.0.0\"",
            "ad \"pixshrink\" skipped: min-version \"1.6.0.0.0\" cannot be read"},
        UnreadableBoundCase{"max-version=\"2.0-beta\"",
            "ad \"pixshrink\" skipped: max-version \"2.0-beta\" cannot be read"},
        UnreadableBoundCase{"min-version=\"1.0.0.0\" max-version=\"1..9\"",
            "ad \"pixshrink\" skipped: max-version \"1..9\" cannot be read"},
        UnreadableBoundCase{"min-version=\" \"", "ad \"pixshrink\" skipped: min-version \" \" cannot be read"}),
    [](const auto& info) { return lumora::test::paramName(info.index, info.param.attributes); });

// The skipped ad comes first, so the parser has to go on to its sibling in the same group instead
// of giving up on the feed.
TEST(ParseFeed, AnUnreadableBoundSkipsOnlyItsAd)
{
    const std::string feed = "<feed><group>"
                             "<ad min-version=\"1.6x\"><context id=\"skipped\"/></ad>"
                             "<ad min-version=\"1.5\"><context id=\"kept\"/></ad>"
                             "</group></feed>";
    lumora::test::LogCapture log;
    testing::internal::CaptureStdout();
    const auto ids = contextIds(feed);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ids, std::vector<std::string>{"kept"});
    // The ad has no id, so the warning names it with an empty text.
    EXPECT_EQ(log.count("ad \"\" skipped: min-version \"1.6x\" cannot be read"), 1u);
}

struct RateCase {
    const char* rotation;
    std::uint32_t rate;
};

class RotationRate : public testing::TestWithParam<RateCase> {};

TEST_P(RotationRate, ReadsTheRateOrZero)
{
    testing::internal::CaptureStdout();
    const auto contexts = parse(rotationFeed(GetParam().rotation));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(contexts.size(), 1u);
    // Both size checks end the test on failure, as the line below indexes the two lists.
    ASSERT_EQ(contexts[0]->rotations.size(), 1u);
    EXPECT_EQ(contexts[0]->rotations[0]->rate, GetParam().rate);
}

// The rate is an unsigned 32-bit number, and text that cannot be read gives 0. A minus sign wraps:
// -1 becomes 4294967295 and -4294967295 becomes 1. One past the largest value, 4294967296, does
// not wrap but gives 0, and so does a leading blank. "/" and ":" are the characters just below "0"
// and above "9", so they catch a digit test that is off by one.
INSTANTIATE_TEST_SUITE_P(Table, RotationRate,
    testing::Values(RateCase{"<r rate=\"x\"/>", 0}, RateCase{"<r rate=\"\"/>", 0}, RateCase{"<r/>", 0},
        RateCase{"<r rate=\"+5\"/>", 5}, RateCase{"<r rate=\"-1\"/>", 4294967295u},
        RateCase{"<r rate=\"4294967296\"/>", 0}, RateCase{"<r rate=\" 5\"/>", 0}, RateCase{"<r rate=\"7\"/>", 7},
        RateCase{"<r rate=\"/1\"/>", 0}, RateCase{"<r rate=\"1:\"/>", 0}, RateCase{"<r rate=\"-\"/>", 0},
        RateCase{"<r rate=\"-4294967295\"/>", 1}),
    [](const auto& info) {
        return "n" + std::to_string(info.index) + "_" + lumora::test::paramName(info.param.rotation, info.param.rate);
    });

// Also covers what is left out or given twice: the first of two url elements counts, a rotation
// without children has empty texts, and a context with neither id nor rotations is still returned.
TEST(ParseFeed, ReadsRotationFieldsInDocumentOrder)
{
    const std::string feed = "<?xml version=\"1.0\"?>\n"
                             "<feed version=\"2\">\n"
                             "  <group region=\"at\">\n"
                             "    <ad id=\"pixshrink\">\n"
                             "      <context id=\"main\">\n"
                             "        <rotation id=\"r1\" rate=\"1\">\n"
                             "          <url>https://example.org/a</url>\n"
                             "          <text>Caption</text>\n"
                             "          <bannerurl>https://example.org/a.png</bannerurl>\n"
                             "          <url>https://example.org/second</url>\n"
                             "        </rotation>\n"
                             "        <rotation id=\"r2\" rate=\"3\"/>\n"
                             "      </context>\n"
                             "      <context/>\n"
                             "    </ad>\n"
                             "  </group>\n"
                             "</feed>\n";
    testing::internal::CaptureStdout();
    const auto contexts = parse(feed);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(contexts.size(), 2u);
    EXPECT_EQ(contexts[0]->id, "main");
    ASSERT_EQ(contexts[0]->rotations.size(), 2u);
    const auto& first = *contexts[0]->rotations[0];
    EXPECT_EQ(first.id, "r1");
    EXPECT_EQ(first.rate, 1u);
    EXPECT_EQ(first.url, "https://example.org/a");
    EXPECT_EQ(first.text, "Caption");
    EXPECT_EQ(first.bannerUrl, "https://example.org/a.png");
    const auto& second = *contexts[0]->rotations[1];
    EXPECT_EQ(second.id, "r2");
    EXPECT_EQ(second.rate, 3u);
    EXPECT_EQ(second.url, "");
    EXPECT_EQ(second.bannerUrl, "");
    EXPECT_EQ(contexts[1]->id, "");
    EXPECT_TRUE(contexts[1]->rotations.empty());
}

// The property tree reader keeps XML comments as child nodes, and the parser takes children by
// position, not by name. A comment in a context thus becomes an empty rotation with rate 0, and
// one in an ad becomes an empty context. The comment in the group stands where an ad would, but
// has no children and so adds no context.
TEST(ParseFeed, CommentsAreNodesAtEveryLevel)
{
    const std::string feed = "<feed><group><!-- in group --><ad>"
                             "<context id=\"a\"><!-- in context --></context>"
                             "<!-- in ad -->"
                             "<context id=\"b\"/>"
                             "</ad></group></feed>";
    testing::internal::CaptureStdout();
    const auto contexts = parse(feed);
    testing::internal::GetCapturedStdout();
    // Two contexts are written in the feed; the third is the comment between them, which keeps its
    // place in the order.
    ASSERT_EQ(contexts.size(), 3u);
    EXPECT_EQ(contexts[0]->id, "a");
    ASSERT_EQ(contexts[0]->rotations.size(), 1u);
    const auto& empty = *contexts[0]->rotations[0];
    EXPECT_EQ(empty.id, "");
    EXPECT_EQ(empty.url, "");
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(empty.bannerUrl, "");
    EXPECT_EQ(empty.rate, 0u);
    EXPECT_EQ(contexts[1]->id, "");
    EXPECT_TRUE(contexts[1]->rotations.empty());
    EXPECT_EQ(contexts[2]->id, "b");
}

// The feed starts with a UTF-8 byte order mark, which must not disturb the parser. In the id,
// &#x41; is "A"; in the text, &#228; becomes the two UTF-8 bytes C3 A4. The line breaks and blanks
// around the url are kept, so whoever uses it gets them too.
TEST(ParseFeed, TextsKeepWhitespaceAndDecodeEntitiesAndCdata)
{
    const std::string feed = "\xEF\xBB\xBF<feed><group><ad><context><r rate=\"1\" id=\"a&amp;b&#x41;\">"
                             "<url>\n    https://example.org/p\n  </url>"
                             "<text>Save &lt;50%&gt; <![CDATA[& <more>]]> &#228;</text>"
                             "</r></context></ad></group></feed>";
    testing::internal::CaptureStdout();
    const auto contexts = parse(feed);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(contexts.size(), 1u);
    ASSERT_EQ(contexts[0]->rotations.size(), 1u);
    const auto& rotation = *contexts[0]->rotations[0];
    EXPECT_EQ(rotation.id, "a&bA");
    EXPECT_EQ(rotation.url, "\n    https://example.org/p\n  ");
    EXPECT_EQ(rotation.text, "Save <50%> & <more> \xC3\xA4");
}

TEST(ParseFeed, EmptyBodyGivesNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE(parse("").empty());
    // A declaration and a comment without a root element count as an empty feed, not as malformed
    // XML.
    EXPECT_TRUE(parse("<?xml version=\"1.0\"?>\n<!-- nothing -->\n").empty());
    testing::internal::GetCapturedStdout();
}

TEST(ParseFeed, MalformedXmlThrows)
{
    testing::internal::CaptureStdout();
    // The first body ends inside a tag and the second has no markup at all; unlike an empty body,
    // both are errors.
    EXPECT_THROW(parse("<x"), boost::property_tree::xml_parser_error);
    EXPECT_THROW(parse("not xml"), boost::property_tree::xml_parser_error);
    testing::internal::GetCapturedStdout();
}

TEST(ParseFeed, WritesOneLinePerParseBeforeReading)
{
    testing::internal::CaptureStdout();
    parse(groupFeed(""));
    parse("");
    // This parse fails, yet its line is among the three expected below, so the line is written
    // before the body is read.
    EXPECT_THROW(parse("<x"), boost::property_tree::xml_parser_error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "ADVERTISEMENT: AT:de\nADVERTISEMENT: AT:de\nADVERTISEMENT: AT:de\n");
}

// The line keeps its colon when there is no country, leaving an empty place before it.
TEST(ParseFeed, WritesTheLineWithAnEmptyCountry)
{
    testing::internal::CaptureStdout();
    parse("", "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADVERTISEMENT: :de\n");
}

// The reader recurses per level; deep nesting must be refused before it runs.
TEST(FeedNesting, DeepDocumentThrowsInsteadOfCrashing)
{
    testing::internal::CaptureStdout();
    // Far past the limit, at a depth where a reader that recursed for each level could run out of
    // stack.
    EXPECT_THROW(parse(nested(50000)), boost::property_tree::xml_parser_error);
    // This line and the next one pin the limit: 64 levels are accepted and 65 are refused.
    EXPECT_THROW(parse(nested(65)), boost::property_tree::xml_parser_error);
    EXPECT_NO_THROW(parse(nested(64)));
    testing::internal::GetCapturedStdout();
}

struct NestingCase {
    const char* name;
    std::string feed;
    // Whether the parse has to throw; an accepted feed only has to parse, and its contexts are not
    // checked.
    bool refused;
};

void PrintTo(const NestingCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedNestingScan : public testing::TestWithParam<NestingCase> {};

// Markup that only looks like elements does not count; markup the reader
// does read as elements always counts.
TEST_P(FeedNestingScan, CountsWhatTheReaderNests)
{
    const auto& c = GetParam();
    testing::internal::CaptureStdout();
    if (c.refused)
        EXPECT_THROW(parse(c.feed), boost::property_tree::xml_parser_error);
    else
        EXPECT_NO_THROW(parse(c.feed));
    testing::internal::GetCapturedStdout();
}

// Used with opening tags alone it gives markup that is never closed, which nested() cannot
// produce.
std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The pieces come 100 times, well past the limit of 64, so counting them wrongly changes the
// outcome. Siblings and self-closing elements return to the same depth each time and pass. In
// quoteInAttributeName, a scan that took the first double quote as the start of a value would run
// on to the one in c="1" and miss the 100 levels between them. In nestedAfterRoot, the depth has
// to be counted on after the first root element has ended.
INSTANTIATE_TEST_SUITE_P(Table, FeedNestingScan,
    testing::Values(NestingCase{"cdata", "<f><t><![CDATA[" + repeated("<b>", 100) + "]]></t></f>", false},
        NestingCase{"comment", "<f><!--" + repeated("<b>", 100) + "--></f>", false},
        NestingCase{"processingInstruction", "<f><?pi " + repeated("<b>", 100) + "?></f>", false},
        NestingCase{"attributeValue", "<f a=\"" + repeated("<b>", 100) + "\" b='>'></f>", false},
        NestingCase{"doctype", "<!DOCTYPE f [<!ELEMENT f ANY>" + repeated("<b>", 100) + "]><f/>", false},
        NestingCase{"selfClosing", "<f>" + repeated("<b/>", 100) + "</f>", false},
        NestingCase{"siblings", "<f>" + repeated("<b>x</b>", 100) + "</f>", false},
        // The reader takes a quote as part of an attribute name.
        NestingCase{"quoteInAttributeName", "<f a\"b='1'>" + nested(100) + "<x c=\"1\"/></f>", true},
        NestingCase{"nestedAfterRoot", "<f/>" + nested(100), true},
        NestingCase{"unclosed", repeated("<e>", 100), true},
        NestingCase{"entityInText", "<f>&lt;" + nested(100) + "</f>", true}),
    [](const auto& info) { return lumora::test::paramName(info.param.name); });

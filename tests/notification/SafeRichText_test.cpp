// Feed text restricted to a few simple tags.
#include "notification/SafeRichText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row of the three tables below. The name becomes the test's name suffix, so it must be unique
// within its table and hold only letters, digits or underscores.
struct RichTextCase {
    const char* name;
    const char* input;
    const char* expected;
};

// GoogleTest finds this overload through the struct's namespace and prints the row's name in place
// of its raw bytes.
void PrintTo(const RichTextCase& c, std::ostream* os)
{
    *os << c.name;
}

// Tags are judged one by one, without pairing: in AttributesMakeATagText the opening tag is
// escaped while its closing tag stays. Ampersands are escaped even where they already begin an
// entity, so "&lt;" comes out as "&amp;lt;".
const RichTextCase cases[] = {
    {"Plain", "Big sale", "Big sale"},
    {"SimpleTagsStay", "<b>a</b><i>b</i><u>c</u><em>d</em><strong>e</strong><p>f</p>",
        "<b>a</b><i>b</i><u>c</u><em>d</em><strong>e</strong><p>f</p>"},
    {"BreaksInThreeSpellings", "a<br>b<br/>c<br />d", "a<br>b<br/>c<br />d"},
    {"AnyLetterCase", "<B>x</B><Br/><STRONG>y</strong>", "<B>x</B><Br/><STRONG>y</strong>"},
    {"ImageStaysText", "<b>Big</b> sale<img src=\"https://x.example/y.png\">",
        "<b>Big</b> sale&lt;img src=&quot;https://x.example/y.png&quot;&gt;"},
    {"AttributesMakeATagText", "<b style=\"color:red\">x</b>", "&lt;b style=&quot;color:red&quot;&gt;x</b>"},
    {"LinksStayText", "<a href=\"https://evil.example\">go</a>",
        "&lt;a href=&quot;https://evil.example&quot;&gt;go&lt;/a&gt;"},
    {"AmpersandEscaped", "Tom & Jerry &lt;", "Tom &amp; Jerry &amp;lt;"},
    {"ClosingBreakIsText", "</br>", "&lt;/br&gt;"},
    {"TagLikeWordsAreText", "<bold> <pre> <brr>", "&lt;bold&gt; &lt;pre&gt; &lt;brr&gt;"},
    {"StyleBlockIsText", "<style>*{}</style>", "&lt;style&gt;*{}&lt;/style&gt;"},
};

class SafeRichTextTest : public ::testing::TestWithParam<RichTextCase> {};

} // namespace

TEST_P(SafeRichTextTest, KeepsOnlyTheSimpleTags)
{
    EXPECT_EQ(Notification::safeRichText(QString::fromUtf8(GetParam().input)).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SafeRichTextTest, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<RichTextCase>& info) { return std::string(info.param.name); });

namespace {

// Entities are decoded in one pass, so "&amp;amp;" gives "&amp;" and not "&". The bad references
// are zero, a lone surrogate and 1114112, one past the last code point 0x10FFFF; each gives
// U+FFFD, the three bytes EF BF BD. Adjacent paragraph tags make one line end, and none is left at
// the end of the text.
const RichTextCase plainCases[] = {
    {"Entities", "Tom &amp; Jerry &lt;3 &quot;x&quot; &apos;y&apos;", "Tom & Jerry <3 \"x\" 'y'"},
    {"EscapedOnceStaysOnce", "&amp;amp;", "&amp;"},
    {"NumericReferences", "&#65;&#x42;&#X43;", "ABC"},
    {"BadReferenceIsAReplacement", "&#0;&#xD800;&#1114112;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"UnknownEntityStays", "&eacute; & x", "&eacute; & x"},
    {"TagsDropped", "<b>Big</b> <i>sale</i> <a href=\"https://x\">now</a>", "Big sale now"},
    {"BreaksAndParagraphsEndLines", "one<br>two<BR/>three<p>four</p><p>five</p>", "one\ntwo\nthree\nfour\nfive"},
    {"SpaceRunsAreOneSpace", "  a \n\t b  <br>  c ", "a b\nc"},
    {"LooseAngleIsText", "a < b > c", "a < b > c"},
    {"CommentDropped", "a<!-- <b>x</b> -->b", "ab"},
    {"FromSafeRichText", "Tom &amp; Jerry &lt;img src=&quot;x&quot;&gt;", "Tom & Jerry <img src=\"x\">"},
};

class RichTextAsPlainTextTest : public ::testing::TestWithParam<RichTextCase> {};

} // namespace

TEST_P(RichTextAsPlainTextTest, ReadsAsTheLabelShowsIt)
{
    EXPECT_EQ(Notification::richTextAsPlainText(QString::fromUtf8(GetParam().input)).toStdString(),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, RichTextAsPlainTextTest, ::testing::ValuesIn(plainCases),
    [](const ::testing::TestParamInfo<RichTextCase>& info) { return std::string(info.param.name); });

namespace {

// The limit of ten counts markup too, and the ellipsis comes on top of it. In "abcdefg<br/>x" the
// tenth character lies inside the tag, so the cut moves back to seven; in "abcdefg<b>xyz" the tag
// ends exactly at ten (7 + 3) and stays. The emoji takes two UTF-16 units, the tenth and eleventh,
// so it is dropped whole.
const RichTextCase elideCases[] = {
    {"ShortStays", "abcdefghij", "abcdefghij"},
    {"LongIsCut", "abcdefghijkl", "abcdefghij\xE2\x80\xA6"},
    {"NotInsideATag", "abcdefg<br/>x", "abcdefg\xE2\x80\xA6"},
    {"AfterAWholeTag", "abcdefg<b>xyz", "abcdefg<b>\xE2\x80\xA6"},
    {"NotInsideAnEntity", "abcdefg&amp;x", "abcdefg\xE2\x80\xA6"},
    {"AfterAWholeEntity", "abcde&amp;xyz", "abcde&amp;\xE2\x80\xA6"},
    {"NotInsideASurrogatePair", "abcdefghi\xF0\x9F\x98\x80", "abcdefghi\xE2\x80\xA6"},
};

class ElidedRichTextTest : public ::testing::TestWithParam<RichTextCase> {};

} // namespace

TEST_P(ElidedRichTextTest, CutsAtTenCharactersOutsideMarkup)
{
    // The input is converted to a QString first, so the ten are UTF-16 units and not UTF-8 bytes.
    EXPECT_EQ(Notification::elidedRichText(QString::fromUtf8(GetParam().input), 10).toStdString(),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ElidedRichTextTest, ::testing::ValuesIn(elideCases),
    [](const ::testing::TestParamInfo<RichTextCase>& info) { return std::string(info.param.name); });

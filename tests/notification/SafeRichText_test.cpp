// Feed text restricted to a few simple tags.
#include "notification/SafeRichText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct RichTextCase {
    const char* name;
    const char* input;
    const char* expected;
};

void PrintTo(const RichTextCase& c, std::ostream* os)
{
    *os << c.name;
}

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

// Emoji::matchEmoticon and Emoji::findEmoticon: ASCII emoticons at a position.
#include "emoji/Emoji.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Runs a table of emoticons through the matcher and the entry lookup, then adds single tests for
// near misses, range ends and a null length. The table tests take their text from one EmoticonCase
// and compare the record number and length with it; those that need entries call Init themselves,
// since the matcher works without it. Lengths start at kUntouched, so a call that should write
// nothing can be told from one that wrote 0.
constexpr int kUntouched = -7;

// The record number counts from 1, with 0 meaning no match, so the entry of record n sits at
// position n - 1.
struct EmoticonCase
{
    std::string text;
    int record;
    int length;
    uint codePoint; // the text of the record
};

// GoogleTest finds this overload by the argument's type and prints the emoticon instead of the raw
// bytes of the struct.
void PrintTo(const EmoticonCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

struct Match
{
    int record;
    int length;
};

// Passes exactly the text as the range, so the matcher sees its end right behind the last
// character. The length comes back as kUntouched if nothing matched.
Match matchText(const QString &text)
{
    int length = kUntouched;
    const int record = Emoji::matchEmoticon(text.constData(), text.constData() + text.size(), &length);
    return {record, length};
}

// Test names may hold only letters, digits and underscores, so each character is written as its
// decimal code: ":-D" becomes "Emoticon_58_45_68". Names must also differ within the suite, which
// the codes ensure for different texts.
std::string testName(const std::string &text)
{
    std::string name = "Emoticon";
    for (unsigned char c : text)
        name += "_" + std::to_string(c);
    return name;
}

class EmojiEmoticon : public testing::TestWithParam<EmoticonCase>
{};

// Case matters: ":-p" and ";-P" are listed, while ":-P" and ";-p" must not match. Only ">(" and
// ">((" overlap, one being the start of the other.
const EmoticonCase kEmoticons[] = {
    {":-D", 2, 3, 0x1F603},   {"xD", 5, 2, 0x1F606},    {":-)", 10, 3, 0x1F60A},
    {"O:)", 11, 3, 0x1F607},  {";-)", 14, 3, 0x1F609},  {"3-)", 15, 3, 0x1F60C},
    {"8-)", 16, 3, 0x1F60D},  {":-*", 20, 3, 0x1F61A},  {":-p", 21, 3, 0x1F60B},
    {";-P", 22, 3, 0x1F61C},  {"B-)", 28, 3, 0x1F60E},  {":]", 31, 2, 0x1F60F},
    {":-(", 33, 3, 0x1F61E},  {"3(", 34, 2, 0x1F614},   {":((", 42, 3, 0x1F629},
    {">(", 44, 2, 0x1F620},   {">((", 45, 3, 0x1F621},  {":|", 47, 2, 0x1F610},
    {"8o", 53, 2, 0x1F632},   {"8|", 55, 2, 0x1F633},   {":o", 57, 2, 0x1F628},
    {";o", 58, 2, 0x1F630},   {":'(", 59, 3, 0x1F622},  {":_(", 62, 3, 0x1F62D},
    {":X", 73, 2, 0x1F637},   {"}:)", 76, 3, 0x1F608},  {"<3", 1644, 2, 0x2764},
};

} // namespace

TEST_P(EmojiEmoticon, MatchesWithItsRecordAndLength)
{
    const EmoticonCase &c = GetParam();
    const Match m = matchText(QString::fromStdString(c.text));
    EXPECT_EQ(m.record, c.record);
    EXPECT_EQ(m.length, c.length);
}

TEST_P(EmojiEmoticon, MatchesWhateverFollowsIt)
{
    const EmoticonCase &c = GetParam();
    // A trailing "x" extends no emoticon; ">(" followed by "x" stays ">(".
    const Match m = matchText(QString::fromStdString(c.text + "x)"));
    EXPECT_EQ(m.record, c.record);
    EXPECT_EQ(m.length, c.length);
}

TEST_P(EmojiEmoticon, RecordHoldsTheStatedEmoji)
{
    const EmoticonCase &c = GetParam();
    Emoji::Init();
    const Emoji::Entry *entry = Emoji::at(c.record - 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, QString::fromUcs4(&c.codePoint, 1));
}

TEST_P(EmojiEmoticon, FindEmoticonGivesTheEntryOfItsRecord)
{
    const EmoticonCase &c = GetParam();
    Emoji::Init();
    const QString text = QString::fromStdString(c.text);
    int length = kUntouched;
    const Emoji::Entry *entry = Emoji::findEmoticon(text.constData(), text.constData() + text.size(), &length);
    EXPECT_EQ(entry, Emoji::at(c.record - 1));
    EXPECT_EQ(length, c.length);
}

TEST_P(EmojiEmoticon, ShorterRangeThanTheEmoticonGivesNothingOrItsPrefix)
{
    const EmoticonCase &c = GetParam();
    const QString text = QString::fromStdString(c.text);
    int length = kUntouched;
    // Leaving out the last character turns ":-D" into ":-", which is no emoticon. Only ">((" still
    // holds a complete one, ">(", and so falls back to record 44 with length 2.
    const int record = Emoji::matchEmoticon(text.constData(), text.constData() + text.size() - 1, &length);
    if (c.text == ">((") {
        EXPECT_EQ(record, 44);
        EXPECT_EQ(length, 2);
    } else {
        EXPECT_EQ(record, 0);
        EXPECT_EQ(length, kUntouched);
    }
}

INSTANTIATE_TEST_SUITE_P(All, EmojiEmoticon, testing::ValuesIn(kEmoticons),
                         [](const testing::TestParamInfo<EmoticonCase> &info) {
                             return testName(info.param.text);
                         });

TEST(EmojiEmoticons, AngryFaceTakesTheSecondParenthesisOnlyWhenItIsThere)
{
    EXPECT_EQ(matchText(">((").record, 45);
    EXPECT_EQ(matchText(">((").length, 3);
    EXPECT_EQ(matchText(">(").record, 44);
    EXPECT_EQ(matchText(">(").length, 2);
    EXPECT_EQ(matchText(">()").record, 44);
    EXPECT_EQ(matchText(">()").length, 2);
    EXPECT_EQ(matchText(">( ").length, 2);
}

TEST(EmojiEmoticons, NearFormsAreNoEmoticonAndLeaveLengthAsItWas)
{
    // These differ from real emoticons by letter case, a missing nose, a leading space or a cut
    // end.
    const char *const nearForms[] = {"XD", ":-P", ";-p", ":)", ":(", ":", "", " :-)", "x", ":-",
                                     "o:)", "b-)", ":x", ":O", "<", "<2", "}:", "O:", ":-d"};
    for (const char *text : nearForms) {
        const Match m = matchText(QString::fromLatin1(text));
        EXPECT_EQ(m.record, 0) << '"' << text << '"';
        EXPECT_EQ(m.length, kUntouched) << '"' << text << '"';
    }
}

TEST(EmojiEmoticons, NullLengthStillGivesTheRecord)
{
    const QString text = QStringLiteral(";-P");
    EXPECT_EQ(Emoji::matchEmoticon(text.constData(), text.constData() + text.size(), nullptr), 22);
}

TEST(EmojiEmoticons, NeverReadsAtOrBeyondEnd)
{
    // The unit at end would complete ":-)" and ">((".
    const QString smile = QStringLiteral(":-)");
    EXPECT_EQ(Emoji::matchEmoticon(smile.constData(), smile.constData() + 2, nullptr), 0);
    const QString angry = QStringLiteral(">((");
    int length = kUntouched;
    // The range stops before the second parenthesis, so the shorter emoticon must win although the
    // longer one is in memory.
    EXPECT_EQ(Emoji::matchEmoticon(angry.constData(), angry.constData() + 2, &length), 44);
    EXPECT_EQ(length, 2);
    // Here begin equals end, so even the first character is out of bounds.
    EXPECT_EQ(Emoji::matchEmoticon(angry.constData(), angry.constData(), &length), 0);
}

TEST(EmojiEmoticons, MatchesOnlyAtBeginNotFurtherIn)
{
    EXPECT_EQ(matchText(QStringLiteral("a:-)")).record, 0);
}

TEST(EmojiEmoticons, FindEmoticonGivesNullWhereNothingMatches)
{
    Emoji::Init();
    const QString text = QStringLiteral(":)");
    // Init has run, so null here means that the text did not match, not that entries were missing.
    int length = kUntouched;
    EXPECT_EQ(Emoji::findEmoticon(text.constData(), text.constData() + text.size(), &length), nullptr);
    EXPECT_EQ(length, kUntouched);
}

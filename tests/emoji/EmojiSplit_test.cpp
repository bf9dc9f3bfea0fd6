// Emoji::split: the emoji of a UTF-8 text, in order of occurrence.
#include "emoji/Emoji.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Goes by way of QString, so the code points become UTF-16 and then UTF-8: U+1F44D turns into a
// surrogate pair and then into four bytes. The length is passed because a string_view promises no
// terminator.
std::string utf8(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), int(text.size())).toStdString();
}

struct SplitCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in kCases and hold
    // nothing but letters, digits and underscores.
    const char *name;
    std::string input;
    Texts expected;
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class EmojiSplit : public testing::TestWithParam<SplitCase>
{
protected:
    // Runs before each case, so Init is called many times in one process.
    void SetUp() override { Emoji::Init(); }
};

// Has to stand above kCases, whose initializer copies it: these objects are initialised in the
// order of their definitions.
const std::string kGrinning = "\xF0\x9F\x98\x80";

// Expected elements are texts from the table, not slices of the input: the keycap 23 E2 83 A3
// comes back as 23 EF B8 8F E2 83 A3, with the selector put in, while the selector after U+263A is
// missing from the result.
const SplitCase kCases[] = {
    {"Empty", "", {}},
    {"PlainText", "Just words, 1 + 2 = 3 #tag *star*", {}},
    {"EmojiAroundALetter", kGrinning + "a" + kGrinning, {kGrinning, kGrinning}},
    {"CopyrightSignIsAnEmoji", "\xC2\xA9", {"\xC2\xA9"}},
    {"SkinToneVariantIsOneElement", utf8(U"\U0001F44D\U0001F3FD"), {utf8(U"\U0001F44D\U0001F3FD")}},
    {"SkinToneWithoutVariantIsLeft", utf8(U"\U0001F600\U0001F3FD"), {kGrinning}},
    {"SelectorIsDroppedFromTheElement", utf8(U"\u263A\uFE0F"), {"\xE2\x98\xBA"}},
    {"KeycapWithoutSelectorGivesStoredText", "#\xE2\x83\xA3", {"\x23\xEF\xB8\x8F\xE2\x83\xA3"}},
    {"LoneSelectorIsSteppedOver", utf8(U"\uFE0Fa\uFE0F"), {}},
    {"MalformedByteBetweenEmojiIsDropped", kGrinning + "\xFF" + utf8(U"\U0001F603"),
     {kGrinning, utf8(U"\U0001F603")}},
    {"MalformedByteInsideAFlagIsDropped", utf8(U"\U0001F1EB") + "\xFF" + utf8(U"\U0001F1F7"),
     {utf8(U"\U0001F1EB\U0001F1F7")}},
    {"EmoticonIsNoEmoji", ":-)", {}},
    {"KnownJoinedSequenceIsOneElement", utf8(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"),
     {utf8(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466")}},
    {"UnknownJoinedSequenceSplitsAtItsLongestStart",
     utf8(U"\U0001F468\u200D\U0001F468\u200D\U0001F469"),
     {utf8(U"\U0001F468"), utf8(U"\U0001F468"), utf8(U"\U0001F469")}},
    {"JoinerToPlainTextIsLeft", utf8(U"\U0001F468\u200DA"), {utf8(U"\U0001F468")}},
    {"TagSequenceGivesTheBlackFlag", utf8(U"\U0001F3F4\U000E0067\U000E0062\U000E007F"), {utf8(U"\U0001F3F4")}},
    {"AdjacentFlagsArePairedInOrder", utf8(U"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"),
     {utf8(U"\U0001F1EB\U0001F1F7"), utf8(U"\U0001F1E9\U0001F1EA")}},
    {"LoneRegionalIndicatorIsNoEmoji", utf8(U"\U0001F1EB x"), {}},
    {"CharacterBeyondBmpWithoutEmojiIsPassedOver", utf8(U"\U00010348\U0001F600"), {kGrinning}},
    {"EncodedSurrogatesAreDropped", "\xED\xA0\xBD\xED\xB8\x80", {}},
    {"TruncatedSequenceIsDropped", "\xF0\x9F\x98", {}},
    {"RepeatedEmojiGivesOneElementEach", kGrinning + kGrinning + kGrinning,
     {kGrinning, kGrinning, kGrinning}},
};

} // namespace

TEST_P(EmojiSplit, GivesTheEmojiInOrder)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(Emoji::split(c.input), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, EmojiSplit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SplitCase> &info) { return info.param.name; });

TEST(EmojiSplitTable, EveryEntryTextSplitsIntoItself)
{
    Emoji::Init();
    for (const Emoji::Entry &entry : Emoji::entries) {
        const std::string text = entry.text.toStdString();
        // The brackets put plain text on both sides, so the match must begin and end exactly at
        // the entry's text.
        ASSERT_EQ(Emoji::split("<" + text + ">"), Texts{text}) << entry.text.toStdString();
    }
}

// Without separators, each match must stop where its text ends: one that ran into the next text,
// or flags paired one indicator late, would shift the elements that follow.
TEST(EmojiSplitTable, AllEntryTextsBackToBackSplitIntoTheEntries)
{
    Emoji::Init();
    std::string input;
    Texts expected;
    for (const Emoji::Entry &entry : Emoji::entries) {
        expected.push_back(entry.text.toStdString());
        input += expected.back();
    }
    EXPECT_EQ(Emoji::split(input), expected);
}

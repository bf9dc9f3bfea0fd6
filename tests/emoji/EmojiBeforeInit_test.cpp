// The emoji module before Emoji::Init has run. Nothing here calls Emoji::Init
// except the last test, which checks what a later Init leaves behind.
#include "emoji/Emoji.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace {

// Checks what the emoji module answers while its entry list is still empty: splitting throws,
// lookups that hand out entries give null or empty lists, and the matchers and category sizes
// already work. The last test then calls Init and looks at the filled list, so it has to run after
// the others, which read the same process-wide Emoji state.
constexpr int kUntouched = -7;

std::string splitFailure(const std::string &input)
{
    try {
        Emoji::split(input);
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(EmojiBeforeInit, SplitThrowsAskingForInit)
{
    // The empty string and the invalid UTF-8 byte are here because the missing Init must be
    // reported whatever the input holds.
    const std::string inputs[] = {"", "plain text", "\xF0\x9F\x98\x80", "\xFF"};
    for (const std::string &input : inputs)
        EXPECT_EQ(splitFailure(input), "Should call Emoji::Init() before splitting") << input;
}

TEST(EmojiBeforeInit, EntriesAreEmptyAndAtGivesNull)
{
    EXPECT_TRUE(Emoji::entries.empty());
    EXPECT_EQ(Emoji::at(0), nullptr);
    EXPECT_EQ(Emoji::at(-1), nullptr);
    EXPECT_EQ(Emoji::at(2167), nullptr);
}

TEST(EmojiBeforeInit, CategorySizesAreKnown)
{
    // These add up to 1433, the length of Emoji::all() after Init.
    const int sizes[] = {291, 159, 86, 80, 119, 173, 525};
    for (int category = 0; category < 7; ++category)
        EXPECT_EQ(Emoji::categorySize(category), sizes[category]) << category;
    EXPECT_EQ(Emoji::categorySize(7), 0);
    EXPECT_EQ(Emoji::categorySize(-1), 0);
}

TEST(EmojiBeforeInit, MatchersWork)
{
    const QString emoticon = QStringLiteral(">((");
    int length = kUntouched;
    EXPECT_EQ(Emoji::matchEmoticon(emoticon.constData(), emoticon.constData() + 3, &length), 45);
    EXPECT_EQ(length, 3);
    const QString grinning = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(Emoji::match(grinning.constData(), grinning.constData() + grinning.size(), &length), 1);
    EXPECT_EQ(length, 2);
}

TEST(EmojiBeforeInit, LookupsHandOutNoEntries)
{
    const QString grinning = QString::fromUcs4(U"\U0001F600");
    const QString smile = QStringLiteral(":-)");
    int length = kUntouched;
    EXPECT_EQ(Emoji::find(grinning.constData(), grinning.constData() + grinning.size(), &length), nullptr);
    EXPECT_EQ(Emoji::findEmoticon(smile.constData(), smile.constData() + smile.size(), &length), nullptr);
    // Both texts match a record (1 and 10), yet with no entry to hand out the length stays
    // unwritten.
    EXPECT_EQ(length, kUntouched);
    EXPECT_TRUE(Emoji::all().empty());
    for (int category = 0; category < 7; ++category)
        EXPECT_TRUE(Emoji::byCategory(category).empty()) << category;
}

// Keep this one last: it calls Emoji::Init.
TEST(EmojiBeforeInit, CategoryListAskedForEarlyIsBuiltInFullAfterInit)
{
    // Asking before Init would expose an empty list being kept and returned again later.
    EXPECT_TRUE(Emoji::byCategory(2).empty());
    Emoji::Init();
    const std::vector<const Emoji::Entry *> list = Emoji::byCategory(2);
    ASSERT_EQ(list.size(), 86u);
    EXPECT_EQ(list.front(), Emoji::at(1055));
    EXPECT_EQ(list.back(), Emoji::at(1140));
}

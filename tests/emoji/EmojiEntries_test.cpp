// Emoji::Init and the lookups by position, sequence and category.
#include "emoji/Emoji.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Checks the entries that Init builds against the static tables they come from, and the lookups
// that hand out pointers to them. The fixture calls Init before each test, and repeated calls must
// leave the entries where they are. Tests speak of records, numbered from 1, while Emoji::at takes
// positions from 0, and record() converts between the two.
constexpr int kUntouched = -7;

// The count covers base entries only, while the record range also takes in their variants:
// category 0 spans 896 records but lists 291.
struct CategoryRange
{
    int count;
    int firstRecord;
    int lastRecord;
};

// The ranges adjoin without gaps, from record 1 to record 2168, and the index in this array is the
// category number.
const CategoryRange kCategories[] = {
    {291, 1, 896},     {159, 897, 1055},  {86, 1056, 1141},  {80, 1142, 1346},
    {119, 1347, 1465}, {173, 1466, 1643}, {525, 1644, 2168},
};

class EmojiEntries : public testing::Test
{
protected:
    void SetUp() override { Emoji::Init(); }

    // Record 1 is position 0 and record 2168 is position 2167; a number outside 1 to 2168 gives
    // null.
    static const Emoji::Entry *record(int number) { return Emoji::at(number - 1); }
};

QString ucs4(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), int(text.size()));
}

} // namespace

TEST_F(EmojiEntries, InitBuildsOneEntryPerRecordOnlyOnce)
{
    EXPECT_EQ(Emoji::entries.size(), 2168u);
    // The address is kept because a second Init that rebuilt the list could move entries and leave
    // earlier pointers dangling, even with the size unchanged.
    const Emoji::Entry *first = Emoji::at(0);
    Emoji::Init();
    EXPECT_EQ(Emoji::entries.size(), 2168u);
    EXPECT_EQ(Emoji::at(0), first);
}

TEST_F(EmojiEntries, TextsViewTheTextArrayInPlaceInRecordOrder)
{
    // The texts lie back to back, so this pointer moves on by each entry's length and must meet
    // the start of the next one. Comparing addresses, not characters, proves that no text was
    // copied.
    const QChar *position = Emoji::textData;
    for (int i = 0; i < int(Emoji::entries.size()); ++i) {
        const Emoji::Entry *entry = Emoji::at(i);
        ASSERT_EQ(entry->text.constData(), position) << "position " << i;
        ASSERT_EQ(entry->text.size(), Emoji::records[i].length) << "position " << i;
        position += entry->text.size();
    }
    // The lengths of all the texts must add up to 7584 units, or a record would have a wrong
    // length.
    EXPECT_EQ(position, Emoji::textData + 7584);
}

TEST_F(EmojiEntries, EntriesCarryTheirRecordsFields)
{
    for (int i = 0; i < int(Emoji::entries.size()); ++i) {
        const Emoji::Entry *entry = Emoji::at(i);
        const Emoji::Record &r = Emoji::records[i];
        ASSERT_EQ(entry->column, r.column) << "position " << i;
        ASSERT_EQ(entry->row, r.row) << "position " << i;
        ASSERT_EQ(entry->marked, bool(r.marked)) << "position " << i;
        ASSERT_EQ(entry->hasSkinTones, bool(r.hasSkinTones)) << "position " << i;
        // A baseIndex of 0 means that the entry has no base; other values are record numbers,
        // hence the - 1. Record 98 with base 97 must point to position 96.
        ASSERT_EQ(entry->base, r.baseIndex ? Emoji::at(r.baseIndex - 1) : nullptr) << "position " << i;
    }
}

TEST_F(EmojiEntries, StatedEntriesHaveTheirValues)
{
    EXPECT_EQ(Emoji::at(0)->text, ucs4(U"\U0001F600"));
    EXPECT_EQ(record(9)->text, ucs4(U"\u263A"));
    EXPECT_EQ(record(9)->text.size(), 1);
    EXPECT_TRUE(record(9)->marked);
    EXPECT_EQ(record(97)->text, ucs4(U"\U0001F450"));
    EXPECT_TRUE(record(97)->hasSkinTones);
    EXPECT_EQ(record(97)->base, nullptr);
    // The five records behind 97 are its variants and share one base pointer, while 97 itself has
    // none.
    for (int n = 98; n <= 102; ++n)
        EXPECT_EQ(record(n)->base, record(97)) << "record " << n;
    EXPECT_EQ(record(98)->column, 17);
    EXPECT_EQ(record(98)->row, 2);
    EXPECT_EQ(Emoji::at(2167)->text, ucs4(U"\U0001F1FF\U0001F1FC"));
}

TEST_F(EmojiEntries, AtOutsideTheEntriesGivesNull)
{
    EXPECT_NE(Emoji::at(2167), nullptr);
    EXPECT_EQ(Emoji::at(2168), nullptr);
    EXPECT_EQ(Emoji::at(-1), nullptr);
}

TEST_F(EmojiEntries, CopyOfAnEntrySharesItsText)
{
    const Emoji::Entry copy = *record(844);
    // Equal addresses show that copying an entry copies only the view, not the characters.
    EXPECT_EQ(copy.text.constData(), record(844)->text.constData());
    EXPECT_EQ(copy.text, record(844)->text);
}

TEST_F(EmojiEntries, AllListsTheBaseEntriesInRecordOrder)
{
    const std::vector<const Emoji::Entry *> list = Emoji::all();
    ASSERT_EQ(list.size(), 1433u);
    EXPECT_EQ(list.front(), record(1));
    EXPECT_EQ(list.back(), record(2168));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->base, nullptr) << i;
        // categoryIndex holds positions from 0, not record numbers, so its values go to at()
        // unchanged.
        EXPECT_EQ(list[i], Emoji::at(Emoji::categoryIndex[int(i)])) << i;
    }
}

TEST_F(EmojiEntries, EachCategoryListsItsBaseEntries)
{
    for (int category = 0; category < 7; ++category) {
        const CategoryRange &range = kCategories[category];
        const std::vector<const Emoji::Entry *> list = Emoji::byCategory(category);
        // An assertion that stops the test here keeps front() and back() below from running on an
        // empty list.
        ASSERT_EQ(int(list.size()), range.count) << category;
        EXPECT_EQ(int(list.size()), Emoji::categorySize(category)) << category;
        EXPECT_EQ(list.front(), record(range.firstRecord)) << category;
        // The last record of a range may be a variant, which the list leaves out; the list then
        // ends with the base of that variant.
        const Emoji::Entry *lastBase = record(range.lastRecord)->base;
        EXPECT_EQ(list.back(), lastBase ? lastBase : record(range.lastRecord)) << category;
        for (const Emoji::Entry *entry : list) {
            EXPECT_EQ(entry->base, nullptr);
            // Comparing pointers stands in for comparing record numbers, which works because the
            // entries lie in one block in record order.
            EXPECT_GE(entry, record(range.firstRecord));
            EXPECT_LE(entry, record(range.lastRecord));
        }
    }
    EXPECT_EQ(Emoji::byCategory(0).back(), record(896));
    EXPECT_EQ(Emoji::byCategory(6).front()->text, ucs4(U"\u2764"));
}

TEST_F(EmojiEntries, ByCategoryOutsideZeroToSixIsEmpty)
{
    EXPECT_TRUE(Emoji::byCategory(7).empty());
    EXPECT_TRUE(Emoji::byCategory(-1).empty());
}

TEST_F(EmojiEntries, ByCategoryReturnsEqualListsEveryTime)
{
    EXPECT_EQ(Emoji::byCategory(3), Emoji::byCategory(3));
}

TEST_F(EmojiEntries, ConcurrentFirstRequestsGetTheSameList)
{
    // The eight slots exist before a thread starts, so the references stay valid and each thread
    // writes only to its own slot. The joins below must come before the results are read.
    std::vector<std::vector<const Emoji::Entry *>> results(8);
    std::vector<std::thread> threads;
    for (auto &result : results)
        threads.emplace_back([&result] { result = Emoji::byCategory(5); });
    for (std::thread &t : threads)
        t.join();
    for (const auto &result : results) {
        ASSERT_EQ(result.size(), 173u);
        EXPECT_EQ(result, results.front());
    }
}

TEST_F(EmojiEntries, FindGivesTheEntryOfTheSequenceAtBegin)
{
    // The \U escape takes exactly eight digits, so the final "a" is a separate character. It must
    // not count towards the length.
    const QString text = ucs4(U"\U0001F600a");
    int length = kUntouched;
    EXPECT_EQ(Emoji::find(text.constData(), text.constData() + text.size(), &length), record(1));
    EXPECT_EQ(length, 2);
}

TEST_F(EmojiEntries, FindGivesNullWhenTheTextDoesNotBeginWithAnEmoji)
{
    const QString text = ucs4(U"a\U0001F600");
    int length = kUntouched;
    EXPECT_EQ(Emoji::find(text.constData(), text.constData() + text.size(), &length), nullptr);
    EXPECT_EQ(length, kUntouched);
}

TEST_F(EmojiEntries, FindGivesTheStoredEntryForAFormWithSelectors)
{
    const QString text = ucs4(U"#\u20E3");
    int length = kUntouched;
    const Emoji::Entry *entry = Emoji::find(text.constData(), text.constData() + text.size(), &length);
    ASSERT_EQ(entry, record(1795));
    // The length counts the units matched in the input, here 2, while the stored text has 3
    // because it includes a selector.
    EXPECT_EQ(length, 2);
    EXPECT_EQ(entry->text, ucs4(U"#\uFE0F\u20E3"));
}

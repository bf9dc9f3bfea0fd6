// The constant emoji table: records, texts and the category index.
#include "emoji/Emoji.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint kVs16 = 0xFE0F;
constexpr uint kZwj = 0x200D;
constexpr uint kKeycap = 0x20E3;
// The five modifiers are consecutive code points, which lets hasSkinTone use a range check and the
// variant test compute a modifier as the first one plus 0 to 4.
constexpr uint kFirstSkinTone = 0x1F3FB;
constexpr uint kLastSkinTone = 0x1F3FF;

// Ties a slice of categoryIndex (offset, count) to an inclusive range of record numbers counted
// from 1. The range also covers variants, which the index leaves out: the first category has 291
// bases but 896 records, the other 605 being five variants for each of 121 bases.
struct CategoryRange
{
    int offset;
    int count;
    int firstRecord;
    int lastRecord;
};

// The slices adjoin, each offset being the sum of the counts before it: 0 + 291 = 291, 291 + 159 =
// 450, up to 908 + 525 = 1433, the size of the index.
const CategoryRange kCategories[] = {
    {0, 291, 1, 896},       {291, 159, 897, 1055},  {450, 86, 1056, 1141},  {536, 80, 1142, 1346},
    {616, 119, 1347, 1465}, {735, 173, 1466, 1643}, {908, 525, 1644, 2168},
};

// Offsets of every record's text, from the walk the table prescribes.
std::vector<int> textOffsets()
{
    std::vector<int> offsets;
    int position = 0;
    for (const Emoji::Record &record : Emoji::records) {
        offsets.push_back(position);
        // Records carry a length but no position, so a text is found only by adding up the lengths
        // before it. Lengths count UTF-16 units, not code points.
        position += record.length;
    }
    // One entry more than there are records: it gives the last record its end, and it is the total
    // length of the texts.
    offsets.push_back(position);
    return offsets;
}

// Record n spans offsets[n - 1] to offsets[n]; record 1 takes units 0 and 1, a surrogate pair that
// toUcs4 joins into 0x1F600. The number must lie between 1 and the record count, as nothing here
// checks it.
std::vector<uint> codePointsOf(int recordNumber)
{
    // Computed on the first call and kept, since the loops below call this for every record and
    // the table is constant.
    static const std::vector<int> offsets = textOffsets();
    const int begin = offsets[size_t(recordNumber - 1)];
    const int end = offsets[size_t(recordNumber)];
    // fromRawData wraps the table's units without copying them; toUcs4 then returns a vector of
    // its own, so nothing returned points into the table.
    const QVector<uint> ucs4 = QString::fromRawData(Emoji::textData + begin, end - begin).toUcs4();
    return std::vector<uint>(ucs4.begin(), ucs4.end());
}

bool contains(const std::vector<uint> &codePoints, uint codePoint)
{
    return std::find(codePoints.begin(), codePoints.end(), codePoint) != codePoints.end();
}

bool hasSkinTone(const std::vector<uint> &codePoints)
{
    return std::any_of(codePoints.begin(), codePoints.end(),
                       [](uint cp) { return cp >= kFirstSkinTone && cp <= kLastSkinTone; });
}

// Record numbers count from 1, as baseIndex does, where 0 means that the record is itself a base.
// Check baseIndex for 0 before passing it here.
const Emoji::Record &record(int number)
{
    return Emoji::records[number - 1];
}

// The range holds 26 code points, one for each letter from A to Z.
bool isRegionalIndicator(uint cp)
{
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

} // namespace

TEST(EmojiTable, HoldsRecordsAndTextUnitsInTheStatedNumbers)
{
    EXPECT_EQ(Emoji::records.size(), 2168);
    EXPECT_EQ(textOffsets().back(), 7584);
    EXPECT_EQ(Emoji::categoryIndex.size(), 1433);
}

TEST(EmojiTable, TextLengthsFollowTheStatedDistribution)
{
    std::map<int, int> lengths;
    for (const Emoji::Record &r : Emoji::records)
        ++lengths[r.length];
    // The counts add up to 2168 records, and each length times its count adds up to 7584 units,
    // the totals checked above. Comparing whole maps also refuses a length that is not listed.
    const std::map<int, int> expected = {{1, 163}, {2, 909}, {3, 42}, {4, 607}, {5, 74},
                                         {6, 4},   {7, 330}, {8, 28}, {11, 11}};
    EXPECT_EQ(lengths, expected);
}

TEST(EmojiTable, RecordsAreLaidOutRowByRowFortyWide)
{
    for (int n = 1; n <= Emoji::records.size(); ++n) {
        // An assertion that ends the test, because one misplaced record would make those after it
        // fail too.
        ASSERT_EQ(record(n).column, (n - 1) % 40) << "record " << n;
        ASSERT_EQ(record(n).row, (n - 1) / 40) << "record " << n;
    }
    EXPECT_EQ(record(40).column, 39);
    EXPECT_EQ(record(40).row, 0);
    EXPECT_EQ(record(41).column, 0);
    EXPECT_EQ(record(41).row, 1);
    // 2168 - 1 = 2167 = 54 * 40 + 7, so the last row is only partly filled.
    EXPECT_EQ(record(2168).column, 7);
    EXPECT_EQ(record(2168).row, 54);
}

TEST(EmojiTable, RecordPacksIntoItsStatedUnits)
{
    Emoji::Record r{};
    // Each field gets the largest value of its expected width, so a field that was narrower or
    // placed elsewhere would change the bytes. Twelve bits reach 4095, enough for 2168 record
    // numbers.
    r.baseIndex = 0xFFF;
    r.length = 63;
    r.column = 63;
    r.row = 63;
    r.marked = 1;
    r.hasSkinTones = 1;
    unsigned char bytes[sizeof(Emoji::Record)];
    std::memcpy(bytes, &r, sizeof r);
    EXPECT_EQ(sizeof(Emoji::Record), 6u);
    // Put together low byte first: the 12 bits of baseIndex fill the first byte and the lower half
    // of the second, and the upper half stays zero.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 0x0FFF);
    EXPECT_EQ(bytes[2], 0x3F);
    EXPECT_EQ(bytes[3], 0x3F);
    // Six bits of row and the two flags share this byte: 0x3F + 0x40 + 0x80 = 0xFF.
    EXPECT_EQ(bytes[4], 0xFF);
}

TEST(EmojiTable, BaseRecordsAndSkinToneVariantsAreCountedAsStated)
{
    int bases = 0;
    int variants = 0;
    int withSkinTones = 0;
    std::map<int, int> skinToneBasesByCategory;
    for (int c = 0; c < 7; ++c) {
        for (int n = kCategories[c].firstRecord; n <= kCategories[c].lastRecord; ++n) {
            if (record(n).baseIndex == 0)
                ++bases;
            else
                ++variants;
            if (record(n).hasSkinTones) {
                ++withSkinTones;
                ++skinToneBasesByCategory[c];
            }
        }
    }
    EXPECT_EQ(bases, 1433);
    EXPECT_EQ(variants, 735);
    EXPECT_EQ(withSkinTones, 147);
    // The categories sum to 121 + 25 + 1 = 147 bases, and 147 * 5 = 735 variants. A category
    // without such bases must be absent from the map, as a key appears only when it is first
    // incremented.
    EXPECT_EQ(skinToneBasesByCategory, (std::map<int, int>{{0, 121}, {3, 25}, {5, 1}}));
}

TEST(EmojiTable, EveryBaseWithSkinTonesIsFollowedByItsFiveVariantsInModifierOrder)
{
    for (int n = 1; n <= Emoji::records.size(); ++n) {
        if (!record(n).hasSkinTones)
            continue;
        const std::vector<uint> base = codePointsOf(n);
        for (int tone = 0; tone < 5; ++tone) {
            const int v = n + 1 + tone;
            std::vector<uint> expected = base;
            // The modifier goes right behind the first code point, not at the end: record 409,
            // 1F575 FE0F 200D 2640 FE0F, gives record 410, 1F575 1F3FB FE0F 200D 2640 FE0F.
            expected.insert(expected.begin() + 1, kFirstSkinTone + uint(tone));
            ASSERT_EQ(codePointsOf(v), expected) << "variant " << v;
            EXPECT_EQ(record(v).baseIndex, n);
            // A modifier lies beyond the BMP and takes two UTF-16 units, so length 6 of record 409
            // becomes 8.
            EXPECT_EQ(record(v).length, record(n).length + 2);
            EXPECT_EQ(record(v).marked, 0);
            EXPECT_EQ(record(v).hasSkinTones, 0);
        }
    }
}

// The reverse of the test above: it starts from each variant and goes back to its base, so a stray
// variant with no proper base is found as well.
TEST(EmojiTable, VariantsStandOnlyBehindTheirBaseAndOnlyTheyHoldSkinTones)
{
    int variants = 0;
    for (int n = 1; n <= Emoji::records.size(); ++n) {
        const Emoji::Record &r = record(n);
        if (r.baseIndex == 0) {
            EXPECT_FALSE(hasSkinTone(codePointsOf(n))) << "record " << n;
            continue;
        }
        ++variants;
        // The distance to the base also tells the tone: record 125 has base 122, distance 3, and
        // so the third modifier, 0x1F3FD.
        const int offset = n - r.baseIndex;
        // Both bounds are asserted before baseIndex is used for a lookup, because record() does
        // not check its number.
        ASSERT_GE(offset, 1) << "record " << n;
        ASSERT_LE(offset, 5) << "record " << n;
        EXPECT_TRUE(record(r.baseIndex).hasSkinTones) << "record " << n;
        EXPECT_TRUE(hasSkinTone(codePointsOf(n))) << "record " << n;
    }
    EXPECT_EQ(variants, 735);
}

TEST(EmojiTable, MarkedRecordsAreSingleCodePointBases)
{
    std::set<uint> markedWithSkinTones;
    int marked = 0;
    for (int n = 1; n <= Emoji::records.size(); ++n) {
        if (!record(n).marked)
            continue;
        ++marked;
        EXPECT_EQ(record(n).baseIndex, 0) << "record " << n;
        // Must end the test on failure, since front() below needs a code point to return. The
        // reverse does not hold: record 1839 is a single code point and is not marked.
        ASSERT_EQ(codePointsOf(n).size(), 1u) << "record " << n;
        if (record(n).hasSkinTones)
            markedWithSkinTones.insert(codePointsOf(n).front());
    }
    EXPECT_EQ(marked, 131);
    const std::set<uint> expected = {0x270A, 0x270C, 0x261D, 0x270B, 0x270D,
                                     0x1F575, 0x1F3CB, 0x26F9, 0x1F3CC};
    EXPECT_EQ(markedWithSkinTones, expected);
}

TEST(EmojiTable, VariationSelectorsAndJoinersOccurInTheStatedTexts)
{
    int withVs16 = 0;
    int joinedWithVs16 = 0;
    int keycaps = 0;
    int joinedBases = 0;
    int joinedVariants = 0;
    for (int n = 1; n <= Emoji::records.size(); ++n) {
        const std::vector<uint> cps = codePointsOf(n);
        const bool joined = contains(cps, kZwj);
        if (cps.size() == 1) {
            EXPECT_NE(cps.front(), kVs16) << "record " << n;
        }
        if (contains(cps, kVs16)) {
            ++withVs16;
            if (joined)
                ++joinedWithVs16;
        }
        if (contains(cps, kKeycap))
            ++keycaps;
        // The conditional yields the counter itself, so the increment reaches one of the two
        // variables.
        if (joined)
            ++(record(n).baseIndex == 0 ? joinedBases : joinedVariants);
    }
    // 278 - 266 leaves 12 texts with the selector but no joiner, as many as there are keycaps. The
    // 345 joined variants belong to 345 / 5 = 69 of the 102 joined bases.
    EXPECT_EQ(withVs16, 278);
    EXPECT_EQ(joinedWithVs16, 266);
    EXPECT_EQ(keycaps, 12);
    EXPECT_EQ(joinedBases, 102);
    EXPECT_EQ(joinedVariants, 345);
}

TEST(EmojiTable, KeycapsAreCharacterSelectorAndEnclosingKeycap)
{
    const std::map<int, uint> keycaps = {
        {1783, '0'}, {1784, '1'}, {1785, '2'}, {1786, '3'}, {1787, '4'}, {1788, '5'},
        {1789, '6'}, {1790, '7'}, {1791, '8'}, {1792, '9'}, {1795, '#'}, {1796, '*'},
    };
    for (const auto &[number, character] : keycaps)
        EXPECT_EQ(codePointsOf(number), (std::vector<uint>{character, kVs16, kKeycap})) << number;
    EXPECT_EQ(record(1795).length, 3);
}

TEST(EmojiTable, FlagsArePairsOfRegionalIndicatorsAtTheEndOfTheTable)
{
    int flags = 0;
    for (int n = 1; n <= Emoji::records.size(); ++n) {
        const std::vector<uint> cps = codePointsOf(n);
        // The size is tested first, so the two elements are read only when they exist.
        const bool isFlag = cps.size() == 2 && isRegionalIndicator(cps[0]) && isRegionalIndicator(cps[1]);
        // Records 1921 to 2168 are 248 in number; without 2033, a single code point among the
        // flags, 247 remain.
        const bool expectedFlag = n >= 1921 && n != 2033;
        EXPECT_EQ(isFlag, expectedFlag) << "record " << n;
        if (!isFlag) {
            // Catches half a flag: an indicator alone or inside a longer sequence.
            EXPECT_FALSE(std::any_of(cps.begin(), cps.end(), isRegionalIndicator)) << "record " << n;
        }
        flags += isFlag;
    }
    EXPECT_EQ(flags, 247);
    EXPECT_EQ(codePointsOf(2033), (std::vector<uint>{0x1F38C}));
    // 0x1F1EB and 0x1F1F7 are 5 and 17 places after the indicator for A, thus the letters F and R.
    EXPECT_EQ(codePointsOf(1998), (std::vector<uint>{0x1F1EB, 0x1F1F7}));
}

TEST(EmojiTable, NoTwoRecordsShareAText)
{
    std::set<std::vector<uint>> texts;
    for (int n = 1; n <= Emoji::records.size(); ++n)
        EXPECT_TRUE(texts.insert(codePointsOf(n)).second) << "record " << n;
}

TEST(EmojiTable, EveryCodePointIsAssignedInUnicodeNineOrEarlier)
{
    for (int n = 1; n <= Emoji::records.size(); ++n) {
        for (uint cp : codePointsOf(n)) {
            const QChar::UnicodeVersion version = QChar::unicodeVersion(cp);
            // Needed beside the upper bound, because the unassigned value is the lowest of the
            // enum and would pass it.
            EXPECT_NE(version, QChar::Unicode_Unassigned) << "record " << n;
            EXPECT_LE(version, QChar::Unicode_9_0) << "record " << n;
        }
    }
}

TEST(EmojiTable, GenderSignsAndGenderedPeopleNeverStandAlone)
{
    const std::set<uint> onlyInSequences = {0x2640, 0x2642, 0x2695, 0x1F926, 0x1F937, 0x1F938,
                                            0x1F939, 0x1F93C, 0x1F93D, 0x1F93E};
    // The set above without its three signs. A text that begins with one of these people must also
    // hold a female or male sign.
    const std::set<uint> gendered = {0x1F926, 0x1F937, 0x1F938, 0x1F939, 0x1F93C, 0x1F93D, 0x1F93E};
    for (int n = 1; n <= Emoji::records.size(); ++n) {
        const std::vector<uint> cps = codePointsOf(n);
        if (cps.size() == 1) {
            EXPECT_EQ(onlyInSequences.count(cps.front()), 0u) << "record " << n;
        }
        if (gendered.count(cps.front())) {
            EXPECT_TRUE(contains(cps, 0x2640) || contains(cps, 0x2642)) << "record " << n;
        }
    }
}

TEST(EmojiTable, CategoryIndexListsTheBaseRecordsInOrder)
{
    std::vector<int> bases;
    for (int n = 1; n <= Emoji::records.size(); ++n) {
        if (record(n).baseIndex == 0)
            bases.push_back(n - 1);
    }
    const std::vector<int> index(Emoji::categoryIndex.begin(), Emoji::categoryIndex.end());
    EXPECT_EQ(index, bases);
    EXPECT_EQ(Emoji::categoryIndex.front(), 0);
    EXPECT_EQ(Emoji::categoryIndex.back(), 2167);
    // Position 1643 is record 1644, the first of the last category, whose slice starts at 908.
    EXPECT_EQ(Emoji::categoryIndex[908], 1643);
}

TEST(EmojiTable, EachCategorySliceCoversItsRecordRange)
{
    int offset = 0;
    for (const CategoryRange &c : kCategories) {
        EXPECT_EQ(c.offset, offset);
        EXPECT_EQ(Emoji::categoryIndex[c.offset] + 1, c.firstRecord);
        const int last = Emoji::categoryIndex[c.offset + c.count - 1] + 1;
        // The slice's last base is followed only by its own variants.
        EXPECT_LE(last, c.lastRecord);
        // A last base with skin tones ends five records before its category does. For the last
        // category, index entry 1432 gives record 2168, which has none, so both numbers agree.
        EXPECT_EQ(last + (record(last).hasSkinTones ? 5 : 0), c.lastRecord);
        offset += c.count;
    }
    EXPECT_EQ(offset, 1433);
}

TEST(EmojiTable, FirstAndLastEntriesOfEachCategoryAreTheStatedEmoji)
{
    // A second value of 0 skips the check of the last emoji: the final category ends in a flag,
    // whose two code points are compared after the loop.
    const std::pair<uint, uint> ends[] = {
        {0x1F600, 0x2602}, {0x1F436, 0x2614}, {0x1F34F, 0x1F37D}, {0x26BD, 0x1F3B0},
        {0x1F697, 0x1F301}, {0x231A, 0x1F513}, {0x2764, 0},
    };
    for (int c = 0; c < 7; ++c) {
        const int first = Emoji::categoryIndex[kCategories[c].offset] + 1;
        const int last = Emoji::categoryIndex[kCategories[c].offset + kCategories[c].count - 1] + 1;
        EXPECT_EQ(codePointsOf(first), (std::vector<uint>{ends[c].first})) << "category " << c;
        if (ends[c].second != 0) {
            EXPECT_EQ(codePointsOf(last), (std::vector<uint>{ends[c].second})) << "category " << c;
        }
    }
    EXPECT_EQ(codePointsOf(2168), (std::vector<uint>{0x1F1FF, 0x1F1FC}));
}

struct RecordCase
{
    int number;
    std::vector<uint> codePoints;
    // In UTF-16 units, so it can exceed the number of code points: the eight of record 844 include
    // three beyond the BMP, which makes 8 + 3 = 11.
    int length;
    int baseIndex;
    bool marked;
    bool hasSkinTones;
};

void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << "record " << c.number;
}

class EmojiTableRecord : public testing::TestWithParam<RecordCase>
{};

TEST_P(EmojiTableRecord, HasTheStatedTextAndFields)
{
    const RecordCase &c = GetParam();
    const Emoji::Record &r = record(c.number);
    EXPECT_EQ(codePointsOf(c.number), c.codePoints);
    EXPECT_EQ(r.length, c.length);
    EXPECT_EQ(r.baseIndex, c.baseIndex);
    EXPECT_EQ(bool(r.marked), c.marked);
    EXPECT_EQ(bool(r.hasSkinTones), c.hasSkinTones);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, EmojiTableRecord,
    testing::Values(
        RecordCase{1, {0x1F600}, 2, 0, false, false},
        RecordCase{9, {0x263A}, 1, 0, true, false},
        RecordCase{97, {0x1F450}, 2, 0, false, true},
        RecordCase{98, {0x1F450, 0x1F3FB}, 4, 97, false, false},
        RecordCase{99, {0x1F450, 0x1F3FC}, 4, 97, false, false},
        RecordCase{100, {0x1F450, 0x1F3FD}, 4, 97, false, false},
        RecordCase{101, {0x1F450, 0x1F3FE}, 4, 97, false, false},
        RecordCase{102, {0x1F450, 0x1F3FF}, 4, 97, false, false},
        RecordCase{125, {0x1F44D, 0x1F3FD}, 4, 122, false, false},
        RecordCase{319, {0x1F468}, 2, 0, false, true},
        RecordCase{409, {0x1F575, 0xFE0F, 0x200D, 0x2640, 0xFE0F}, 6, 0, false, true},
        RecordCase{410, {0x1F575, 0x1F3FB, 0xFE0F, 0x200D, 0x2640, 0xFE0F}, 8, 409, false, false},
        RecordCase{415, {0x1F575}, 2, 0, true, true},
        RecordCase{844, {0x1F469, 0x200D, 0x2764, 0xFE0F, 0x200D, 0x1F48B, 0x200D, 0x1F469}, 11, 0,
                   false, false},
        RecordCase{1644, {0x2764}, 1, 0, true, false},
        RecordCase{1795, {0x0023, 0xFE0F, 0x20E3}, 3, 0, false, false},
        RecordCase{1839, {0x00A9}, 1, 0, false, false},
        RecordCase{1840, {0x00AE}, 1, 0, false, false},
        RecordCase{1881, {0x1F441, 0x200D, 0x1F5E8}, 5, 0, false, false},
        RecordCase{1916, {0x1F3F3}, 2, 0, false, false},
        RecordCase{1917, {0x1F3F4}, 2, 0, false, false},
        RecordCase{1920, {0x1F3F3, 0xFE0F, 0x200D, 0x1F308}, 6, 0, false, false},
        RecordCase{2168, {0x1F1FF, 0x1F1FC}, 4, 0, false, false}),
    [](const testing::TestParamInfo<RecordCase> &info) {
        // The number is the whole difference between these test names, so a record may be listed
        // only once.
        return "Record" + std::to_string(info.param.number);
    });

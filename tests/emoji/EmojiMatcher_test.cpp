// Emoji::match: the longest emoji sequence at the start of UTF-16 text.
#include "emoji/Emoji.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Units = std::vector<ushort>;

// Checks Emoji::match with hand-written examples, with each record in several spellings and with
// random mixtures compared against a simple second matcher. recordTexts() cuts the shared text
// array into records, and keyOf() strips the U+FE0F selectors to get the key that identifies a
// record. The rule under test is that the longest key wins and that one selector may follow each
// unit, including the first half of a surrogate pair. None of this needs Init, since matching uses
// only static data.
constexpr ushort kVs16 = 0xFE0F;
constexpr int kUntouched = -7;

struct MatchResult
{
    int record;
    int length;

    bool operator==(const MatchResult &other) const
    {
        return record == other.record && length == other.length;
    }
};

// GoogleTest prints results through this operator, so a failed comparison shows the record and
// length.
std::ostream &operator<<(std::ostream &os, const MatchResult &r)
{
    return os << "{record " << r.record << ", length " << r.length << "}";
}

std::string hex(const Units &units)
{
    std::string text;
    // Room is needed for a space, four digits and the terminating zero, which makes six bytes.
    char buffer[8];
    for (ushort u : units) {
        std::snprintf(buffer, sizeof buffer, "%s%04X", text.empty() ? "" : " ", u);
        text += buffer;
    }
    return text;
}

// Reads the units as QChar in place, which relies on QChar being one 16-bit unit. An unmatched
// input gives record 0 and length kUntouched.
MatchResult matchUnits(const Units &units)
{
    const QChar *begin = reinterpret_cast<const QChar *>(units.data());
    int length = kUntouched;
    const int record = Emoji::match(begin, begin + units.size(), &length);
    return {record, length};
}

// The array has no separators, so each text starts where the lengths of the earlier records end.
// Element i belongs to record i + 1.
std::vector<Units> recordTexts()
{
    std::vector<Units> texts;
    const QChar *position = Emoji::textData;
    for (const Emoji::Record &r : Emoji::records) {
        Units text;
        for (int i = 0; i < r.length; ++i)
            text.push_back(position[i].unicode());
        texts.push_back(text);
        position += r.length;
    }
    return texts;
}

// Only U+FE0F is dropped; U+FE0E stays and counts as an ordinary unit. For example, 0023 FE0F 20E3
// gives the key 0023 20E3.
Units keyOf(const Units &text)
{
    Units key;
    for (ushort u : text) {
        if (u != kVs16)
            key.push_back(u);
    }
    return key;
}

// Builds the longest spelling that the rule accepts for a key, twice as many units as the key has.
Units withVs16AfterEachUnit(const Units &key)
{
    Units units;
    for (ushort u : key) {
        units.push_back(u);
        units.push_back(kVs16);
    }
    return units;
}

// A plain reading of the matching rule over a map of keys, used to check the
// generated decision tree on many inputs.
class ReferenceMatcher
{
public:
    // Stores each key with its record number, and also every prefix of each key, the full key
    // included. The prefixes let match() stop as soon as no key can still be reached.
    ReferenceMatcher()
    {
        const std::vector<Units> texts = recordTexts();
        for (size_t i = 0; i < texts.size(); ++i) {
            const Units key = keyOf(texts[i]);
            records_[key] = int(i + 1);
            for (size_t n = 1; n <= key.size(); ++n)
                prefixes_.insert(Units(key.begin(), key.begin() + long(n)));
        }
    }

    // Grows a prefix unit by unit and keeps the last complete key it passed. For 00AE FE0F FE0F
    // the first unit completes record 1840, one selector is skipped and the length becomes 2; the
    // second selector is then read as a key unit, fits no prefix and ends the loop.
    MatchResult match(const Units &input) const
    {
        MatchResult best{0, kUntouched};
        Units prefix;
        size_t p = 0;
        while (p < input.size()) {
            prefix.push_back(input[p]);
            // Leaving here keeps the shorter match: D83D DC68 200D 0041 passes record 319 at
            // length 2, goes on over the joiner and stops at 0041 with that result.
            if (!prefixes_.count(prefix))
                break;
            ++p;
            // At most one selector is skipped per unit. It is skipped before the lookup, so a
            // selector behind a complete key counts towards its length.
            if (p < input.size() && input[p] == kVs16)
                ++p;
            const auto found = records_.find(prefix);
            // A later hit replaces an earlier one, and since the position only grows, the longest
            // key wins.
            if (found != records_.end())
                best = {found->second, int(p)};
        }
        return best;
    }

private:
    std::map<Units, int> records_;
    std::set<Units> prefixes_;
};

struct MatchCase
{
    Units input;
    MatchResult expected;
};

void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << "[" << hex(c.input) << "]";
}

class EmojiMatchExample : public testing::TestWithParam<MatchCase>
{};

} // namespace

TEST_P(EmojiMatchExample, GivesTheStatedRecordAndLength)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(matchUnits(c.input), c.expected) << hex(c.input);
}

TEST_P(EmojiMatchExample, GivesTheSameRecordWithoutALengthPointer)
{
    const MatchCase &c = GetParam();
    const QChar *begin = reinterpret_cast<const QChar *>(c.input.data());
    EXPECT_EQ(Emoji::match(begin, begin + c.input.size(), nullptr), c.expected.record);
}

// The pairs show where the rule turns. 0023 alone or with a selector is only the start of a
// keycap, so it gives nothing. In the joined group, D83D DD75 FE0F 200D reaches record 409 if 2640
// follows, but falls back to record 415 with length 3 if 0041 does.
INSTANTIATE_TEST_SUITE_P(
    Examples, EmojiMatchExample,
    testing::Values(
        // keycaps
        MatchCase{{0x0023, 0x20E3}, {1795, 2}},
        MatchCase{{0x0023, 0xFE0F, 0x20E3}, {1795, 3}},
        MatchCase{{0x0023, 0xFE0F, 0x20E3, 0xFE0F}, {1795, 4}},
        MatchCase{{0x0023}, {0, kUntouched}},
        MatchCase{{0x0023, 0xFE0F}, {0, kUntouched}},
        MatchCase{{0x20E3}, {0, kUntouched}},
        MatchCase{{0x0030, 0x20E3, 0x20E3}, {1783, 2}},
        // single characters and selectors
        MatchCase{{0x00AE}, {1840, 1}},
        MatchCase{{0x00AE, 0xFE0F, 0xFE0F}, {1840, 2}},
        MatchCase{{0x00AE, 0xFE0E}, {1840, 1}},
        MatchCase{{0x263A, 0xFE0F}, {9, 2}},
        MatchCase{{0xFE0F}, {0, kUntouched}},
        // surrogate pairs
        MatchCase{{0xD83D, 0xDE00}, {1, 2}},
        MatchCase{{0xD83D, 0xFE0F, 0xDE00}, {1, 3}},
        MatchCase{{0xD83D, 0xFE0F, 0xDE00, 0xFE0F, 0x0041}, {1, 4}},
        MatchCase{{0xD83D, 0xFE0F, 0xFE0F, 0xDE00}, {0, kUntouched}},
        MatchCase{{0xD83D}, {0, kUntouched}},
        MatchCase{{0xDE00}, {0, kUntouched}},
        MatchCase{{0xFE0F, 0xD83D, 0xDE00}, {0, kUntouched}},
        // skin tones
        MatchCase{{0xD83D, 0xDE00, 0xD83C, 0xDFFB}, {1, 2}},
        MatchCase{{0xD83C, 0xDFFB}, {0, kUntouched}},
        MatchCase{{0xD83D, 0xDC50, 0xD83C, 0xDFFD}, {100, 4}},
        // joined sequences
        MatchCase{{0xD83D, 0xDC68, 0x200D, 0x0041}, {319, 2}},
        MatchCase{{0xD83D, 0xDC68, 0xFE0F, 0x200D}, {319, 3}},
        MatchCase{{0xD83D, 0xDD75, 0x200D, 0x2640}, {409, 4}},
        MatchCase{{0xD83D, 0xDD75, 0xFE0F, 0x200D, 0x2640, 0xFE0F}, {409, 6}},
        MatchCase{{0xD83D, 0xDD75, 0xFE0F, 0x200D, 0x0041}, {415, 3}},
        MatchCase{{0xD83D, 0xDD75, 0xD83C, 0xDFFB, 0xFE0F, 0x200D, 0x2640, 0xFE0F}, {410, 8}},
        MatchCase{{0xD83D, 0xDD75, 0xD83C, 0xDFFB, 0x200D, 0x2640}, {410, 6}},
        MatchCase{{0xD83D, 0xDC41, 0x200D, 0xD83D, 0xDDE8}, {1881, 5}},
        MatchCase{{0xD83D, 0xDC41, 0x200D, 0xD83D}, {296, 2}},
        MatchCase{{0xD83C, 0xDFF3, 0x200D, 0xD83C, 0xDF08}, {1920, 5}},
        MatchCase{{0xD83C, 0xDFF3, 0xFE0F}, {1916, 3}},
        // flags and tags
        MatchCase{{0xD83C, 0xDDFF, 0xD83C, 0xDDFC}, {2168, 4}},
        MatchCase{{0xD83C, 0xDDFF}, {0, kUntouched}},
        MatchCase{{0xD83C, 0xDDFF, 0xD83C}, {0, kUntouched}},
        MatchCase{{0xD83C, 0xDFF4, 0xDB40, 0xDC67}, {1917, 2}},
        // the longest key, with a selector behind every unit
        MatchCase{{0xD83D, 0xFE0F, 0xDC68, 0xFE0F, 0x200D, 0xFE0F, 0xD83D, 0xFE0F, 0xDC69, 0xFE0F,
                   0x200D, 0xFE0F, 0xD83D, 0xFE0F, 0xDC67, 0xFE0F, 0x200D, 0xFE0F, 0xD83D, 0xFE0F,
                   0xDC66, 0xFE0F},
                  {848, 22}},
        MatchCase{{0x0041}, {0, kUntouched}}),
    [](const testing::TestParamInfo<MatchCase> &info) {
        // Names must be unique and free of punctuation, so the units are written as four hex
        // digits each, as in "Input_0023_20E3".
        std::string name = "Input";
        for (ushort u : info.param.input)
            name += "_" + QString::number(u, 16).toUpper().rightJustified(4, '0').toStdString();
        return name;
    });

TEST(EmojiMatch, EmptyInputGivesNoRecordAndReadsNothing)
{
    int length = kUntouched;
    // Begin and end are both null, so reading even one unit would dereference a null pointer.
    EXPECT_EQ(Emoji::match(nullptr, nullptr, &length), 0);
    EXPECT_EQ(length, kUntouched);
}

TEST(EmojiMatch, LongestKeyWithASelectorBehindEveryUnitSpansTwentyTwoUnits)
{
    const std::vector<Units> texts = recordTexts();
    // Index 847 is record 848, whose key has 11 units; a selector behind each makes 22.
    const Units input = withVs16AfterEachUnit(keyOf(texts[847]));
    ASSERT_EQ(input.size(), 22u);
    EXPECT_EQ(matchUnits(input), (MatchResult{848, 22}));
}

TEST(EmojiMatch, NeverReadsTheUnitAtEnd)
{
    // Each buffer goes on past end with units that would lengthen or make a match.
    const struct
    {
        Units buffer;
        // This counts units and is smaller than the buffer's size. A matcher that read too far
        // would therefore meet valid memory and give a different answer: 00AE FE0F with end 1
        // would have length 2 instead of 1.
        size_t end;
        MatchResult expected;
    } cases[] = {
        {{0x00AE, 0xFE0F}, 1, {1840, 1}},
        {{0x0023, 0x20E3}, 1, {0, kUntouched}},
        {{0xD83C, 0xDDFF, 0xD83C, 0xDDFC}, 3, {0, kUntouched}},
        {{0xD83D, 0xDC41, 0x200D, 0xD83D, 0xDDE8}, 4, {296, 2}},
        {{0xD83D, 0xDE00}, 1, {0, kUntouched}},
    };
    for (const auto &c : cases) {
        const QChar *begin = reinterpret_cast<const QChar *>(c.buffer.data());
        int length = kUntouched;
        const int record = Emoji::match(begin, begin + c.end, &length);
        EXPECT_EQ((MatchResult{record, length}), c.expected) << hex(c.buffer) << " end " << c.end;
    }
}

TEST(EmojiMatch, EveryRecordTextMatchesItsOwnRecordWithItsLength)
{
    const std::vector<Units> texts = recordTexts();
    // The length must be that of the stored text, selectors included, and a record must not lose
    // to another one that shares its beginning.
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(matchUnits(texts[i]), (MatchResult{int(i + 1), int(texts[i].size())})) << hex(texts[i]);
}

TEST(EmojiMatch, EveryRecordMatchesWithoutItsSelectors)
{
    const std::vector<Units> texts = recordTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const Units key = keyOf(texts[i]);
        ASSERT_EQ(matchUnits(key), (MatchResult{int(i + 1), int(key.size())})) << hex(key);
    }
}

TEST(EmojiMatch, EveryRecordMatchesWithASelectorBehindEveryUnit)
{
    const std::vector<Units> texts = recordTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const Units input = withVs16AfterEachUnit(keyOf(texts[i]));
        // The selector behind the last unit belongs to the match too, so the whole input must be
        // consumed.
        ASSERT_EQ(matchUnits(input), (MatchResult{int(i + 1), int(input.size())})) << hex(input);
    }
}

TEST(EmojiMatch, EveryRecordFollowedByPlainTextMatchesOnlyItself)
{
    const std::vector<Units> texts = recordTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        Units input = texts[i];
        // The letter must end the match, and the joiner behind it must not be tied back to the
        // emoji.
        input.push_back(0x0041);
        input.push_back(0x200D);
        ASSERT_EQ(matchUnits(input), (MatchResult{int(i + 1), int(texts[i].size())})) << hex(input);
    }
}

TEST(EmojiMatch, MatchesThePlainRuleOnMixedInputs)
{
    const std::vector<Units> texts = recordTexts();
    const ReferenceMatcher reference;
    const Units noise = {0xFE0F, 0xFE0F, 0x200D, 0x20E3, 0xFE0E, 0x0041, 0xD83C, 0xDFFB,
                         0xDFFF, 0xD83D, 0xDC67, 0xDB40, 0xDC67, 0x0023, 0x2640};
    // The fixed seed, together with plain remainders instead of library distributions, gives the
    // same inputs on each run, so a failure can be repeated.
    std::mt19937 random(20161);
    for (int round = 0; round < 20000; ++round) {
        Units input;
        const int pieces = 1 + int(random() % 4);
        for (int piece = 0; piece < pieces; ++piece) {
            const Units &text = texts[random() % texts.size()];
            // Mode 0 copies the text as stored, 1 leaves out its selectors, 2 adds a selector
            // behind about half of the units and 3 appends one noise unit.
            const int mode = int(random() % 4);
            for (ushort u : text) {
                if (mode == 1 && u == kVs16)
                    continue;
                input.push_back(u);
                if (mode == 2 && random() % 2)
                    input.push_back(kVs16);
            }
            if (mode == 3)
                input.push_back(noise[random() % noise.size()]);
        }
        // About a third of the inputs are cut at a random point, which can split a surrogate pair
        // or a joined sequence. The + 1 allows the full length as well.
        if (random() % 3 == 0)
            input.resize(random() % (input.size() + 1));
        // A cut can leave nothing, and empty input has its own test above.
        if (input.empty())
            continue;
        ASSERT_EQ(matchUnits(input), reference.match(input)) << hex(input);
    }
}

TEST(EmojiMatch, NoUnitOutsideTheFirstUnitsOfKeysBeginsAMatch)
{
    std::set<ushort> firstUnits;
    for (const Units &text : recordTexts())
        firstUnits.insert(text.front());
    EXPECT_EQ(firstUnits.size(), 178u);
    // The counter is wider than 16 bits because a ushort would wrap from FFFF to 0 and the loop
    // would not end.
    for (uint u = 0; u <= 0xFFFF; ++u) {
        if (firstUnits.count(ushort(u)))
            continue;
        // A key unit behind it must not help: the first unit alone decides.
        const Units input = {ushort(u), 0xDE00, 0x20E3};
        // DE00 and 20E3 would complete a surrogate pair or a keycap after a fitting first unit, so
        // a match here would mean that the first unit was not checked.
        ASSERT_EQ(matchUnits(input).record, 0) << hex(input);
    }
}

TEST(EmojiMatch, KeysHaveTheStatedLengthsAndPrefixes)
{
    std::map<int, int> lengths;
    std::set<Units> keys;
    for (const Units &text : recordTexts()) {
        const Units key = keyOf(text);
        ++lengths[int(key.size())];
        keys.insert(key);
    }
    // The set has as many keys as there are records, so dropping the selectors makes no two
    // records alike. ReferenceMatcher depends on this, since a shared key would overwrite the
    // earlier record.
    EXPECT_EQ(keys.size(), 2168u);
    const std::map<int, int> expected = {{1, 163}, {2, 921}, {3, 31}, {4, 652}, {5, 37},
                                         {6, 210}, {7, 132}, {8, 11}, {10, 2}, {11, 9}};
    EXPECT_EQ(lengths, expected);

    int prefixKeys = 0;
    int longerThanMan = 0;
    const Units man = {0xD83D, 0xDC68};
    for (const Units &key : keys) {
        const bool isPrefix = std::any_of(keys.begin(), keys.end(), [&](const Units &other) {
            // The size test comes first so that std::equal doesn't read past the end of a shorter
            // key. It also keeps a key from counting as its own prefix.
            return other.size() > key.size() && std::equal(key.begin(), key.end(), other.begin());
        });
        prefixKeys += isPrefix;
        if (key.size() > man.size() && std::equal(man.begin(), man.end(), key.begin()))
            ++longerThanMan;
    }
    // For these 225 keys the matcher has to look further after a complete match and return to it
    // if the longer key fails.
    EXPECT_EQ(prefixKeys, 225);
    EXPECT_EQ(longerThanMan, 117);
}

#pragma once

// Emoji recognition: the constant emoji table, its run-time entries, lookups
// by position, sequence, emoticon and category, and the splitter.

#include "emoji/EmojiEmoticons.h"
#include "emoji/EmojiEntry.h"
#include "emoji/EmojiMatcher.h"
#include "emoji/EmojiRecord.h"
#include "emoji/EmojiTableData.h"

#include <QVector>

#include <string>
#include <vector>

namespace Emoji {

constexpr int kCategoryCount = 7;

// The 2,168 records in record order; record number n is at position n - 1.
extern const QVector<Record> records;

// Positions of the base records in ascending order; category k is the slice
// starting at the sum of the sizes of categories 0 .. k - 1.
extern const QVector<quint16> categoryIndex;

// Empty until Init; then one entry per record, in record order. The storage
// never moves afterwards, so entry addresses stay valid for the whole run.
extern const std::vector<Entry> &entries;

// Builds the entries once. Not thread-safe: it must have finished before any
// other thread uses the module. A later call returns at once.
void Init();

// The entry at position (record number - 1), or null when out of range.
const Entry *at(int position);

// The entry of the emoji sequence at begin, or null; see Emoji::match.
// Before Init it returns null and stores nothing.
const Entry *find(const QChar *begin, const QChar *end, int *length);

// The entry of the ASCII emoticon at begin, or null; see Emoji::matchEmoticon.
// Before Init it returns null and stores nothing.
const Entry *findEmoticon(const QChar *begin, const QChar *end, int *length);

// All base entries in record order, built anew at every call; empty before Init.
std::vector<const Entry *> all();

// The base entries of one category (0 to 6); empty for any other value and before Init.
std::vector<const Entry *> byCategory(int category);

// Number of base entries in a category; 0 for a category outside 0 to 6.
int categorySize(int category);

// The UTF-8 texts of the emoji in a UTF-8 input, in order of occurrence.
// Malformed UTF-8 is dropped silently. Throws std::logic_error before Init.
std::vector<std::string> split(const std::string &input);

} // namespace Emoji

/*
 * Turns the constant record table into run-time entries and answers every lookup from them. Init
 * fills one vector in record order, and the lookups hand out pointers into it, so nothing may grow
 * or reorder it afterwards. The matchers return 1-based record numbers with 0 for no match, which
 * is why find and findEmoticon subtract 1 before calling at.
 */
#include "emoji/Emoji.h"

#include <boost/locale/encoding_utf.hpp>

#include <iterator>
#include <stdexcept>

namespace Emoji {

// Built during static initialization in this order and released in reverse:
// records, the entry storage, the category index.
const QVector<Record> records(std::begin(detail::recordData), std::end(detail::recordData));

namespace {
std::vector<Entry> entryStorage;
bool initialized = false;
} // namespace

const std::vector<Entry> &entries = entryStorage;

const QVector<quint16> categoryIndex(std::begin(detail::categoryIndexData),
                                     std::end(detail::categoryIndexData));

namespace {

struct Slice
{
    int offset;
    int count;
};

// Each slice starts where the previous one ends: {291, 159} covers index positions 291 to 449, and
// the last ends at 908 + 525 = 1433, the size of categoryIndex.
constexpr Slice kCategorySlices[kCategoryCount] = {
    {0, 291}, {291, 159}, {450, 86}, {536, 80}, {616, 119}, {735, 173}, {908, 525},
};

std::vector<const Entry *> listOf(Slice slice)
{
    std::vector<const Entry *> list;
    list.reserve(size_t(slice.count));
    for (int i = slice.offset; i < slice.offset + slice.count; ++i)
        list.push_back(&entryStorage[categoryIndex[i]]);
    return list;
}

// One kept list a category, built at its first request.
template <int Category>
const std::vector<const Entry *> &keptList()
{
    // The list is kept for the rest of the run, so it must not be requested before Init:
    // byCategory checks that first.
    static const std::vector<const Entry *> list = listOf(kCategorySlices[Category]);
    return list;
}

using KeptListGetter = const std::vector<const Entry *> &(*)();

constexpr KeptListGetter kKeptLists[kCategoryCount] = {
    &keptList<0>, &keptList<1>, &keptList<2>, &keptList<3>,
    &keptList<4>, &keptList<5>, &keptList<6>,
};

bool isCategory(int category)
{
    return category >= 0 && category < kCategoryCount;
}

// Needs capacity for all records beforehand: base pointers are taken while the vector grows, and a
// reallocation would leave them dangling. A variant with baseIndex 5 points to data() + 4.
void buildEntries()
{
    const QChar *position = textData;
    for (const Record &record : records) {
        const Entry *base = record.baseIndex != 0 ? entryStorage.data() + record.baseIndex - 1
                                                  : nullptr;
        // The text is a view, not a copy; its start is the sum of all earlier lengths, so no
        // record may be skipped.
        const QString text = QString::fromRawData(position, record.length);
        position += record.length;
        entryStorage.emplace_back(text, qint16(record.column), qint16(record.row),
                                  bool(record.marked), bool(record.hasSkinTones), base);
    }
}

} // namespace

void Init()
{
    if (initialized)
        return;
    if (entryStorage.capacity() < size_t(records.size()))
        entryStorage.reserve(size_t(records.size()));
    try {
        buildEntries();
    } catch (...) {
        // A later call must start from an empty vector, not append a second run.
        entryStorage.clear();
        throw;
    }
    initialized = true;
}

const Entry *at(int position)
{
    // Before Init the size is 0, so every position gives null.
    if (position < 0 || position >= int(entryStorage.size()))
        return nullptr;
    return &entryStorage[size_t(position)];
}

const Entry *find(const QChar *begin, const QChar *end, int *length)
{
    if (!initialized)
        return nullptr;
    const int record = match(begin, end, length);
    return record != 0 ? at(record - 1) : nullptr;
}

const Entry *findEmoticon(const QChar *begin, const QChar *end, int *length)
{
    if (!initialized)
        return nullptr;
    const int record = matchEmoticon(begin, end, length);
    return record != 0 ? at(record - 1) : nullptr;
}

std::vector<const Entry *> all()
{
    if (!initialized)
        return {};
    // The whole index taken as a single slice, which leaves out the skin-tone variants.
    return listOf({0, categoryIndex.size()});
}

std::vector<const Entry *> byCategory(int category)
{
    if (!isCategory(category) || !initialized)
        return {};
    // The caller gets a copy of the kept list and may change it freely.
    return kKeptLists[category]();
}

int categorySize(int category)
{
    return isCategory(category) ? kCategorySlices[category].count : 0;
}

std::vector<std::string> split(const std::string &input)
{
    if (!initialized)
        throw std::logic_error("Should call Emoji::Init() before splitting");

    // The default method skips malformed sequences.
    const QString text = QString::fromStdU16String(boost::locale::conv::utf_to_utf<char16_t>(input));
    const QChar *p = text.constData();
    int n = text.size();

    std::vector<std::string> result;
    while (n > 0) {
        int length = 0;
        const int record = match(p, p + n, &length);
        if (record != 0) {
            // Adds the table's text rather than the matched input, so the two may differ in U+FE0F
            // units.
            result.push_back(entryStorage[size_t(record - 1)].text.toStdString());
            p += length;
            n -= length;
        } else {
            // No emoji starts here, so the search moves on by one UTF-16 unit.
            ++p;
            --n;
        }
    }
    return result;
}

} // namespace Emoji

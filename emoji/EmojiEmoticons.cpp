/*
 * Recognizes ASCII emoticons by trying a fixed table from top to bottom and returning the record
 * number of the first entry that matches at begin. Table order therefore decides between
 * overlapping forms: ">((" gives record 45 and length 3, while ">(" followed by anything else
 * gives 44 and length 2.
 */
#include "emoji/EmojiEmoticons.h"

#include <cstring>

namespace Emoji {
namespace {

struct Emoticon
{
    const char *text;
    int record;
};

// ">((" stands before ">(", the one emoticon that is a prefix of another, so
// the longer form wins.
constexpr Emoticon kEmoticons[] = {
    {":-D", 2},   {"xD", 5},    {":-)", 10},  {"O:)", 11},  {";-)", 14},  {"3-)", 15},
    {"8-)", 16},  {":-*", 20},  {":-p", 21},  {";-P", 22},  {"B-)", 28},  {":]", 31},
    {":-(", 33},  {"3(", 34},   {":((", 42},  {">((", 45},  {">(", 44},   {":|", 47},
    {"8o", 53},   {"8|", 55},   {":o", 57},   {";o", 58},   {":'(", 59},  {":_(", 62},
    {":X", 73},   {"}:)", 76},  {"<3", 1644},
};

bool startsWith(const QChar *begin, const QChar *end, const char *text, int textLength)
{
    // Checking the remaining length first keeps the loop from reading at or beyond end.
    if (end - begin < textLength)
        return false;
    for (int i = 0; i < textLength; ++i) {
        if (begin[i].unicode() != static_cast<unsigned char>(text[i]))
            return false;
    }
    return true;
}

} // namespace

int matchEmoticon(const QChar *begin, const QChar *end, int *length)
{
    for (const Emoticon &emoticon : kEmoticons) {
        const int textLength = int(std::strlen(emoticon.text));
        if (startsWith(begin, end, emoticon.text, textLength)) {
            if (length)
                *length = textLength;
            return emoticon.record;
        }
    }
    return 0;
}

} // namespace Emoji

#pragma once

#include "emoji/EmojiRecord.h"

#include <QChar>

namespace Emoji {

constexpr int kRecordCount = 2168;
constexpr int kTextUnitCount = 7584;
constexpr int kBaseRecordCount = 1433;

// The texts of all records back to back in record order, without separators.
// A record's text starts where the previous record's text ends.
extern const QChar textData[kTextUnitCount];

namespace detail {

// Constant sources of Emoji::records and Emoji::categoryIndex.
extern const Record recordData[kRecordCount];
extern const quint16 categoryIndexData[kBaseRecordCount];

} // namespace detail
} // namespace Emoji

#pragma once

#include <QChar>

namespace Emoji {

// Record number of the longest emoji that starts at begin, or 0. Reads no unit
// at or beyond end. On a match, stores the matched length in UTF-16 units
// (U+FE0F units taken along included) through length unless it is null; on no
// match leaves *length untouched.
int match(const QChar *begin, const QChar *end, int *length);

} // namespace Emoji

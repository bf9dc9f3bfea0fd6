#pragma once

#include <QChar>

namespace Emoji {

// Record number of the ASCII emoticon that starts exactly at begin, or 0.
// Case-sensitive; reads at most three units and none at or beyond end. On a
// match stores its length (2 or 3) through length unless it is null; on no
// match leaves *length untouched.
int matchEmoticon(const QChar *begin, const QChar *end, int *length);

} // namespace Emoji

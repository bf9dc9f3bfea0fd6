/*
 * Stores its arguments unchanged; copying the QString shares its data, so a raw-data view remains
 * one.
 */
#include "emoji/EmojiEntry.h"

namespace Emoji {

Entry::Entry(const QString &text, qint16 column, qint16 row, bool marked, bool hasSkinTones,
             const Entry *base)
    : text(text)
    , column(column)
    , row(row)
    , marked(marked)
    , hasSkinTones(hasSkinTones)
    , base(base)
{}

} // namespace Emoji

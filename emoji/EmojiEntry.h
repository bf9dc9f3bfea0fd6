#pragma once

#include <QString>

namespace Emoji {

// The run-time form of one record. text views Emoji::textData in place; base
// links a skin-tone variant to the entry of its base record.
struct Entry
{
    Entry(const QString &text, qint16 column, qint16 row, bool marked, bool hasSkinTones,
          const Entry *base);

    QString text;
    qint16 column;
    qint16 row;
    bool marked;
    bool hasSkinTones; // the next five entries are this entry's skin-tone variants
    const Entry *base;
};

} // namespace Emoji

#pragma once

#include <QDateTime>
#include <QString>

namespace Base {

// Reads RFC 2822 date-times with Qt's reader, which takes a zone given as a
// name for UTC. Here a last word of letters is the zone: UT, UTC, GMT and
// the American zone names get their offsets, and any other word (military
// letters and names whose meaning is not known alike) means -0000: the
// instant is read as UTC. A word after a numeric offset is left to Qt, which
// reads the offset. Text that is not a date stays invalid.
class Rfc2822Date {
public:
    static QDateTime parse(const QString& text);
};

} // namespace Base

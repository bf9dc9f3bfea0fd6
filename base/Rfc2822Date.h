#pragma once

#include <QDateTime>
#include <QString>

namespace Base {

// Reads an RFC 5322 date-time, "[Mon,] 14 Dec 2026 10:00[:00] zone", or the
// older "Mon Dec 14 10:00:00 2026 zone". Names are read in any letter case
// and comments in parentheses stand for white space. The zone is all that
// follows the time: +hhmm or -hhmm, optionally with one word naming it, or
// one zone name. UT, UTC, GMT and the American names get their offsets; any
// other name (military letters and unknown names alike) means -0000, and so
// does a missing zone: the instant is read as UTC. Anything else after the
// time makes the date invalid.
class Rfc2822Date {
public:
    static QDateTime parse(const QString& text);
};

} // namespace Base

#pragma once

#include <QString>

namespace Platform {

// What the kernel records of the System V segment that QSharedMemory finds
// under a native key (Qt's key is ftok(key file, 'Q')).
enum class SegmentCreator {
    NoSegment, // no key file, or no segment under its key
    Running,   // the process that made the segment still runs (or its id does)
    Ended,     // nobody is attached any more, or its maker ended: a run left it
    Unknown,   // the segment is there, but who made it cannot be told
};

// Reads the segment's record without attaching to it. A segment attached once
// and by nobody now has ended, whatever runs under its maker's id. Otherwise
// the maker's id tells: a process id taken again by another process since
// counts as running.
SegmentCreator systemVSegmentCreator(const QString& nativeKey);

} // namespace Platform

#pragma once

#include <QString>

namespace Platform {

// The per-user lock that tells the first running instance of a program from
// later ones, and the private names of the segment through which later
// instances reach the first. Used from the Qt main thread.
class InstanceLock {
public:
    enum class Result {
        Acquired,      // this process holds the lock (also when it held it before)
        HeldElsewhere, // another process of this user holds it
        Unavailable,   // the lock cannot be made here
    };

    virtual ~InstanceLock() = default;

    // Takes the lock named after key unless this process holds it already.
    // A lock taken is kept until the process ends.
    virtual Result acquire(const QString& key) = 0;
    virtual bool isHeld(const QString& key) const = 0;

    // The native key of key's shared-memory segment: a file in a folder that
    // only this user can write to; empty when there is no such folder.
    virtual QString segmentKey(const QString& key) const = 0;
    // Orders the access to key's segment between processes: blocks until this
    // process has it. False, with nothing held, when it cannot be taken.
    virtual bool lockSegment(const QString& key) = 0;
    virtual void unlockSegment(const QString& key) = 0;
};

} // namespace Platform

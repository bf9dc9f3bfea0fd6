#pragma once

#include <QString>

namespace Platform {

// Keeps the system from going to sleep while held. The display may still
// turn off.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;

    // who and why are shown to the user by the system. False when the
    // system refused or offers no such service.
    virtual bool acquire(const QString& who, const QString& why) = 0;
    // Gives the hold back; does nothing when none is held.
    virtual void release() = 0;
    virtual bool isHeld() const = 0;
};

} // namespace Platform

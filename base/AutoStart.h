#pragma once

#include "base/SafeSingleton.h"

namespace Base {

// Starts the program when the user logs in (an XDG autostart entry on
// Linux) and tells whether this process was started that way.
class AutoStart : public SafeSingleton<AutoStart> {
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool autoStarted READ autoStarted CONSTANT)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY autoStartEnabledChanged)
public:
    AutoStart();

    bool available() const;
    // One of the process's arguments is "--autostart", in any case.
    bool autoStarted() const;
    // The session starts the entry named after the application at the next
    // login; false also for an entry that cannot be read.
    bool enabled() const;
    // Writes the entry or turns it off; an entry that cannot be read is left
    // as it is, with an error line. A change is announced on the one object.
    void setEnabled(bool on);

signals:
    void autoStartEnabledChanged();
};

} // namespace Base

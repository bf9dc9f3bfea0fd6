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
    // The entry named after the application exists.
    bool enabled() const;
    // Writes or removes the entry; a change is announced on the one object.
    void setEnabled(bool on);

signals:
    void autoStartEnabledChanged();
};

} // namespace Base

#pragma once

#include "base/SafeSingleton.h"

namespace Base {

// Keeps the system awake while work is under way, when the user allows it
// (the stored setting "Settings/preventSleep").
class SystemSleep : public SafeSingleton<SystemSleep> {
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY preventingEnabledChanged)
public:
    SystemSleep();

    bool available() const;
    bool enabled() const;
    void setEnabled(bool value);

    // Asks to keep the system awake (on) or to release it (off). Holding
    // needs the user's permission; releasing always works.
    Q_INVOKABLE static void setPreventing(bool on);
    Q_INVOKABLE static bool isPreventing();
    Q_INVOKABLE static bool hasStoredSetting();
    // For tests that share a process: the permission is read again and no
    // hold is counted as taken.
    static void forgetStateForTesting();

signals:
    void preventingEnabledChanged();
};

} // namespace Base

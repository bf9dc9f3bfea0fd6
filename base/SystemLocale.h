#pragma once

#include <QLocale>

namespace Base {

// The operating system's locale as captured when the program started. Code
// that must follow the system rather than the chosen language (measurement
// system, 12-hour clock, system UI languages) reads it here, so that tests can
// put another locale in its place.
class SystemLocale {
public:
    static QLocale get();
    static void set(const QLocale& locale);
    // Back to the locale captured at start.
    static void reset();
};

} // namespace Base

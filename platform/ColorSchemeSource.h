#pragma once

namespace Platform {

// The desktop's preferred colour scheme for applications.
class ColorSchemeSource {
public:
    // The values of the freedesktop appearance setting.
    enum Scheme { NoPreference = 0, PreferDark = 1, PreferLight = 2 };

    virtual ~ColorSchemeSource() = default;

    // NoPreference when the desktop does not say or cannot be asked.
    virtual int colorScheme() const = 0;
};

} // namespace Platform

#pragma once

#include "platform/ColorSchemeSource.h"

namespace Platform {

// Reads "color-scheme" of the namespace "org.freedesktop.appearance" from the
// desktop's settings portal on the session bus. Without an application object,
// a session bus or an answer within a second the answer is NoPreference.
class PortalColorSchemeSource : public ColorSchemeSource {
public:
    int colorScheme() const override;
};

} // namespace Platform

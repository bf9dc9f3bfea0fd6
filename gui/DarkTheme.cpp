#include "gui/DarkTheme.h"

#include "platform/ColorSchemeSource.h"
#include "platform/PlatformServices.h"

namespace Gui {

bool isDarkThemeEnabled()
{
    return Win::isDarkThemeEnabled();
}

namespace Win {

bool isDarkThemeEnabled()
{
    if (isHighContrastEnabled())
        return false;
    return Platform::PlatformServices::colorSchemeSource().colorScheme() == Platform::ColorSchemeSource::PreferDark;
}

bool isSystemDarkThemeEnabled()
{
    // The desktop keeps one scheme for the system and for applications.
    return isDarkThemeEnabled();
}

bool isHighContrastEnabled()
{
    return false;
}

bool systemParameterFlag(unsigned /*action*/, bool fallback)
{
    return fallback;
}

} // namespace Win
} // namespace Gui

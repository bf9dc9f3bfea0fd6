#pragma once

namespace Gui {

// True when applications are to use the dark theme.
bool isDarkThemeEnabled();

namespace Win {

// The desktop's colour scheme asks for dark and high contrast is off.
bool isDarkThemeEnabled();
// The same test for the system theme.
bool isSystemDarkThemeEnabled();
// The desktop offers no high-contrast flag to read: always false.
bool isHighContrastEnabled();
// There are no system parameters to read: always fallback.
bool systemParameterFlag(unsigned action, bool fallback);

} // namespace Win
} // namespace Gui

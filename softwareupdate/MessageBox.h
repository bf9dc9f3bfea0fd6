#pragma once

#include <QString>

namespace SoftwareUpdate {

// Shows the update message box modally over the active window. With an
// action title the buttons are the action and "Close", else only "OK".
// Returns the pressed button's position (0 for the action or "OK", 1 for
// "Close"), or -1 when none was pressed.
int showMessageBox(const QString& text, const QString& informativeText, const QString& actionTitle);

} // namespace SoftwareUpdate

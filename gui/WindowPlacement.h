#pragma once

class QWidget;

namespace Gui {

// Moves widget so that it is centred over the window the user works in: the
// active widget window, else the focus window unless it is a popup, else the
// modal window, else the first main window, else the first visible top-level
// window. False, and nothing moved, when there is none.
bool centerInActiveWindow(QWidget* widget, bool useSizeHint);

// Centres widget on the default screen, unless it lies wholly inside one of
// the screens and force is false.
void centerOnScreen(QWidget* widget, bool force);

} // namespace Gui

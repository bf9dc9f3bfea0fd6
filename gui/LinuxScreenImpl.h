#pragma once

#include "gui/Screen.h"

namespace Gui {

// Reads the screen of the focus window, or the primary screen, once per
// process: its geometry in device pixels and its logical DPI.
class LinuxScreenImpl : public Screen::Impl {
public:
    QRect screenRect() const override;
    int logicalDpi() const override;
};

} // namespace Gui

#pragma once

namespace Gui {

// Log channel of the gui framework.
struct GuiChannel {
    static constexpr const char* name = "app_Gui";
};

} // namespace Gui

#pragma once

namespace Mvvm {

// Log channel of the window and dialog layer.
struct MvvmChannel {
    static constexpr const char* name = "app_Mvvm";
};

} // namespace Mvvm

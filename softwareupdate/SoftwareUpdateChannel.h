#pragma once

namespace SoftwareUpdate {

// The log channel of the software-update classes.
struct SoftwareUpdateChannel {
    static constexpr const char* name = "SoftwareUpdate";
};

} // namespace SoftwareUpdate

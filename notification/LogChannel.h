#pragma once

namespace Notification {

// The log channel of the notification library's classes.
struct LogChannel {
    static constexpr const char* name = "app_Vexa";
};

} // namespace Notification

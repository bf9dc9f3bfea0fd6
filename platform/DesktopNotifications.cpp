/*
 * Defines the notification interface's destructor out of line, with the default behaviour.
 */
#include "platform/DesktopNotifications.h"

namespace Platform {

DesktopNotifications::~DesktopNotifications() = default;

} // namespace Platform

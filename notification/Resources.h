#pragma once

namespace Notification {

// Loads the bundles "notification" (the module "lumora.notification" under
// "qrc:/notification/Gui") and "notification_images" (":/image"). Loading
// them again changes nothing. Returns 1.
int registerResources();

} // namespace Notification

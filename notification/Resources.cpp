#include "notification/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function of its own name, which must not land in a namespace.
static void initNotificationBundles()
{
    Q_INIT_RESOURCE(notification);
    Q_INIT_RESOURCE(notification_images);
}

namespace Notification {

int registerResources()
{
    initNotificationBundles();
    return 1;
}

} // namespace Notification

#pragma once

#include "base/SafeSingleton.h"
#include "gui/SystemNotification.h"

namespace Gui {

// Shows notifications of the desktop. The operations are static; an instance
// (made through instance()) reports clicks on the notifications this process
// showed as notificationActivated, on the main thread.
class SystemNotificationCenter : public Base::SafeSingleton<SystemNotificationCenter> {
    Q_OBJECT

public:
    ~SystemNotificationCenter() override;

    // Whether the desktop can show notifications.
    Q_INVOKABLE static bool isAvailable();
    Q_INVOKABLE static bool isSoundSupported();
    Q_INVOKABLE static bool isDelaySupported();
    Q_INVOKABLE static bool isAuthorized();
    // Nothing to ask for on this desktop.
    Q_INVOKABLE static void authorize();
    // Shows the first line as the title, the second and third as the text
    // and the picture when there is one. Failures are silent.
    Q_INVOKABLE static void deliver(const SystemNotification& notification);

signals:
    void notificationActivated();

protected:
    SystemNotificationCenter();
};

} // namespace Gui

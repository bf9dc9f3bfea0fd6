#pragma once

#include "platform/DesktopNotifications.h"

#include <QList>

namespace Platform {

// Records what it is asked to show, for tests; emitActivated stands in for a click.
class FakeDesktopNotifications : public DesktopNotifications {
public:
    bool isAvailable() override { return available; }
    bool show(const Message& message) override
    {
        shown << message;
        return available;
    }
    void emitActivated() { emit activated(); }

    bool available = true;
    QList<Message> shown;
};

} // namespace Platform

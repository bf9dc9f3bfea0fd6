#pragma once

#include "notification/Action.h"
#include "notification/NotificationType.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace Notification {

// The construction record of a notification; moving it moves the buttons.
struct NotificationData {
    NotificationData();
    ~NotificationData();
    NotificationData(NotificationData&&) noexcept;
    NotificationData& operator=(NotificationData&&) noexcept;

    Type type = Type::Information;
    QString title;
    QString description;
    bool pin = false;
    qint64 displayTime = 10;
    bool userNotification = true;
    QString state;
    QString id;
    // Seconds since 1970-01-01 UTC; the time the record was made.
    qint64 timestamp = 0;
    std::unique_ptr<Action> firstAction;
    std::unique_ptr<Action> secondAction;
};

} // namespace Notification

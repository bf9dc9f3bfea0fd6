#include "notification/Notification.h"

#include <utility>

namespace Notification {

Notification::Notification(NotificationData data, QObject* parent)
    : QObject(parent)
    , data_(std::move(data))
{
}

Notification::~Notification() = default;

} // namespace Notification

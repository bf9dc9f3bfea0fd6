/*
 * Stamps a default-made record with the current second; a moved-to record takes over the source's
 * stamp, so moving never renews the time.
 */
#include "notification/NotificationData.h"

#include <QDateTime>

namespace Notification {

NotificationData::NotificationData()
    : timestamp(QDateTime::currentSecsSinceEpoch())
{
}

NotificationData::~NotificationData() = default;
NotificationData::NotificationData(NotificationData&&) noexcept = default;
NotificationData& NotificationData::operator=(NotificationData&&) noexcept = default;

} // namespace Notification

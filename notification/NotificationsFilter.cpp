/*
 * Decides which source rows the full list shows and in what order, by looking up the notification
 * behind each row. A row without one is hidden.
 */
#include "notification/NotificationsFilter.h"

#include "notification/FilterRow.h"
#include "notification/Notification.h"

namespace Notification {

NotificationsFilter::NotificationsFilter() = default;

NotificationsFilter::~NotificationsFilter() = default;

bool NotificationsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const Notification* notification = notificationOfRow(sourceModel(), sourceRow, sourceParent);
    return notification && notification->isUserNotification();
}

bool NotificationsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The timestamps are compared the other way round, so an ascending sort puts 200 before 100.
    // Without two notifications to compare, the source row decides.
    const Notification* first = notificationOfIndex(left);
    const Notification* second = notificationOfIndex(right);
    if (first && second && first->timestamp() != second->timestamp())
        return second->timestamp() < first->timestamp();
    return left.row() < right.row();
}

} // namespace Notification

/*
 * Keeps dismissed and reloaded notifications out of the popup by testing each source row's state.
 */
#include "notification/NewNotificationsFilter.h"

#include "notification/FilterRow.h"
#include "notification/Notification.h"

namespace Notification {

NewNotificationsFilter::NewNotificationsFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

NewNotificationsFilter::~NewNotificationsFilter() = default;

bool NewNotificationsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const Notification* notification = notificationOfRow(sourceModel(), sourceRow, sourceParent);
    // The text must equal the centre's irrelevantState. Rows without a notification are hidden
    // too.
    return notification && notification->state() != QLatin1String("irrelevant");
}

} // namespace Notification

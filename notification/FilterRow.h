#pragma once

#include <QModelIndex>

class QAbstractItemModel;

namespace Notification {

class Notification;

// The notification of a source row of the centre's list model (its "object"
// role), or null when the row holds none.
Notification* notificationOfRow(const QAbstractItemModel* model, int row, const QModelIndex& parent);
Notification* notificationOfIndex(const QModelIndex& index);

} // namespace Notification

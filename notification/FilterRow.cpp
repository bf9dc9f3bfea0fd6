/*
 * Fetches the notification behind a model index for the filters, giving null for a missing model,
 * an invalid index or an object of another class.
 */
#include "notification/FilterRow.h"

#include "base/NotifyListModel.h"
#include "notification/Notification.h"

#include <QAbstractItemModel>
#include <QVariant>

namespace Notification {

Notification* notificationOfIndex(const QModelIndex& index)
{
    const QVariant value = index.data(Base::NotifyListModel::ObjectRole);
    QObject* object = nullptr;
    // The role may hold a plain QObject pointer or a Notification pointer; both end in the same
    // cast.
    if (value.userType() == QMetaType::QObjectStar)
        object = value.value<QObject*>();
    else if (value.canConvert<Notification*>())
        object = value.value<Notification*>();
    return qobject_cast<Notification*>(object);
}

Notification* notificationOfRow(const QAbstractItemModel* model, int row, const QModelIndex& parent)
{
    if (!model)
        return nullptr;
    return notificationOfIndex(model->index(row, 0, parent));
}

} // namespace Notification

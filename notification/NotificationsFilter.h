#pragma once

#include <QSortFilterProxyModel>

namespace Notification {

// The full list: user notifications only, newest timestamp first under the
// ascending order the centre sets; equal timestamps keep the source order.
class NotificationsFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    NotificationsFilter();
    ~NotificationsFilter() override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace Notification

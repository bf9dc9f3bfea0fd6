#pragma once

#include <QSortFilterProxyModel>

namespace Notification {

// The popup list: every notification not yet marked "irrelevant", in the
// centre's order (newest push first). The centre re-filters it whenever it
// changes a state, since states announce no change.
class NewNotificationsFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit NewNotificationsFilter(QObject* parent = nullptr);
    ~NewNotificationsFilter() override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace Notification

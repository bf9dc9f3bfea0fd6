#pragma once

#include <QSortFilterProxyModel>

namespace Feedback {

// The news centre's story list: feed order, with every watched story moved
// behind the others. Rows are never filtered out; the order is kept until
// the proxy sorts again (invalidate).
class NewsFragmentFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    NewsFragmentFilter();
    ~NewsFragmentFilter() override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace Feedback

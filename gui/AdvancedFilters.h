#pragma once

#include <QSortFilterProxyModel>

namespace Gui {

// The rows of a filter list model whose filter is anything but an on/off
// switch. Deliberately without a meta-object of its own.
class AdvancedFilters : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace Gui

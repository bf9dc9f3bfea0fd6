#pragma once

#include <QSortFilterProxyModel>

namespace Gui {

// The rows of a filter list model whose filter is an on/off switch.
// Deliberately without a meta-object of its own.
class BasicFilters : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

// The type of the filter at a row of a filter list model.
QString filterTypeAt(const QAbstractItemModel* model, int row, const QModelIndex& parent);

} // namespace Gui

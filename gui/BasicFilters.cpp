/*
 * Sorts filter rows by the type of the object behind them; both proxies ask filterTypeAt, so a row
 * passes exactly one of them.
 */
#include "gui/BasicFilters.h"

#include "base/NotifyListModel.h"
#include "gui/Filter.h"

namespace Gui {

QString filterTypeAt(const QAbstractItemModel* model, int row, const QModelIndex& parent)
{
    const QVariant object = model->index(row, 0, parent).data(Base::NotifyListModel::ObjectRole);
    // Null for a row without an object or with one that is no Filter.
    const auto* filter = qobject_cast<const Filter*>(object.value<QObject*>());
    return filter ? filter->type() : QString();
}

bool BasicFilters::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return filterTypeAt(sourceModel(), sourceRow, sourceParent) == QLatin1String("switchfilter");
}

} // namespace Gui

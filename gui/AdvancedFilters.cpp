/*
 * Keeps the rows that BasicFilters drops, including those for which filterTypeAt finds no filter.
 */
#include "gui/AdvancedFilters.h"

#include "gui/BasicFilters.h"

namespace Gui {

bool AdvancedFilters::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return filterTypeAt(sourceModel(), sourceRow, sourceParent) != QLatin1String("switchfilter");
}

} // namespace Gui

/*
 * Decides which source rows are shown and in what order by asking filter and sorter objects about
 * the object each row carries. A filter's change signal arrives in filtersHaveChanged(), which
 * re-runs the filtering; a new sorter or direction goes through selectSorter() or
 * applySortOrder(), which sort again. The filtersChanged() signal also follows sorter and
 * direction changes, because the reset state depends on them. Two further proxies read the same
 * filter list to present it in two parts.
 */
#include "gui/SortFilterModel.h"

namespace Gui {

namespace {

// The filter list holds only filters; anything else is passed over.
Filter* filterOf(const Base::NotifyList::Item& item)
{
    return qobject_cast<Filter*>(item.data());
}

} // namespace

// Members are initialised in the header's declaration order, so each list must stay declared ahead
// of the model that takes its raw pointer.
SortFilterModel::SortFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent),
      m_filterList(std::make_unique<Base::NotifyList>()),
      m_filterListModel(std::make_unique<Base::NotifyListModel>(m_filterList.get())),
      m_sorterList(std::make_unique<Base::NotifyList>()),
      m_sorterListModel(std::make_unique<Base::NotifyListModel>(m_sorterList.get())),
      m_basicFilters(std::make_unique<BasicFilters>()),
      m_advancedFilters(std::make_unique<AdvancedFilters>())
{
    for (QSortFilterProxyModel* proxy : {static_cast<QSortFilterProxyModel*>(m_basicFilters.get()),
                                         static_cast<QSortFilterProxyModel*>(m_advancedFilters.get())}) {
        proxy->setSourceModel(m_filterListModel.get());
        proxy->invalidate();
        // The proxy builds its row mapping lazily; asking for the row count forces it now.
        proxy->rowCount();
    }
}

SortFilterModel::~SortFilterModel()
{
    // Filters are shared and may outlive this model. During destruction the virtual call reaches
    // this class's disconnectFilter(), so a subclass that connects more must undo that in its own
    // destructor.
    for (const auto& item : *m_filterList) {
        if (Filter* filter = filterOf(item))
            disconnectFilter(filter);
    }
    // The proxies go before the models they read, the models before their lists.
    m_advancedFilters.reset();
    m_basicFilters.reset();
    m_sorterListModel.reset();
    m_sorterList.reset();
    m_filterListModel.reset();
    m_filterList.reset();
}

BasicFilters* SortFilterModel::filters() const
{
    return m_basicFilters.get();
}

AdvancedFilters* SortFilterModel::advancedFilters() const
{
    return m_advancedFilters.get();
}

Base::NotifyListModel* SortFilterModel::sorters() const
{
    return m_sorterListModel.get();
}

Base::NotifyList* SortFilterModel::filterList() const
{
    return m_filterList.get();
}

Base::NotifyList* SortFilterModel::sorterList() const
{
    return m_sorterList.get();
}

void SortFilterModel::addFilter(const QSharedPointer<Filter>& filter)
{
    m_filterList->append(filter);
    connectFilter(filter.data());
    emit filtersCountChanged();
}

void SortFilterModel::removeFilter(const QSharedPointer<Filter>& filter)
{
    // The lookup goes by object identity, and an absent filter is left connected as it was.
    const int index = m_filterList->indexOf(filter.data());
    if (index < 0)
        return;
    disconnectFilter(filter.data());
    m_filterList->removeAt(index);
    emit filtersCountChanged();
}

void SortFilterModel::addSorter(const QSharedPointer<Sorter>& sorter)
{
    m_sorterList->append(sorter);
    emit sortersCountChanged();
}

void SortFilterModel::removeSorter(const QSharedPointer<Sorter>& sorter)
{
    const int index = m_sorterList->indexOf(sorter.data());
    if (index < 0)
        return;
    m_sorterList->removeAt(index);
    emit sortersCountChanged();
}

int SortFilterModel::filtersCount() const
{
    return m_filterList->count();
}

int SortFilterModel::sortersCount() const
{
    return m_sorterList->count();
}

int SortFilterModel::filtersEnabledCount() const
{
    int count = 0;
    for (const auto& item : *m_filterList) {
        // Entries that are not filters are skipped here, though filtersCount() includes them.
        const Filter* filter = filterOf(item);
        if (filter && filter->isEnabled())
            ++count;
    }
    return count;
}

int SortFilterModel::selectedSorterIndex() const
{
    return m_selectedSorterIndex;
}

void SortFilterModel::setSelectedSorterIndex(int index)
{
    if (index == m_selectedSorterIndex || index < 0)
        return;
    selectSorter(index);
}

int SortFilterModel::selectedSorterId() const
{
    const Sorter* sorter = selectedSorter();
    return sorter ? sorter->id().value_or(-1) : -1;
}

Qt::SortOrder SortFilterModel::sortOrder() const
{
    // The base class holds the order; no second copy is kept here that could drift from it.
    return QSortFilterProxyModel::sortOrder();
}

void SortFilterModel::setSortOrder(Qt::SortOrder order)
{
    if (order == sortOrder())
        return;
    applySortOrder(order);
}

bool SortFilterModel::isResetAvailable() const
{
    if (filtersEnabledCount() > 0)
        return true;
    // Both -1 (never selected) and 0 count as the default sorter, so only 1 and above can be
    // reset.
    if (!m_sorterList->isEmpty() && m_selectedSorterIndex >= 1)
        return true;
    return sortOrder() == Qt::DescendingOrder;
}

bool SortFilterModel::filterAcceptsObject(QObject*) const
{
    return true;
}

bool SortFilterModel::defaultLessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return left.row() < right.row();
}

void SortFilterModel::reset()
{
    // A filter's reset re-enters through filtersHaveChanged(); iterate a copy.
    const Base::NotifyList::Items filters(m_filterList->begin(), m_filterList->end());
    for (const auto& item : filters) {
        if (Filter* filter = filterOf(item))
            filter->reset();
    }
    // An index of -1 also becomes 0 here, so a reset leaves the first position selected even if
    // nothing was before.
    if (m_selectedSorterIndex != 0)
        selectSorter(0);
    if (sortOrder() != Qt::AscendingOrder)
        applySortOrder(Qt::AscendingOrder);
}

void SortFilterModel::connectFilter(Filter* filter)
{
    // The member pointer still dispatches virtually, so an override of filtersHaveChanged()
    // receives the signal. An override of connectFilter() needs a matching disconnectFilter().
    connect(filter, &Filter::filterChanged, this, &SortFilterModel::filtersHaveChanged);
}

void SortFilterModel::disconnectFilter(Filter* filter)
{
    disconnect(filter, &Filter::filterChanged, this, &SortFilterModel::filtersHaveChanged);
}

// Hook for subclasses, called after the index is stored and announced but before the rows are
// sorted again.
void SortFilterModel::onSelectedSorterChanged()
{
}

// Hook for subclasses, called when the new order is already in force and announced, just before
// the final invalidate().
void SortFilterModel::onSortOrderChanged()
{
}

// Answers for ascending order only; the base class swaps the arguments for descending. Without a
// sorter, rows 0, 1, 2 therefore appear as 2, 1, 0 when descending.
bool SortFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    QObject* leftObject = objectAt(left);
    QObject* rightObject = objectAt(right);
    // Rows without an object cannot be handed to a sorter, so they compare by source position.
    if (!leftObject || !rightObject)
        return left.row() < right.row();
    const Sorter* sorter = selectedSorter();
    if (!sorter)
        return defaultLessThan(left, right);
    return sorter->compare(leftObject, rightObject);
}

bool SortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Null for a row that carries no object, and passed on as such to the filters and to
    // filterAcceptsObject().
    QObject* object = objectAt(sourceModel()->index(sourceRow, 0, sourceParent));
    // Enabled filters combine as a logical AND, and the first refusal ends the loop. With no
    // enabled filter, filterAcceptsObject() decides alone.
    for (const auto& item : *m_filterList) {
        const Filter* filter = filterOf(item);
        if (filter && filter->isEnabled() && !filter->accepts(object))
            return false;
    }
    return filterAcceptsObject(object);
}

void SortFilterModel::filtersHaveChanged()
{
    emit filtersChanged();
    // Re-evaluates which rows are accepted, after listeners have heard of the change.
    invalidateFilter();
}

QObject* SortFilterModel::objectAt(const QModelIndex& sourceIndex) const
{
    // Objects are read from column 0 whichever column was asked for; an invalid index yields an
    // empty variant and thus null.
    return sourceIndex.sibling(sourceIndex.row(), 0).data(Base::NotifyListModel::ObjectRole).value<QObject*>();
}

Sorter* SortFilterModel::selectedSorter() const
{
    // The index may be -1 or beyond the last sorter, as setSelectedSorterIndex() does not check it
    // against the count. Null then makes lessThan() fall back to defaultLessThan().
    if (m_selectedSorterIndex < 0 || m_selectedSorterIndex >= m_sorterList->count())
        return nullptr;
    return qobject_cast<Sorter*>(m_sorterList->at(m_selectedSorterIndex).data());
}

void SortFilterModel::selectSorter(int index)
{
    m_selectedSorterIndex = index;
    emit selectedSorterIndexChanged();
    emit filtersChanged();
    onSelectedSorterChanged();
    // The proxy starts without a sort column and keeps source order, so this first call is what
    // switches sorting on.
    sort(0, sortOrder());
    // With dynamic sorting, sort() returns early when column and order are unchanged, as they are
    // when only the sorter differs; invalidate() makes the new sorter take effect.
    invalidate();
}

void SortFilterModel::applySortOrder(Qt::SortOrder order)
{
    // Comes before the signals, since sort() is what stores the order that sortOrder() and
    // isResetAvailable() report to handlers.
    sort(0, order);
    emit sortOrderChanged();
    emit filtersChanged();
    onSortOrderChanged();
    invalidate();
}

} // namespace Gui

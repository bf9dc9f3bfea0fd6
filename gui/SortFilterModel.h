#pragma once

#include "gui/AdvancedFilters.h"
#include "gui/BasicFilters.h"
#include "gui/Filter.h"
#include "gui/Sorter.h"

#include "base/NotifyList.h"
#include "base/NotifyListModel.h"

#include <QSharedPointer>
#include <QSortFilterProxyModel>

#include <memory>

namespace Gui {

// A proxy over a source model whose rows carry one object each (role
// "object"): hides the rows an enabled filter refuses and orders the rest with
// the selected sorter. Owns the filters and sorters; shows the switch filters
// and the others to QML as two lists.
class SortFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(BasicFilters* filters READ filters CONSTANT)
    Q_PROPERTY(AdvancedFilters* advancedFilters READ advancedFilters CONSTANT)
    Q_PROPERTY(Base::NotifyListModel* sorters READ sorters CONSTANT)
    Q_PROPERTY(int filtersCount READ filtersCount NOTIFY filtersCountChanged)
    Q_PROPERTY(int sortersCount READ sortersCount NOTIFY sortersCountChanged)
    Q_PROPERTY(int selectedSorterIndex READ selectedSorterIndex WRITE setSelectedSorterIndex NOTIFY
                   selectedSorterIndexChanged)
    Q_PROPERTY(Qt::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(int filtersEnabledCount READ filtersEnabledCount NOTIFY filtersChanged)
    Q_PROPERTY(bool resetAvailable READ isResetAvailable NOTIFY filtersChanged)

public:
    explicit SortFilterModel(QObject* parent = nullptr);
    ~SortFilterModel() override;

    BasicFilters* filters() const;
    AdvancedFilters* advancedFilters() const;
    Base::NotifyListModel* sorters() const;
    Base::NotifyList* filterList() const;
    Base::NotifyList* sorterList() const;

    // Plain C++, not for QML. addFilter appends the filter, connects it with
    // connectFilter and emits filtersCountChanged(); removeFilter disconnects
    // it, removes it and emits the same. addSorter and removeSorter do the same
    // for sorters and emit sortersCountChanged(). Removing an absent item does
    // nothing.
    void addFilter(const QSharedPointer<Filter>& filter);
    void removeFilter(const QSharedPointer<Filter>& filter);
    void addSorter(const QSharedPointer<Sorter>& sorter);
    void removeSorter(const QSharedPointer<Sorter>& sorter);

    int filtersCount() const;
    int sortersCount() const;
    int filtersEnabledCount() const;

    int selectedSorterIndex() const;
    // Negative values and the current one are ignored; a value beyond the last
    // sorter is kept and sorts in source order.
    void setSelectedSorterIndex(int index);
    // The id of the selected sorter; -1 when none is selected or it has none.
    int selectedSorterId() const;

    Qt::SortOrder sortOrder() const;
    void setSortOrder(Qt::SortOrder order);

    virtual bool isResetAvailable() const;
    // The last word on a row that every enabled filter accepted.
    virtual bool filterAcceptsObject(QObject* object) const;
    virtual bool defaultLessThan(const QModelIndex& left, const QModelIndex& right) const;
    // Resets every filter, selects the first sorter and the ascending order.
    Q_INVOKABLE virtual void reset();

protected:
    virtual void connectFilter(Filter* filter);
    virtual void disconnectFilter(Filter* filter);
    virtual void onSelectedSorterChanged();
    virtual void onSortOrderChanged();

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

protected slots:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    virtual void filtersHaveChanged();

signals:
    void filtersCountChanged();
    void sortersCountChanged();
    void selectedSorterIndexChanged();
    void sortOrderChanged();
    void filtersChanged();

private:
    QObject* objectAt(const QModelIndex& sourceIndex) const;
    Sorter* selectedSorter() const;
    void selectSorter(int index);
    void applySortOrder(Qt::SortOrder order);

    std::unique_ptr<Base::NotifyList> m_filterList;
    std::unique_ptr<Base::NotifyListModel> m_filterListModel;
    std::unique_ptr<Base::NotifyList> m_sorterList;
    std::unique_ptr<Base::NotifyListModel> m_sorterListModel;
    std::unique_ptr<BasicFilters> m_basicFilters;
    std::unique_ptr<AdvancedFilters> m_advancedFilters;
    int m_selectedSorterIndex = -1;
};

} // namespace Gui

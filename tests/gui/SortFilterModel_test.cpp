/*
 * Checks a sorting and filtering proxy over a list of QObjects, looking both at the rows shown and
 * at the exact order of signals. A fixture puts numbered objects into a notifying list, a list
 * model offers them under an object role, and the proxy under test sits on top. The helper shown()
 * reads the rows back through that role as plain integers, with -1 for a row that has no object.
 * Filters take effect through their own enabled state, sorters through the index selected on the
 * model. A SignalLog records from its construction on, so where a test creates it decides which
 * setup signals are left out.
 */
#include "gui/SortFilterModel.h"
#include "gui/SwitchFilter.h"

#include "base/NotifyList.h"
#include "base/NotifyListModel.h"

#include "SignalCounter.h"

#include <QAbstractItemModelTester>
#include <QMetaProperty>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Gui::Filter;
using Gui::SortFilterModel;
using Gui::Sorter;
using Gui::SwitchFilter;
using lumora::test::SignalCounter;

namespace {

// One role serves for reading objects from the source, the proxy and the filter and sorter lists.
constexpr int objectRole = Base::NotifyListModel::ObjectRole;

// The number is a dynamic property, and an object without it reads as 0, because an invalid
// QVariant converts to 0. The pointer is dereferenced, so callers that may hold null must test it
// first.
int valueOf(QObject* object)
{
    return object->property("value").toInt();
}

QSharedPointer<QObject> numberedObject(int value)
{
    auto object = QSharedPointer<QObject>::create();
    // Setting an undeclared name creates a dynamic property, so the tests need no QObject subclass
    // of their own.
    object->setProperty("value", value);
    return object;
}

bool isEven(QObject* object)
{
    return valueOf(object) % 2 == 0;
}

// The filter comes back switched off; rows disappear only after a test calls setEnabled(true).
QSharedPointer<SwitchFilter> evenFilter(const QString& stateKey = {})
{
    return QSharedPointer<SwitchFilter>::create("even", isEven, stateKey);
}

// Without an id the model reports -1 as selectedSorterId, which the selection table below relies
// on for its first sorter.
QSharedPointer<Sorter> ascendingSorter(std::optional<int> id = std::nullopt)
{
    return QSharedPointer<Sorter>::create(
        "up", [](QObject* l, QObject* r) { return valueOf(l) < valueOf(r); }, id);
}

// The comparison is strict, so two equal values are not ordered either way, as a less-than
// predicate requires.
QSharedPointer<Sorter> descendingSorter(std::optional<int> id = std::nullopt)
{
    return QSharedPointer<Sorter>::create(
        "down", [](QObject* l, QObject* r) { return valueOf(l) > valueOf(r); }, id);
}

// A filter of another kind than the on/off switch.
class ThresholdFilter : public Filter {
public:
    explicit ThresholdFilter(int minimum) : Filter("threshold", {}), m_minimum(minimum) {}
    // This differs from the "switchfilter" type of SwitchFilter, and the split test expects such a
    // filter in the advanced list.
    QString type() const override { return "thresholdfilter"; }
    bool isEnabled() const override { return m_enabled; }
    // The null test has to come first because valueOf() dereferences its argument. A row without
    // an object is therefore refused, and with a minimum of 3 the values 3 and 4 pass.
    bool accepts(QObject* object) const override { return object && valueOf(object) >= m_minimum; }
    // Announces a change only when the filter was on, so resetting a disabled one stays silent.
    void reset() override
    {
        if (m_enabled) {
            m_enabled = false;
            emit filterChanged();
        }
    }
    State state() const override { return {}; }
    // Unlike reset(), this emits on each call, even when the filter is already on.
    void enable()
    {
        m_enabled = true;
        emit filterChanged();
    }

private:
    int m_minimum;
    bool m_enabled = false;
};

// Five objects with the values 0 to 4 in a notifying list, shown through the model.
struct Fixture {
    // The list model is already attached while the list fills, but the proxy is connected last and
    // so first meets a source with five rows.
    Fixture()
    {
        for (int i = 0; i < 5; ++i)
            list.append(numberedObject(i));
        model.setSourceModel(&source);
    }

    // The declaration order matters: the source points to the list and the proxy to the source,
    // and destruction runs in reverse, so nothing outlives what it refers to.
    Base::NotifyList list;
    Base::NotifyListModel source{&list};
    SortFilterModel model;
};

// A source whose rows may carry no object: each entry is a value, or -1 for none.
class SparseSource : public QAbstractListModel {
public:
    explicit SparseSource(const std::vector<int>& values)
    {
        // Any negative entry becomes a null pointer. The values {3, -1, 1} thus give three rows of
        // which the middle one has no object.
        for (int value : values)
            m_objects.push_back(value < 0 ? nullptr : numberedObject(value));
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat list: the children of a valid index are counted as 0, so no row looks like a tree
        // node.
        return parent.isValid() ? 0 : int(m_objects.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != objectRole || !index.isValid())
            return {};
        // The variant holds a QObject pointer even when that pointer is null, and m_objects keeps
        // ownership, so the source must outlive what is read from it.
        return QVariant::fromValue(m_objects.at(size_t(index.row())).data());
    }

private:
    std::vector<QSharedPointer<QObject>> m_objects;
};

// The rows shown, as the values of their objects; -1 for a row without one.
std::vector<int> shown(const QAbstractItemModel& model)
{
    std::vector<int> values;
    for (int row = 0; row < model.rowCount(); ++row) {
        // value<QObject*>() gives null for an invalid variant as well as for a stored null
        // pointer, so both cases end up as -1.
        auto* object = model.index(row, 0).data(objectRole).value<QObject*>();
        values.push_back(object ? valueOf(object) : -1);
    }
    return values;
}

// The model's own signals, in the order they arrive.
struct SignalLog {
    // Signals emitted before this constructor runs are not in the log, so create it after any
    // setup that should not count.
    explicit SignalLog(SortFilterModel& model)
    {
        record(model, &SortFilterModel::filtersCountChanged, "filtersCount");
        record(model, &SortFilterModel::sortersCountChanged, "sortersCount");
        record(model, &SortFilterModel::selectedSorterIndexChanged, "selectedSorterIndex");
        record(model, &SortFilterModel::sortOrderChanged, "sortOrder");
        record(model, &SortFilterModel::filtersChanged, "filters");
    }
    template <class Signal>
    void record(SortFilterModel& model, Signal signal, std::string name)
    {
        // The lambda writes to entries through this, so the connection is tied to context, which
        // dies with the log; a model that lives longer then has nothing left to call.
        QObject::connect(&model, signal, &context, [this, name] { entries.push_back(name); });
    }

    QObject context;
    std::vector<std::string> entries;
};

using Names = std::vector<std::string>;
using Values = std::vector<int>;

} // namespace

TEST(SortFilterModel, WithoutFiltersShowsEveryRow)
{
    Fixture f;
    EXPECT_EQ(shown(f.model), (Values{0, 1, 2, 3, 4}));
    EXPECT_EQ(f.model.filtersEnabledCount(), 0);
    EXPECT_FALSE(f.model.isResetAvailable());
    EXPECT_FALSE(f.model.property("resetAvailable").toBool());
    // -1 stands for no selected sorter.
    EXPECT_EQ(f.model.selectedSorterIndex(), -1);
    EXPECT_EQ(f.model.sortOrder(), Qt::AscendingOrder);
    // With a sort column of -1 a QSortFilterProxyModel keeps the order of its source.
    EXPECT_EQ(f.model.sortColumn(), -1);
}

TEST(SortFilterModel, EnabledSwitchFilterHidesRefusedRows)
{
    Fixture f;
    auto filter = evenFilter();
    SignalLog log(f.model);
    f.model.addFilter(filter);
    // Adding a filter that is off announces the new count alone, since no row can change.
    EXPECT_EQ(log.entries, Names{"filtersCount"});
    EXPECT_EQ(f.model.filtersCount(), 1);
    EXPECT_EQ(shown(f.model), (Values{0, 1, 2, 3, 4}));

    // The test touches only the filter here; the model has to react to the filter's own change
    // signal. Of 0 to 4 the even values 0, 2 and 4 remain.
    filter->setEnabled(true);
    EXPECT_EQ(log.entries, (Names{"filtersCount", "filters"}));
    EXPECT_EQ(shown(f.model), (Values{0, 2, 4}));
    EXPECT_EQ(f.model.filtersEnabledCount(), 1);
    EXPECT_TRUE(f.model.isResetAvailable());

    filter->setEnabled(false);
    EXPECT_EQ(shown(f.model), (Values{0, 1, 2, 3, 4}));
}

TEST(SortFilterModel, DisabledFilterIsNeverAsked)
{
    Fixture f;
    int asked = 0;
    // The predicate would refuse every row, so five rows together with a count of zero show that
    // the disabled filter was skipped.
    auto filter = QSharedPointer<SwitchFilter>::create("counting", [&](QObject*) {
        ++asked;
        return false;
    });
    f.model.addFilter(filter);
    EXPECT_EQ(f.model.rowCount(), 5);
    EXPECT_EQ(asked, 0);
}

TEST(SortFilterModel, FilterOrderAndFirstRefusalDecides)
{
    Fixture f;
    std::vector<std::string> asked;
    auto first = QSharedPointer<SwitchFilter>::create("first", [&](QObject* o) {
        asked.push_back("first" + std::to_string(valueOf(o)));
        return valueOf(o) != 1;
    });
    auto second = QSharedPointer<SwitchFilter>::create("second", [&](QObject* o) {
        asked.push_back("second" + std::to_string(valueOf(o)));
        return true;
    });
    f.model.addFilter(first);
    f.model.addFilter(second);
    first->setEnabled(true);
    second->setEnabled(true);
    // Enabling the filters has already run the predicates, so those entries must go before the
    // pass that is counted.
    asked.clear();
    // Forces the model to judge the rows afresh. They are read through shown() before the counts
    // are taken, so the pass is complete by then.
    f.model.invalidate();
    EXPECT_EQ(shown(f.model), (Values{0, 2, 3, 4}));
    // Row 1 is refused by the first filter; the second never sees it.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "second1"), 0);
    // Exactly one question per row and pass: a second "first1" would mean the filter was evaluated
    // twice.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "first1"), 1);
}

TEST(SortFilterModel, RowWithoutObjectReachesFilterAsNullAndKeepsOrder)
{
    SparseSource source({3, -1, 1});
    SortFilterModel model;
    model.setSourceModel(&source);
    std::vector<QObject*> asked;
    auto filter = QSharedPointer<SwitchFilter>::create("all", [&](QObject* o) {
        asked.push_back(o);
        return true;
    });
    model.addFilter(filter);
    filter->setEnabled(true);
    EXPECT_EQ(shown(model), (Values{3, -1, 1}));
    // The filter was off when it was added, so only the pass after enabling asks about the row
    // without an object.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), nullptr), 1);

    // A sorter cannot compare a missing object: the pair keeps source order.
    model.addSorter(ascendingSorter());
    model.setSelectedSorterIndex(0);
    // Only the relation between 3 and the missing object is checked. Value 1 can be compared with
    // 3 and may move, so its place is left open.
    const Values sorted = shown(model);
    const auto nullAt = std::find(sorted.begin(), sorted.end(), -1) - sorted.begin();
    const auto threeAt = std::find(sorted.begin(), sorted.end(), 3) - sorted.begin();
    EXPECT_LT(threeAt, nullAt);
}

TEST(SortFilterModel, SelectedSorterIndexTable)
{
    // written goes in through the property; the other fields are what the model must report
    // afterwards.
    struct Case {
        const char* name;
        int written;
        int expectedIndex;
        Names expectedSignals;
        Values expectedRows;
        int expectedId;
    };
    // Negative writes are ignored, but an index past the end is stored: 5 with two sorters reads
    // back as 5, emits both signals, leaves source order and gives id -1. Only the second sorter
    // carries an id, 12, so index 1 reports 12 and index 0 reports -1 although a sorter is
    // selected.
    const std::vector<Case> cases{
        {"-1 does nothing", -1, -1, {}, {0, 1, 2, 3, 4}, -1},
        {"-7 does nothing", -7, -1, {}, {0, 1, 2, 3, 4}, -1},
        {"beyond the last sorter keeps source order", 5, 5, {"selectedSorterIndex", "filters"}, {0, 1, 2, 3, 4}, -1},
        {"second sorter", 1, 1, {"selectedSorterIndex", "filters"}, {4, 3, 2, 1, 0}, 12},
        {"first sorter", 0, 0, {"selectedSorterIndex", "filters"}, {0, 1, 2, 3, 4}, -1},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps an earlier selection from turning a write into a
        // repeat, which would emit nothing.
        Fixture f;
        f.model.addSorter(ascendingSorter());
        f.model.addSorter(descendingSorter(12));
        // Created after both sorters are added, so no "sortersCount" entry gets in the way of the
        // expected lists.
        SignalLog log(f.model);
        // setProperty() returns true once the property exists and the write was passed on, so it
        // also holds for the negative values that the setter ignores.
        EXPECT_TRUE(f.model.setProperty("selectedSorterIndex", c.written)) << c.name;
        EXPECT_EQ(f.model.selectedSorterIndex(), c.expectedIndex) << c.name;
        EXPECT_EQ(log.entries, c.expectedSignals) << c.name;
        EXPECT_EQ(shown(f.model), c.expectedRows) << c.name;
        EXPECT_EQ(f.model.selectedSorterId(), c.expectedId) << c.name;
    }
}

TEST(SortFilterModel, SelectingTheSameSorterAgainDoesNothing)
{
    Fixture f;
    f.model.addSorter(descendingSorter());
    f.model.setSelectedSorterIndex(0);
    // The first selection is made before the log exists; an empty log therefore means that the
    // second one emitted nothing.
    SignalLog log(f.model);
    f.model.setSelectedSorterIndex(0);
    EXPECT_TRUE(log.entries.empty());
}

TEST(SortFilterModel, SortOrderWriterInvertsTheSorter)
{
    Fixture f;
    f.model.addSorter(ascendingSorter());
    f.model.setSelectedSorterIndex(0);
    SignalLog log(f.model);
    f.model.setProperty("sortOrder", QVariant::fromValue(Qt::DescendingOrder));
    // The index stays at 0, so selectedSorterIndex is missing here, while the new row order is
    // still announced through filtersChanged.
    EXPECT_EQ(log.entries, (Names{"sortOrder", "filters"}));
    EXPECT_EQ(f.model.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(shown(f.model), (Values{4, 3, 2, 1, 0}));
    // A descending order alone is enough to offer a reset, even with the first sorter selected.
    EXPECT_TRUE(f.model.isResetAvailable());

    log.entries.clear();
    f.model.setSortOrder(Qt::DescendingOrder);
    EXPECT_TRUE(log.entries.empty());
}

TEST(SortFilterModel, ResetSelectsFirstSorter)
{
    Fixture f;
    f.model.addSorter(descendingSorter());
    f.model.addSorter(ascendingSorter());
    SignalLog log(f.model);
    // The index moves from -1 to 0. The order was ascending already, so no "sortOrder" entry
    // follows, and the rows run from 4 down to 0 because the first sorter is itself the descending
    // one.
    f.model.reset();
    EXPECT_EQ(f.model.selectedSorterIndex(), 0);
    EXPECT_EQ(log.entries, (Names{"selectedSorterIndex", "filters"}));
    EXPECT_EQ(shown(f.model), (Values{4, 3, 2, 1, 0}));
    EXPECT_FALSE(f.model.isResetAvailable());
}

TEST(SortFilterModel, ResetTurnsDescendingAscendingAndDisablesFilters)
{
    Fixture f;
    auto filter = evenFilter();
    f.model.addFilter(filter);
    f.model.addSorter(ascendingSorter());
    f.model.addSorter(descendingSorter());
    f.model.setSelectedSorterIndex(1);
    f.model.setSortOrder(Qt::DescendingOrder);
    filter->setEnabled(true);
    // Two inversions cancel out: the descending sorter under a descending order yields ascending
    // values, of which the filter leaves 0, 2 and 4.
    EXPECT_EQ(shown(f.model), (Values{0, 2, 4}));

    SignalLog log(f.model);
    // Called by name through the meta-object, the way QML reaches it.
    QMetaObject::invokeMethod(&f.model, "reset");
    // The sequence fixes the order of the steps: the filter goes off first, then the index returns
    // from 1 to 0, then the order turns ascending. Each step adds its own "filters" entry.
    EXPECT_EQ(log.entries, (Names{"filters", "selectedSorterIndex", "filters", "sortOrder", "filters"}));
    EXPECT_FALSE(filter->isEnabled());
    EXPECT_EQ(f.model.selectedSorterIndex(), 0);
    EXPECT_EQ(f.model.sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(shown(f.model), (Values{0, 1, 2, 3, 4}));
    EXPECT_FALSE(f.model.isResetAvailable());
}

TEST(SortFilterModel, ResetAvailableTable)
{
    struct Case {
        const char* name;
        int sorters;
        int selected;
        Qt::SortOrder order;
        bool expected;
    };
    // With two sorters any selected index other than 0 makes a reset available, even 5, which
    // matches no sorter. Without sorters index 3 does not count, while a descending order counts
    // by itself.
    const std::vector<Case> cases{
        {"new model", 0, -1, Qt::AscendingOrder, false},
        {"first sorter", 2, 0, Qt::AscendingOrder, false},
        {"second sorter", 2, 1, Qt::AscendingOrder, true},
        {"index beyond the sorters", 2, 5, Qt::AscendingOrder, true},
        {"index without sorters", 0, 3, Qt::AscendingOrder, false},
        {"descending", 0, -1, Qt::DescendingOrder, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        for (int i = 0; i < c.sorters; ++i)
            f.model.addSorter(ascendingSorter());
        // For the cases with -1 this write is ignored and the model keeps its initial state.
        f.model.setSelectedSorterIndex(c.selected);
        f.model.setSortOrder(c.order);
        EXPECT_EQ(f.model.isResetAvailable(), c.expected) << c.name;
    }
}

TEST(SortFilterModel, FilterListsSplitByType)
{
    Fixture f;
    auto switchFilter = evenFilter();
    // The threshold goes between two switch filters, so the lists must pick by type and not by
    // position: two rows in the basic list, one in the advanced list.
    auto threshold = QSharedPointer<ThresholdFilter>::create(3);
    f.model.addFilter(switchFilter);
    f.model.addFilter(threshold);
    f.model.addFilter(evenFilter());

    // QML resolves these names once the gui types are registered.
    const QMetaObject* meta = f.model.metaObject();
    EXPECT_STREQ(meta->property(meta->indexOfProperty("filters")).typeName(), "BasicFilters*");
    EXPECT_STREQ(meta->property(meta->indexOfProperty("advancedFilters")).typeName(), "AdvancedFilters*");
    const QSortFilterProxyModel* basic = f.model.filters();
    const QSortFilterProxyModel* advanced = f.model.advancedFilters();
    // Asserted, since the lines after it read row 0.
    ASSERT_EQ(basic->rowCount(), 2);
    EXPECT_EQ(basic->index(0, 0).data(objectRole).value<QObject*>(), switchFilter.data());
    ASSERT_EQ(advanced->rowCount(), 1);
    EXPECT_EQ(advanced->index(0, 0).data(objectRole).value<QObject*>(), threshold.data());

    switchFilter->setEnabled(true);
    threshold->enable();
    EXPECT_EQ(f.model.filtersEnabledCount(), 2);
    // Both lists feed the same filtering: 4 is the only value that is even and at least 3.
    EXPECT_EQ(shown(f.model), (Values{4}));
}

TEST(SortFilterModel, SortersListShowsSorterObjects)
{
    Fixture f;
    auto sorter = ascendingSorter();
    SignalLog log(f.model);
    f.model.addSorter(sorter);
    EXPECT_EQ(log.entries, Names{"sortersCount"});
    EXPECT_EQ(f.model.property("sortersCount").toInt(), 1);
    auto* sorters = f.model.property("sorters").value<Base::NotifyListModel*>();
    // The property and the getter must hand out the same list object.
    ASSERT_EQ(sorters, f.model.sorters());
    EXPECT_EQ(sorters->index(0, 0).data(objectRole).value<QObject*>(), sorter.data());

    f.model.removeSorter(sorter);
    // Removal is announced by the same signal as adding, so the log holds it twice.
    EXPECT_EQ(log.entries, (Names{"sortersCount", "sortersCount"}));
    EXPECT_EQ(f.model.sortersCount(), 0);
}

TEST(SortFilterModel, RemovedFilterNoLongerFilters)
{
    Fixture f;
    auto filter = evenFilter();
    f.model.addFilter(filter);
    filter->setEnabled(true);
    SignalLog log(f.model);
    // The filter is still on when it is removed, yet only the count is announced.
    f.model.removeFilter(filter);
    EXPECT_EQ(log.entries, Names{"filtersCount"});
    EXPECT_EQ(f.model.filtersCount(), 0);
    // The removed filter still emits its change, but the model must have stopped listening, so the
    // log does not grow.
    filter->setEnabled(false);
    EXPECT_EQ(log.entries, Names{"filtersCount"});

    // Removing a filter that is no longer in the list is silent.
    f.model.removeFilter(filter);
    EXPECT_EQ(log.entries, Names{"filtersCount"});
}

TEST(SortFilterModel, DestructionReleasesFiltersAndSorters)
{
    auto filter = evenFilter();
    auto sorter = ascendingSorter();
    {
        // The inner scope destroys the model while the filter is still on and while the test keeps
        // its own references.
        Fixture f;
        f.model.addFilter(filter);
        f.model.addSorter(sorter);
        filter->setEnabled(true);
    }
    // Emits a change after the model is gone, which would reach a destroyed object if a connection
    // had survived.
    filter->setEnabled(false);
    QWeakPointer<SwitchFilter> weakFilter = filter;
    QWeakPointer<Sorter> weakSorter = sorter;
    filter.reset();
    sorter.reset();
    // The test has dropped its own strong references, so a weak pointer that is still set would
    // mean that something else kept the object alive.
    EXPECT_TRUE(weakFilter.isNull());
    EXPECT_TRUE(weakSorter.isNull());
}

// The list model reports its root as enabled, which the model tester refuses
// for a root index; the proxy forwards that answer.
class TesterCompatibleSource : public Base::NotifyListModel {
public:
    using NotifyListModel::NotifyListModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? NotifyListModel::flags(index) : Qt::NoItemFlags;
    }
};

TEST(SortFilterModel, ModelTesterFindsNoFault)
{
    Fixture f;
    TesterCompatibleSource source(&f.list);
    f.model.setSourceModel(&source);
    // Fatal mode aborts on the first broken model rule. The tester follows the model's signals, so
    // each change below is checked as it happens.
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto filter = evenFilter();
    f.model.addFilter(filter);
    f.model.addSorter(descendingSorter());
    f.model.addSorter(ascendingSorter());
    filter->setEnabled(true);
    f.model.setSelectedSorterIndex(0);
    f.model.setSortOrder(Qt::DescendingOrder);
    // 8 is even, so this inserts a row that passes the filter.
    f.list.prepend(numberedObject(8));
    // The list now starts 8, 0, 1, so index 2 holds the 1, which the filter hides. The proxy must
    // cope with the loss of a source row it does not show.
    f.list.removeAt(2);
    f.model.reset();
    f.list.clear();
    EXPECT_EQ(f.model.rowCount(), 0);
}

/*
 * Tests how NotifyListModel turns changes of a NotifyList, and of the items in it, into Qt
 * item-model notifications. The fixtures fill a list, build a model over it and hold the items in
 * a container of their own, so an item can still be changed after it has left the list. A recorder
 * then writes the model's signals as text; it has to be attached after the set-up and before the
 * change under test. Item reports through per-property signals and NotifyingItem through generic
 * ones, which refresh different sets of roles. The last test compares the model with a plain list
 * and a signal-driven view over random operations.
 */
#include "ListRecorder.h"

#include "base/NotifyList.h"
#include "base/NotifyListModel.h"
#include "base/NotifyObject.h"

#include <QAbstractItemModelTester>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using Base::NotifyList;
using Base::NotifyListModel;
using test::namedItem;
using test::namesOf;

namespace {

// An item whose properties have their own notify signals.
class Item : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(int plain READ plain CONSTANT)

public:
    // The object name is a copy taken at construction; rowNames() identifies rows by it, so a
    // later setName() does not change what the row checks see.
    explicit Item(const QString& name = {}, int size = 0) : m_name(name), m_size(size) { setObjectName(name); }
    QString name() const { return m_name; }
    void setName(const QString& value)
    {
        // Stored before the signal, so a receiver that reads the property gets the new value.
        // There is no check for an equal value: each call emits.
        m_name = value;
        emit nameChanged();
    }
    int size() const { return m_size; }
    void setSize(int value)
    {
        m_size = value;
        emit sizeChanged();
    }
    // A constant property has no notify signal, so there is nothing here for a model to connect
    // to.
    int plain() const { return 7; }

signals:
    void nameChanged();
    void sizeChanged();

private:
    QString m_name;
    int m_size;
};

// An item that announces its changes through the generic signal only.
class NotifyingItem : public Base::NotifyObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(int size READ size WRITE setSize)

public:
    explicit NotifyingItem(const QString& name = {}) : m_name(name) { setObjectName(name); }
    QString name() const { return m_name; }
    int size() const { return m_size; }
    void setSize(int value)
    {
        // The old value has to be saved before the assignment because the notification carries
        // both, and it is sent last so that receivers already read the new size.
        const int old = m_size;
        m_size = value;
        notifyPropertyChanged("size", old, value);
    }
    // Sends any text as the property name, even one that is no property of this class; 0 and 1 are
    // just two differing values.
    void announce(const QString& property) { notifyPropertyChanged(property, 0, 1); }
    void requestUpdate() { emit updateRequested(); }

private:
    QString m_name;
    int m_size = 0;
};

// An empty vector becomes "[]", which in Qt's dataChanged means that all roles may have changed. A
// vector holding 259 becomes "[259]".
QString rolesText(const QVector<int>& roles)
{
    QStringList parts;
    for (int role : roles)
        parts << QString::number(role);
    return "[" + parts.join(",") + "]";
}

// Writes every item-model notification as one line of text.
struct ModelRecorder {
    explicit ModelRecorder(QAbstractItemModel& model)
    {
        // The lambdas below copy this helper, and with it the pointer to the recorder, so the
        // recorder must stay at its address while connected. Its QObject member already rules out
        // copying.
        auto add = [this](const QString& line) { events << line; };
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, &context,
                         [=](const QModelIndex& p, int first, int last) {
                             // Adds " child" when the parent index is valid, so an insert reported
                             // below a row instead of at the root would break the text comparison.
                             add(QString("aboutToInsert %1 %2%3").arg(first).arg(last).arg(p.isValid() ? " child" : ""));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context,
                         [=](const QModelIndex&, int first, int last) {
                             add(QString("inserted %1 %2").arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &context,
                         [=](const QModelIndex&, int first, int last) {
                             add(QString("aboutToRemove %1 %2").arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context,
                         [=](const QModelIndex&, int first, int last) {
                             add(QString("removed %1 %2").arg(first).arg(last));
                         });
        // Qt gives the destination as the row in front of which the block lands, counted before
        // the move. Moving row 0 behind row 2 is therefore written as "aboutToMove 0 0 3".
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, &context,
                         [=](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                             add(QString("aboutToMove %1 %2 %3").arg(first).arg(last).arg(destination));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context,
                         [=](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                             add(QString("moved %1 %2 %3").arg(first).arg(last).arg(destination));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, &context, [=] { add("aboutToReset"); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context, [=] { add("reset"); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                         [=](const QModelIndex& from, const QModelIndex& to, const QVector<int>& roles) {
                             add(QString("dataChanged %1 %2 %3").arg(from.row()).arg(to.row()).arg(rolesText(roles)));
                         });
    }

    // Receiver object of the connections above: when it is destroyed with the recorder, Qt
    // disconnects them, so a model that lives longer does not call into a dead recorder.
    QObject context;
    QStringList events;
};

// Reads the rows through the public data() call, as a view would. A row without an object gives a
// placeholder, so it still counts in the comparison.
QStringList rowNames(const QAbstractItemModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        auto* object = model.data(model.index(row, 0), NotifyListModel::ObjectRole).value<QObject*>();
        names << (object ? object->objectName() : QStringLiteral("<null>"));
    }
    return names;
}

// Pool, list and model for one test. Members are destroyed in reverse order, so the model goes
// before the list it was built on, and the pool goes last.
struct ModelFixture {
    explicit ModelFixture(const QStringList& initial, const QStringList& propertyNames = {})
    {
        // All five items exist from the start, whichever of them are listed, so a case can add "d"
        // or "e" later.
        for (const char* name : {"a", "b", "c", "d", "e"})
            pool.insert(name, QSharedPointer<Item>::create(name, 1));
        for (const QString& name : initial)
            list.append(pool.value(name));
        // Created after the list is filled, so the first items reach the model through its
        // constructor and not through list signals.
        model.reset(new NotifyListModel(&list, propertyNames));
    }
    // A name outside the pool gives a null pointer, which a test must not dereference.
    QSharedPointer<Item> operator[](const QString& name) const { return pool.value(name); }

    QHash<QString, QSharedPointer<Item>> pool;
    NotifyList list;
    std::unique_ptr<NotifyListModel> model;
};

// One row of the table below: starting names, the operation, the exact notifications in order, and
// the names expected afterwards.
struct RowsCase {
    const char* name;
    QStringList initial;
    std::function<void(ModelFixture&)> operation;
    QStringList events;
    QStringList rows;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotifyListModelRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(NotifyListModelRows, TurnsListChangeIntoRowNotifications)
{
    const RowsCase& c = GetParam();
    ModelFixture f(c.initial);
    // Attached after the model is built, so the recorded events come from the operation alone.
    ModelRecorder recorder(*f.model);

    c.operation(f);

    EXPECT_EQ(recorder.events, c.events);
    EXPECT_EQ(f.model->rowCount(), c.rows.size());
    // Checked apart from the events, because a model could send the right signals and still return
    // stale rows.
    EXPECT_EQ(rowNames(*f.model), c.rows);
}

const QStringList abc{"a", "b", "c"};

// Moves show how list positions become Qt destinations. Going down, the destination is the target
// plus one: move(0, 1) gives 2 and move(0, 2) gives 3. Going up it is the target itself: move(2,
// 0) gives 0. A swap appears as two single-row refreshes, a clear as a reset, and a move onto the
// same index sends nothing.
INSTANTIATE_TEST_SUITE_P(
    NotifyListModel, NotifyListModelRows,
    ::testing::Values(
        RowsCase{"appendTwo", abc, [](ModelFixture& f) { f.list.append({f["d"], f["e"]}); },
                 {"aboutToInsert 3 4", "inserted 3 4"}, {"a", "b", "c", "d", "e"}},
        RowsCase{"prependOne", abc, [](ModelFixture& f) { f.list.prepend(f["d"]); },
                 {"aboutToInsert 0 0", "inserted 0 0"}, {"d", "a", "b", "c"}},
        RowsCase{"insertMiddle", abc, [](ModelFixture& f) { f.list.insert(2, f["d"]); },
                 {"aboutToInsert 2 2", "inserted 2 2"}, {"a", "b", "d", "c"}},
        RowsCase{"removeAt", abc, [](ModelFixture& f) { f.list.removeAt(1); },
                 {"aboutToRemove 1 1", "removed 1 1"}, {"a", "c"}},
        RowsCase{"moveFirstToLast", abc, [](ModelFixture& f) { f.list.move(0, 2); },
                 {"aboutToMove 0 0 3", "moved 0 0 3"}, {"b", "c", "a"}},
        RowsCase{"moveLastToFirst", abc, [](ModelFixture& f) { f.list.move(2, 0); },
                 {"aboutToMove 2 2 0", "moved 2 2 0"}, {"c", "a", "b"}},
        RowsCase{"moveOneDown", abc, [](ModelFixture& f) { f.list.move(0, 1); },
                 {"aboutToMove 0 0 2", "moved 0 0 2"}, {"b", "a", "c"}},
        RowsCase{"swap", abc, [](ModelFixture& f) { f.list.swap(0, 2); },
                 {"dataChanged 0 0 []", "dataChanged 2 2 []"}, {"c", "b", "a"}},
        RowsCase{"replace", abc, [](ModelFixture& f) { f.list.replace(1, f["d"]); }, {"dataChanged 1 1 []"},
                 {"a", "d", "c"}},
        RowsCase{"clear", abc, [](ModelFixture& f) { f.list.clear(); }, {"aboutToReset", "reset"}, {}},
        RowsCase{"moveOntoItself", abc, [](ModelFixture& f) { f.list.move(1, 1); }, {}, abc}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

// Item emits sizeChanged here, yet no event is expected, because a property is followed only if
// its name was given to the model.
TEST(NotifyListModel, WithoutPropertyNamesHasOnlyObjectRoleAndIgnoresItemChanges)
{
    ModelFixture f(abc);
    const QHash<int, QByteArray> expected{{257, "object"}};
    EXPECT_EQ(f.model->roleNames(), expected);
    ModelRecorder recorder(*f.model);
    f["b"]->setSize(5);
    EXPECT_TRUE(recorder.events.isEmpty());
}

// Roles are numbered in the order of the names given: "name" is 258 and "size" 259, directly after
// ObjectRole at 257. Reordering the names changes the numbers.
TEST(NotifyListModel, PropertyNamesBecomeRolesFrom258)
{
    ModelFixture f(abc, {"name", "size"});
    const QHash<int, QByteArray> expected{{257, "object"}, {258, "name"}, {259, "size"}};
    EXPECT_EQ(f.model->roleNames(), expected);
    EXPECT_EQ(NotifyListModel::ObjectRole, 257);

    // Changed after the model was built, so reading 42 below shows that data() returns the current
    // value and not one stored at construction.
    f["b"]->setSize(42);
    const QModelIndex row1 = f.model->index(1, 0);
    EXPECT_EQ(f.model->data(row1, 257).value<QObject*>(), f["b"].data());
    EXPECT_EQ(f.model->data(row1, 258).toString(), "b");
    EXPECT_EQ(f.model->data(row1, 259).toInt(), 42);
    // 260 is one past the last role and DisplayRole is not mapped at all; both give an invalid
    // QVariant instead of falling back to the object.
    EXPECT_FALSE(f.model->data(row1, 260).isValid());
    EXPECT_FALSE(f.model->data(row1, Qt::DisplayRole).isValid());
}

TEST(NotifyListModel, DataOfInvalidIndexOrRowBeyondCountIsInvalid)
{
    ModelFixture f(abc, {"name"});
    EXPECT_FALSE(f.model->data(QModelIndex(), 257).isValid());
    // Three items make row 2 the last one, so row 3 is the first that must give nothing.
    EXPECT_FALSE(f.model->data(f.model->index(3, 0), 257).isValid());
}

TEST(NotifyListModel, FlagsOfInvalidIndexAreEnabledOnly)
{
    ModelFixture f(abc);
    // 32 is the value of Qt::ItemIsEnabled; a real row is selectable as well.
    EXPECT_EQ(int(f.model->flags(QModelIndex())), 32);
    EXPECT_EQ(f.model->flags(f.model->index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

// The model is flat: the count belongs to the root, and asking for the rows below an existing row
// must give 0, or tree views would show the list nested in itself.
TEST(NotifyListModel, ListRowsHaveNoChildren)
{
    ModelFixture f(abc);
    EXPECT_EQ(f.model->rowCount(f.model->index(0, 0)), 0);
    EXPECT_EQ(f.model->rowCount(QModelIndex()), 3);
}

// The per-property signals carry no arguments, and the refresh they cause names no roles: the
// empty list stands for the whole row. Events keep the order of the changes, so row 2 comes before
// row 0.
TEST(NotifyListModel, NotifySignalOfNamedPropertyRefreshesWholeRow)
{
    ModelFixture f(abc, {"name", "size"});
    ModelRecorder recorder(*f.model);
    f["c"]->setSize(3);
    f["a"]->setName("x");
    EXPECT_EQ(recorder.events, (QStringList{"dataChanged 2 2 []", "dataChanged 0 0 []"}));
}

// Counts calls and then hands over to the base class; without that forwarding the dataChanged
// expected by the test below would not be sent.
class CountingModel : public NotifyListModel {
public:
    using NotifyListModel::NotifyListModel;
    int calls = 0;

protected:
    void metaObjectPropertyChanged() override
    {
        ++calls;
        NotifyListModel::metaObjectPropertyChanged();
    }
};

TEST(NotifyListModel, SubclassOverrideOfMetaObjectPropertyChangedIsCalled)
{
    ModelFixture f(abc);
    // A second model on the same list. The one in the fixture has no property names, and the
    // recorder listens to this one only.
    CountingModel model(&f.list, {"size"});
    ModelRecorder recorder(model);
    f["b"]->setSize(2);
    EXPECT_EQ(model.calls, 1);
    EXPECT_EQ(recorder.events, QStringList{"dataChanged 1 1 []"});
}

// Only "size" was given to the model, so nameChanged of the same item must not cause a refresh.
TEST(NotifyListModel, NotifySignalOfUnnamedPropertyIsNotFollowed)
{
    ModelFixture f(abc, {"size"});
    ModelRecorder recorder(*f.model);
    f["a"]->setName("x");
    EXPECT_TRUE(recorder.events.isEmpty());
}

// Same shape as ModelFixture, but with items that report through NotifyObject's generic signals.
// The items are reached by position, and their own list keeps them alive after the NotifyList lets
// them go.
struct NotifyingFixture {
    NotifyingFixture()
    {
        for (const char* name : {"a", "b", "c"})
            items << QSharedPointer<NotifyingItem>::create(name);
        for (const auto& item : items)
            list.append(item);
        model.reset(new NotifyListModel(&list, {"name", "size"}));
    }
    QList<QSharedPointer<NotifyingItem>> items;
    NotifyList list;
    std::unique_ptr<NotifyListModel> model;
};

// The generic signal carries the property name, so the refresh can be limited to one role: "size"
// is the second name, hence 259 and not the empty role list.
TEST(NotifyListModel, GenericSignalRefreshesOnlyTheNamedRole)
{
    NotifyingFixture f;
    ModelRecorder recorder(*f.model);
    f.items[1]->setSize(9);
    EXPECT_EQ(recorder.events, QStringList{"dataChanged 1 1 [259]"});
    EXPECT_EQ(f.model->data(f.model->index(1, 0), 259).toInt(), 9);
}

TEST(NotifyListModel, GenericSignalForPropertyNotInRolesRefreshesNothing)
{
    NotifyingFixture f;
    ModelRecorder recorder(*f.model);
    f.items[1]->announce("colour");
    // Differs from the real property in case only, so this also shows that names are matched
    // case-sensitively.
    f.items[1]->announce("Size");
    EXPECT_TRUE(recorder.events.isEmpty());
}

// This signal names no property, so the row is refreshed with an empty role list, which means all
// roles.
TEST(NotifyListModel, UpdateRequestedRefreshesAllRolesOfTheRow)
{
    NotifyingFixture f;
    ModelRecorder recorder(*f.model);
    f.items[2]->requestUpdate();
    EXPECT_EQ(recorder.events, QStringList{"dataChanged 2 2 []"});
}

// "a" stands in rows 0 and 2, but one change gives one event, for row 0. Row 2 shows the same
// object and gets no refresh of its own.
TEST(NotifyListModel, ObjectInListTwiceRefreshesItsFirstRowOnly)
{
    ModelFixture f({"a", "b", "a"}, {"size"});
    ModelRecorder recorder(*f.model);
    f["a"]->setSize(2);
    EXPECT_EQ(recorder.events, QStringList{"dataChanged 0 0 []"});
}

// After the removal the rows are b, a, so the remaining "a" reports from row 1. The first removal
// must not end the following of an object that is still listed.
TEST(NotifyListModel, RemovingOneOccurrenceKeepsTheOtherFollowed)
{
    ModelFixture f({"a", "b", "a"}, {"size"});
    f.list.removeAt(0);
    ModelRecorder recorder(*f.model);
    f["a"]->setSize(2);
    EXPECT_EQ(recorder.events, QStringList{"dataChanged 1 1 []"});
}

// Checks both halves of a replace: "b" still exists in the pool but must be silent, while "d" must
// now report from row 1.
TEST(NotifyListModel, ReplacedItemIsNoLongerFollowedAndNewOneIs)
{
    ModelFixture f(abc, {"size"});
    f.list.replace(1, f["d"]);
    ModelRecorder recorder(*f.model);
    f["b"]->setSize(2);
    EXPECT_TRUE(recorder.events.isEmpty());
    f["d"]->setSize(2);
    EXPECT_EQ(recorder.events, QStringList{"dataChanged 1 1 []"});
}

// The items survive in the fixture after clear(), so their signals really are emitted; both
// generic signals are tried, and neither may reach the model.
TEST(NotifyListModel, ClearedItemsAreNoLongerFollowed)
{
    NotifyingFixture f;
    f.list.clear();
    ModelRecorder recorder(*f.model);
    f.items[0]->setSize(3);
    f.items[0]->requestUpdate();
    EXPECT_TRUE(recorder.events.isEmpty());
}

// "b" enters through a list change and not through the constructor, so this covers the second way
// an item comes to be followed.
TEST(NotifyListModel, ItemsAddedLaterAreFollowed)
{
    ModelFixture f({"a"}, {"size"});
    f.list.append(f["b"]);
    ModelRecorder recorder(*f.model);
    f["b"]->setSize(4);
    EXPECT_EQ(recorder.events, QStringList{"dataChanged 1 1 []"});
}

// The list is held by a unique_ptr so that it can die while the model lives. The model must then
// act as empty, with zero rows and invalid data, and ignore an item that the test itself still
// owns.
TEST(NotifyListModel, DestroyingTheListResetsTheModel)
{
    auto item = QSharedPointer<NotifyingItem>::create("a");
    auto list = std::make_unique<NotifyList>();
    list->append(item);
    NotifyListModel model(list.get(), {"size"});
    ModelRecorder recorder(model);

    list.reset();

    EXPECT_EQ(recorder.events, (QStringList{"aboutToReset", "reset"}));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0), 257).isValid());
    // Drops the two reset events so that the last check sees only what the item signals cause.
    recorder.events.clear();
    item->requestUpdate();
    item->setSize(3);
    EXPECT_TRUE(recorder.events.isEmpty());
}

// The opposite order of destruction: with the model gone, item signals and list changes must still
// work. Removing "a" and appending "d" leaves b, c, d.
TEST(NotifyListModel, DestroyingTheModelLeavesTheListUsable)
{
    ModelFixture f(abc, {"size"});
    f.model.reset();
    f["a"]->setSize(4);
    f.list.removeAt(0);
    f.list.append(f["d"]);
    EXPECT_EQ(namesOf(f.list), (QStringList{"b", "c", "d"}));
}

// A view that learns the rows only from the model's notifications.
struct MirrorView {
    explicit MirrorView(QAbstractItemModel& model) : model(model)
    {
        // The only full read apart from a reset; from here on the copy stays right only if the
        // notifications are complete and correct.
        rows = rowNames(model);
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex&, int first, int last) {
                             // Runs upwards so that each insert position already exists: for rows
                             // 3 to 4, row 3 goes in first and makes room for row 4.
                             for (int row = first; row <= last; ++row)
                                 rows.insert(row, read(row));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex&, int first, int last) {
                             // Runs downwards, because removing a lower row first would shift the
                             // rest and the later indexes would hit the wrong names.
                             for (int row = last; row >= first; --row)
                                 rows.removeAt(row);
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context,
                         [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                             const QStringList moved = rows.mid(first, last - first + 1);
                             for (int row = last; row >= first; --row)
                                 rows.removeAt(row);
                             // The destination counts rows before the move, but the block has
                             // already been taken out here. Moving row 0 to destination 3 gives 3
                             // - 1 = 2; moving row 2 to destination 0 needs no correction.
                             const int at = destination > first ? destination - moved.size() : destination;
                             for (int k = 0; k < moved.size(); ++k)
                                 rows.insert(at + k, moved.at(k));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context, [this] { rows = rowNames(this->model); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             // Both ends are included, so a single-row refresh with equal ends
                             // still reads one row.
                             for (int row = from.row(); row <= to.row(); ++row)
                                 rows[row] = read(row);
                         });
    }

    QString read(int row) const
    {
        auto* object = model.data(model.index(row, 0), NotifyListModel::ObjectRole).value<QObject*>();
        return object ? object->objectName() : QStringLiteral("<null>");
    }

    // Held by reference, so the model must outlive the view's use of it.
    QAbstractItemModel& model;
    QObject context;
    QStringList rows;
};

// The model reports the root as enabled, which QAbstractItemModelTester does
// not accept for a root index; every other answer is the model's own.
class TesterCompatibleModel : public NotifyListModel {
public:
    using NotifyListModel::NotifyListModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? NotifyListModel::flags(index) : Qt::NoItemFlags;
    }
};

// Applies up to 500 random steps to the list and to a plain QList, and after each one compares the
// model and the mirror view with that QList. The item-model tester watches the same model for
// breaches of Qt's rules.
TEST(NotifyListModel, RandomOperationsKeepModelViewAndShadowListEqual)
{
    // The fixed seed gives the same engine output on each run, so a failing step can be repeated.
    // The distribution's mapping may still differ between standard libraries.
    std::mt19937 random(20261213u);
    // Both bounds are included, and low must not be greater than high, so no index may be picked
    // from an empty list.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    // Only twelve items for a list that may grow past twenty, so the same object often stands in
    // several rows.
    QList<QSharedPointer<QObject>> pool;
    for (int k = 0; k < 12; ++k)
        pool << namedItem(QString("item%1").arg(k));
    auto anyItem = [&] { return pool.at(pick(0, pool.size() - 1)); };

    NotifyList list;
    TesterCompatibleModel model(&list, {"objectName"});
    // Fatal mode aborts at the first broken rule, so the run stops at the step that caused it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    MirrorView view(model);
    QList<QSharedPointer<QObject>> shadow;

    const char* operations[] = {"append", "appendList", "prepend", "insert", "replace",
                                "remove", "move",       "swap",    "reset"};
    for (int step = 0; step < 500; ++step) {
        const int count = shadow.size();
        int operation = pick(0, 8);
        // Operations 4 to 8 work on existing items, and pick(0, count - 1) would get an upper
        // bound of -1 here, so an empty list is given one of the four growing operations.
        if (count == 0 && operation >= 4)
            operation = pick(0, 3);
        // Keep the list short enough that every operation stays likely.
        if (count > 20 && operation <= 3)
            operation = 5;
        // Keeps a reset in only one of four draws; at 1/9 for the draw this is 1/36 a step, which
        // leaves the list time to grow between resets.
        if (operation == 8 && pick(0, 3) != 0)
            operation = pick(4, 7);
        // Lives for one pass of the loop and adds the step, operation and old count to the failure
        // message of the checks below.
        SCOPED_TRACE(QString("step %1: %2 on %3 items").arg(step).arg(operations[operation]).arg(count).toStdString());

        switch (operation) {
        case 0: {
            auto item = anyItem();
            list.append(item);
            shadow.append(item);
            break;
        }
        case 1: {
            QList<QSharedPointer<QObject>> items;
            // The count of one to three is drawn once, at loop start. Growth stops above 20 items,
            // so the list reaches at most 20 + 3 = 23.
            for (int k = pick(1, 3); k > 0; --k)
                items << anyItem();
            // Passed as one call, so that insert notifications covering several rows are tried
            // too.
            list.append(items);
            shadow += items;
            break;
        }
        case 2: {
            auto item = anyItem();
            list.prepend(item);
            shadow.prepend(item);
            break;
        }
        case 3: {
            // The upper bound is count, not count - 1, because inserting behind the last item is
            // allowed.
            const int index = pick(0, count);
            auto item = anyItem();
            list.insert(index, item);
            shadow.insert(index, item);
            break;
        }
        case 4: {
            const int index = pick(0, count - 1);
            // May draw the object that is already at this index, so replacing an item by itself is
            // covered.
            auto item = anyItem();
            list.replace(index, item);
            shadow.replace(index, item);
            break;
        }
        case 5: {
            const int index = pick(0, count - 1);
            list.removeAt(index);
            shadow.removeAt(index);
            break;
        }
        case 6: {
            // The two may be equal; such a move must leave the order as it was.
            const int from = pick(0, count - 1);
            const int to = pick(0, count - 1);
            list.move(from, to);
            shadow.move(from, to);
            break;
        }
        case 7: {
            const int i = pick(0, count - 1);
            const int j = pick(0, count - 1);
            // Called even for equal indexes, where the list must do nothing; the shadow is then
            // left alone.
            list.swap(i, j);
            if (i != j)
                shadow.swapItemsAt(i, j);
            break;
        }
        case 8:
            list.clear();
            shadow.clear();
            break;
        }

        // ASSERT ends the test at the first difference, since later steps would only repeat the
        // error. The count comes first because it gives the simplest message.
        ASSERT_EQ(model.rowCount(), shadow.size());
        ASSERT_EQ(rowNames(model), namesOf(shadow));
        ASSERT_EQ(view.rows, namesOf(shadow));
    }
}

} // namespace

#include "NotifyListModel_test.moc"

/*
 * Tests NotifyList on its own: what each operation does to the items and which signals announce
 * it. Two tables carry most of the work. One expects exactly one signal before and one after a
 * change, both with the same record; the other expects silence where nothing changes. Both fill a
 * Fixture first and attach a ListRecorder afterwards, so the filling is not recorded. The single
 * tests at the end cover lookup, typed access, null items and how long the list keeps its items
 * alive.
 */
#include "ListRecorder.h"

#include "base/NotifyList.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

using Base::ListChangedSignalArgs;
using Base::NotifyList;
using test::ListRecorder;
using test::namedItem;
using test::namesOf;

namespace {

// Fills a list with items named by the given names; the pool keeps one item
// per name so cases can refer to the same object again.
struct Fixture {
    // All five items are created whatever the initial names are, so a case can bring in "d" or
    // "e". The list is filled before a recorder exists.
    explicit Fixture(const QStringList& initial)
    {
        for (const char* name : {"a", "b", "c", "d", "e"})
            pool.insert(name, namedItem(name));
        for (const QString& name : initial)
            list.append(pool.value(name));
    }
    // A name outside the pool gives a null pointer.
    QSharedPointer<QObject> operator[](const QString& name) const { return pool.value(name); }

    QHash<QString, QSharedPointer<QObject>> pool;
    NotifyList list;
};

// Expected record of one change. The table uses action 1 for adding, 2 for replace, 3 for removal,
// 4 for move, 5 for swap and 6 for clear; an index of -1 means that side does not apply.
struct ChangeCase {
    const char* name;
    QStringList initial;
    std::function<void(Fixture&)> operation;
    int action;
    int newIndex;
    int oldIndex;
    QStringList newItems;
    QStringList oldItems;
    QStringList final;
};

// Lets GoogleTest print the case name instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotifyListChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(NotifyListChange, EmitsBeforeAndAfterWithExactRecord)
{
    const ChangeCase& c = GetParam();
    Fixture f(c.initial);
    ListRecorder recorder(f.list);

    c.operation(f);

    // ASSERT and not EXPECT, because entries 0 and 1 are read by index below.
    ASSERT_EQ(recorder.entries.size(), 2u);
    // Both signals must carry the same full record, so a receiver of the first one already knows
    // what is about to happen.
    for (const auto& entry : recorder.entries) {
        SCOPED_TRACE(entry.after ? "listChanged" : "listAboutToBeChanged");
        EXPECT_EQ(entry.args.sender(), &f.list);
        EXPECT_EQ(entry.args.action(), c.action);
        EXPECT_EQ(entry.args.newIndex(), c.newIndex);
        EXPECT_EQ(entry.args.oldIndex(), c.oldIndex);
        EXPECT_EQ(namesOf(entry.args.newItems()), c.newItems);
        EXPECT_EQ(namesOf(entry.args.oldItems()), c.oldItems);
    }
    EXPECT_FALSE(recorder.entries[0].after);
    EXPECT_TRUE(recorder.entries[1].after);
    // The list must still hold the old items during the first signal and already hold the new ones
    // during the second.
    EXPECT_EQ(recorder.entries[0].contents, c.initial);
    EXPECT_EQ(recorder.entries[1].contents, c.final);
    EXPECT_EQ(namesOf(f.list), c.final);
}

const QStringList abc{"a", "b", "c"};

// Insert positions are clamped: 9 in a list of three becomes 3, and -4 becomes 0, and the record
// holds the clamped index. A swap is recorded from its first argument: swap(2, 1) on a, b, c has
// old index 2, new index 1, new item c and old item b. A move lists the same item as both old and
// new.
INSTANTIATE_TEST_SUITE_P(
    NotifyList, NotifyListChange,
    ::testing::Values(
        ChangeCase{"appendItem", abc, [](Fixture& f) { f.list.append(f["d"]); }, 1, 3, -1, {"d"}, {},
                   {"a", "b", "c", "d"}},
        ChangeCase{"appendList", abc, [](Fixture& f) { f.list.append({f["d"], f["e"]}); }, 1, 3, -1, {"d", "e"},
                   {}, {"a", "b", "c", "d", "e"}},
        ChangeCase{"appendToEmpty", {}, [](Fixture& f) { f.list.append(f["a"]); }, 1, 0, -1, {"a"}, {}, {"a"}},
        ChangeCase{"prependItem", abc, [](Fixture& f) { f.list.prepend(f["d"]); }, 1, 0, -1, {"d"}, {},
                   {"d", "a", "b", "c"}},
        ChangeCase{"prependListKeepsOrder", {"c"}, [](Fixture& f) { f.list.prepend({f["a"], f["b"]}); }, 1, 0, -1,
                   {"a", "b"}, {}, abc},
        ChangeCase{"insertMiddle", abc, [](Fixture& f) { f.list.insert(1, f["d"]); }, 1, 1, -1, {"d"}, {},
                   {"a", "d", "b", "c"}},
        ChangeCase{"insertAtCount", abc, [](Fixture& f) { f.list.insert(3, f["d"]); }, 1, 3, -1, {"d"}, {},
                   {"a", "b", "c", "d"}},
        ChangeCase{"insertBeyondEndLandsAtEnd", abc, [](Fixture& f) { f.list.insert(9, f["d"]); }, 1, 3, -1, {"d"},
                   {}, {"a", "b", "c", "d"}},
        ChangeCase{"insertNegativeLandsAtFront", abc, [](Fixture& f) { f.list.insert(-4, f["d"]); }, 1, 0, -1,
                   {"d"}, {}, {"d", "a", "b", "c"}},
        ChangeCase{"replace", abc, [](Fixture& f) { f.list.replace(1, f["d"]); }, 2, 1, 1, {"d"}, {"b"},
                   {"a", "d", "c"}},
        ChangeCase{"removeAt", abc, [](Fixture& f) { f.list.removeAt(1); }, 3, -1, 1, {}, {"b"}, {"a", "c"}},
        ChangeCase{"eraseFirst", abc, [](Fixture& f) { f.list.erase(f.list.begin()); }, 3, -1, 0, {}, {"a"},
                   {"b", "c"}},
        ChangeCase{"moveDown", abc, [](Fixture& f) { f.list.move(0, 2); }, 4, 2, 0, {"a"}, {"a"}, {"b", "c", "a"}},
        ChangeCase{"moveUp", abc, [](Fixture& f) { f.list.move(2, 0); }, 4, 0, 2, {"c"}, {"c"}, {"c", "a", "b"}},
        ChangeCase{"swap", abc, [](Fixture& f) { f.list.swap(0, 2); }, 5, 2, 0, {"a"}, {"c"}, {"c", "b", "a"}},
        ChangeCase{"swapBackwards", abc, [](Fixture& f) { f.list.swap(2, 1); }, 5, 1, 2, {"c"}, {"b"},
                   {"a", "c", "b"}},
        ChangeCase{"clear", {"a", "b"}, [](Fixture& f) { f.list.clear(); }, 6, -1, -1, {}, {"a", "b"}, {}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A call that must have no effect; the initial names also serve as the expected result.
struct NoChangeCase {
    const char* name;
    QStringList initial;
    std::function<void(Fixture&)> operation;
};

void PrintTo(const NoChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotifyListNoChange : public ::testing::TestWithParam<NoChangeCase> {};

// Both signals have to stay away, because an announcement without a change would make followers
// such as a model update for nothing.
TEST_P(NotifyListNoChange, EmitsNothingAndKeepsItems)
{
    const NoChangeCase& c = GetParam();
    Fixture f(c.initial);
    ListRecorder recorder(f.list);

    c.operation(f);

    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(namesOf(f.list), c.initial);
}

// Unlike insert, the other operations do not clamp: with three items, index 3 or -1 turns the call
// into nothing. Empty input, equal indexes and erasing end() are silent as well.
INSTANTIATE_TEST_SUITE_P(
    NotifyList, NotifyListNoChange,
    ::testing::Values(NoChangeCase{"appendEmptyList", abc, [](Fixture& f) { f.list.append(NotifyList::Items{}); }},
                      NoChangeCase{"prependEmptyList", abc,
                                   [](Fixture& f) { f.list.prepend(NotifyList::Items{}); }},
                      NoChangeCase{"clearEmpty", {}, [](Fixture& f) { f.list.clear(); }},
                      NoChangeCase{"moveOntoItself", abc, [](Fixture& f) { f.list.move(1, 1); }},
                      NoChangeCase{"moveBeyondEnd", abc, [](Fixture& f) { f.list.move(0, 3); }},
                      NoChangeCase{"moveFromNegative", abc, [](Fixture& f) { f.list.move(-1, 1); }},
                      NoChangeCase{"swapWithItself", abc, [](Fixture& f) { f.list.swap(1, 1); }},
                      NoChangeCase{"swapBeyondEnd", abc, [](Fixture& f) { f.list.swap(0, 3); }},
                      NoChangeCase{"removeAtMinusOne", abc, [](Fixture& f) { f.list.removeAt(-1); }},
                      NoChangeCase{"removeAtCount", abc, [](Fixture& f) { f.list.removeAt(3); }},
                      NoChangeCase{"replaceBeyondEnd", abc, [](Fixture& f) { f.list.replace(3, f["d"]); }},
                      NoChangeCase{"eraseEnd", abc, [](Fixture& f) { f.list.erase(f.list.end()); }}),
    [](const ::testing::TestParamInfo<NoChangeCase>& info) { return std::string(info.param.name); });

// Erasing b from a, b, c returns the position of c; erasing c in turn leaves nothing behind it, so
// end() comes back. The usual erase loop relies on both.
TEST(NotifyList, EraseReturnsPositionOfFollowingItem)
{
    Fixture f(abc);
    auto next = f.list.erase(f.list.begin() + 1);
    // Must hold before the next line dereferences the iterator.
    ASSERT_NE(next, f.list.end());
    EXPECT_EQ((*next)->objectName(), "c");
    const auto last = f.list.erase(f.list.begin() + 1);
    EXPECT_EQ(last, f.list.end());
    EXPECT_EQ(namesOf(f.list), QStringList{"a"});
}

// With three items, -1 and 3 lie just outside the range on either side, and both give a null
// pointer instead of failing.
TEST(NotifyList, AtOutOfRangeIsNull)
{
    Fixture f(abc);
    EXPECT_TRUE(f.list.at(-1).isNull());
    EXPECT_TRUE(f.list.at(f.list.count()).isNull());
    EXPECT_EQ(f.list.at(2), f["c"]);
}

// Q_OBJECT gives the type its own meta object, by which Qt's casts tell it from a plain QObject.
class Special : public QObject {
    Q_OBJECT
};

TEST(NotifyList, TypedAtCastsOrGivesNull)
{
    NotifyList list;
    auto special = QSharedPointer<Special>::create();
    list.append(special);
    list.append(namedItem("plain"));

    QPointer<Special> watched = special.data();
    // Gives up the test's own share, so that only the list and the typed pointer can keep the
    // object alive.
    special.reset();
    QSharedPointer<Special> typed = list.at<Special>(0);
    ASSERT_FALSE(typed.isNull());
    EXPECT_EQ(typed.data(), watched.data());
    list.clear();
    EXPECT_FALSE(watched.isNull()) << "the typed pointer shares ownership with the list";
    // The list is empty by now, so this is the out-of-range case; the wrong-type case follows with
    // a new plain item at index 0.
    EXPECT_TRUE(list.at<Special>(1).isNull());

    list.append(namedItem("plain"));
    EXPECT_TRUE(list.at<Special>(0).isNull());
}

// The start index is included: from 0 the first "a" is found at 0, from 1 the next one at 2.
// Starting at count() finds nothing and gives -1, and raw and shared pointers give the same
// answer.
TEST(NotifyList, IndexOfFindsFirstAtOrAfterFrom)
{
    Fixture f({"a", "b", "a"});
    EXPECT_EQ(f.list.indexOf(f["a"].data(), 0), 0);
    EXPECT_EQ(f.list.indexOf(f["a"].data(), 1), 2);
    EXPECT_EQ(f.list.indexOf(f["a"], 1), 2);
    EXPECT_EQ(f.list.indexOf(f["d"].data(), 0), -1);
    EXPECT_EQ(f.list.indexOf(f["a"].data(), f.list.count()), -1);
}

// indexOf gives 0 for the doubled "a", so one entry goes and b, a remains; removal works by
// position and not by object.
TEST(NotifyList, RemovingOneOccurrenceKeepsTheOther)
{
    Fixture f({"a", "b", "a"});
    f.list.removeAt(f.list.indexOf(f["a"].data(), 0));
    EXPECT_EQ(namesOf(f.list), (QStringList{"b", "a"}));
}

// A null item takes up a place and counts as one, so a null from at() does not prove that the
// index was out of range.
TEST(NotifyList, StoresNullItems)
{
    NotifyList list;
    list.append(QSharedPointer<QObject>());
    EXPECT_EQ(list.count(), 1);
    EXPECT_TRUE(list.at(0).isNull());
    // The cast gives the null a pointer type, so that the raw-pointer form of indexOf is called.
    EXPECT_EQ(list.indexOf(static_cast<QObject*>(nullptr)), 0);
}

TEST(NotifyList, RemovedItemStaysAliveUntilListChangedReturned)
{
    NotifyList list;
    QPointer<QObject> watched;
    {
        // The inner scope drops the local pointer, which leaves the list as the only owner before
        // the removal.
        auto item = namedItem("only");
        watched = item.data();
        list.append(item);
    }
    bool aliveInReceiver = false;
    QObject context;
    // The receiver runs inside the emit, as both objects live in the same thread, so it sees
    // whether the item exists before removeAt() returns.
    QObject::connect(&list, &NotifyList::listChanged, &context,
                     [&](const ListChangedSignalArgs&) { aliveInReceiver = !watched.isNull(); });

    list.removeAt(0);

    EXPECT_TRUE(aliveInReceiver);
    // The item must not be held any longer than the signal; a reference kept inside the list would
    // show up here.
    EXPECT_TRUE(watched.isNull());
}

// Three items still give two entries, one before and one after, where single removals would give
// six.
TEST(NotifyList, ClearIsOneResetNotARunOfRemovals)
{
    Fixture f(abc);
    ListRecorder recorder(f.list);
    f.list.clear();
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[0].args.action(), ListChangedSignalArgs::Reset);
    EXPECT_TRUE(f.list.isEmpty());
}

// The receivers and the counter live outside the inner scope, so they are still connected while
// the list is destroyed and would count any signal it sent.
TEST(NotifyList, DestroyingTheListEmitsNoListSignalAndReleasesItems)
{
    QPointer<QObject> watched;
    int emitted = 0;
    QObject context;
    {
        NotifyList list;
        auto item = namedItem("a");
        watched = item.data();
        list.append(item);
        // Leaves the list as the only owner, so the item can only survive the scope if the list
        // fails to release it.
        item.reset();
        QObject::connect(&list, &NotifyList::listAboutToBeChanged, &context, [&] { ++emitted; });
        QObject::connect(&list, &NotifyList::listChanged, &context, [&] { ++emitted; });
    }
    EXPECT_EQ(emitted, 0);
    EXPECT_TRUE(watched.isNull());
}

} // namespace

#include "NotifyList_test.moc"

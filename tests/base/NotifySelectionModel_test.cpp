/*
 * Exercises a selection model over a one-column string list, through both its meta-object and its
 * behaviour. The fixture builds the list and the selection together, and the tests compare sorted
 * row numbers after range selection from the current row, select-all and unselect-all. Range tests
 * must set the current index first, because it is the fixed end of the range.
 */
#include "base/NotifySelectionModel.h"

#include <QMetaEnum>
#include <QStringListModel>

#include <gtest/gtest.h>

using Base::NotifySelectionModel;

namespace {

// Keep model declared before selection: members are built in declaration order, and selection is
// given the model's address. Destruction runs in reverse, so the selection goes before the model
// it watches.
struct Fixture {
    explicit Fixture(int rows)
    {
        QStringList names;
        for (int row = 0; row < rows; ++row)
            names << QString::number(row);
        model.setStringList(names);
    }
    // Sorting makes the result independent of the order in which the ranges were selected, so
    // tests can compare it with a plain list.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : selection.selectedIndexes())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    QStringListModel model;
    NotifySelectionModel selection{&model};
};

TEST(NotifySelectionModel, FlagsMatchQtSelectionFlags)
{
    // keyToValue returns -1 for an unknown key, so the 0 for NoUpdate is a real match.
    // ClearAndSelect is 3 because it joins Clear (1) and Select (2).
    const QMetaEnum flags = QMetaEnum::fromType<NotifySelectionModel::NotifySelectionFlags>();
    EXPECT_EQ(flags.keyToValue("NoUpdate"), 0);
    EXPECT_EQ(flags.keyToValue("Select"), 2);
    EXPECT_EQ(flags.keyToValue("Toggle"), 8);
    EXPECT_EQ(flags.keyToValue("ClearAndSelect"), 3);
}

TEST(NotifySelectionModel, CommandsAreInvokable)
{
    const QMetaObject* meta = &NotifySelectionModel::staticMetaObject;
    // The signature must be in Qt's normalized form, without spaces or const references; otherwise
    // indexOfMethod returns -1 even when the method exists.
    EXPECT_GE(meta->indexOfMethod("selectFromCurrent(QModelIndex,QItemSelectionModel::SelectionFlags)"), 0);
    EXPECT_GE(meta->indexOfMethod("selectAll()"), 0);
    EXPECT_GE(meta->indexOfMethod("unselectAll()"), 0);
}

TEST(NotifySelectionModel, SelectFromCurrentWithoutCurrentChangesNothing)
{
    Fixture f(6);
    f.selection.selectFromCurrent(f.model.index(5, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(f.selection.hasSelection());
}

TEST(NotifySelectionModel, SelectFromCurrentClearAndSelectLeavesOnlyTheRange)
{
    Fixture f(8);
    // Row 7 lies outside the later range 2 to 5, so its absence from the result proves the old
    // selection was cleared.
    f.selection.select(f.model.index(7, 0), QItemSelectionModel::Select);
    // NoUpdate moves the current index without selecting it, so row 2 in the result can come only
    // from selectFromCurrent.
    f.selection.setCurrentIndex(f.model.index(2, 0), QItemSelectionModel::NoUpdate);
    f.selection.selectFromCurrent(f.model.index(5, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(f.selectedRows(), (QList<int>{2, 3, 4, 5}));
    EXPECT_EQ(f.selection.currentIndex().row(), 2);
}

TEST(NotifySelectionModel, SelectFromCurrentSelectAddsTheRange)
{
    Fixture f(8);
    f.selection.select(f.model.index(7, 0), QItemSelectionModel::Select);
    f.selection.setCurrentIndex(f.model.index(2, 0), QItemSelectionModel::NoUpdate);
    f.selection.selectFromCurrent(f.model.index(5, 0), QItemSelectionModel::Select);
    EXPECT_EQ(f.selectedRows(), (QList<int>{2, 3, 4, 5, 7}));
}

TEST(NotifySelectionModel, SelectFromCurrentUpwards)
{
    Fixture f(8);
    f.selection.setCurrentIndex(f.model.index(5, 0), QItemSelectionModel::NoUpdate);
    // The target row is above the current one, so the range's ends must be put in order: from 5 to
    // 3 still gives rows 3, 4 and 5.
    f.selection.selectFromCurrent(f.model.index(3, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(f.selectedRows(), (QList<int>{3, 4, 5}));
}

TEST(NotifySelectionModel, SelectAllSelectsEveryRowAndKeepsCurrent)
{
    Fixture f(3);
    f.selection.setCurrentIndex(f.model.index(1, 0), QItemSelectionModel::NoUpdate);
    int changes = 0;
    QObject::connect(&f.selection, &QItemSelectionModel::selectionChanged, [&] { ++changes; });
    f.selection.selectAll();
    EXPECT_EQ(f.selectedRows(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(f.selection.currentIndex().row(), 1);
    // One signal for three rows shows that the selection is applied in one step, not row by row.
    EXPECT_EQ(changes, 1);
}

TEST(NotifySelectionModel, SelectAllAndUnselectAllOnEmptyModelDoNothing)
{
    Fixture f(0);
    int changes = 0;
    QObject::connect(&f.selection, &QItemSelectionModel::selectionChanged, [&] { ++changes; });
    f.selection.selectAll();
    f.selection.unselectAll();
    EXPECT_EQ(changes, 0);
}

TEST(NotifySelectionModel, UnselectAllAfterSelectAllLeavesNothingSelected)
{
    Fixture f(4);
    f.selection.selectAll();
    f.selection.unselectAll();
    EXPECT_FALSE(f.selection.hasSelection());
}

} // namespace

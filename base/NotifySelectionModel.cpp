/*
 * Carries out range and select-all commands on one model by building an item selection and handing
 * it to QItemSelectionModel::select().
 */
#include "base/NotifySelectionModel.h"

#include "base/MetaTypes.h"

#include <QItemSelection>

namespace Base {

namespace {
const int metaTypesInstalled = addMetaTypesPreRoutine(0);
}

NotifySelectionModel::NotifySelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{
}

void NotifySelectionModel::selectFromCurrent(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // QItemSelection sorts its corners, so index may lie above or below the current one, which
    // stays put as the anchor for the next range.
    select(QItemSelection(current, index), command);
}

void NotifySelectionModel::selectAll()
{
    selectAllRows(QItemSelectionModel::Select);
}

void NotifySelectionModel::unselectAll()
{
    selectAllRows(QItemSelectionModel::Deselect);
}

void NotifySelectionModel::selectAllRows(QItemSelectionModel::SelectionFlags command)
{
    const QAbstractItemModel* itemModel = model();
    if (!itemModel)
        return;
    const QModelIndex root;
    const int rows = itemModel->rowCount(root);
    if (rows <= 0)
        return;
    // Both ends are included: a model of 5 rows selects 0 to 4.
    select(QItemSelection(itemModel->index(0, 0, root), itemModel->index(rows - 1, 0, root)), command);
}

} // namespace Base

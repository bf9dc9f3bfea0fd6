/*
 * Turns the before-and-after change signals of a Base::NotifyList into the begin and end calls
 * QAbstractItemModel requires, so views follow the list row by row. Nothing is copied: counts,
 * items and values are read from the list on request. When property names are given, item signals
 * are followed too and come back as dataChanged for the row where the sender stands. Those item
 * connections are adjusted after a list change, when the list can tell whether an item is still in
 * it.
 */
#include "base/NotifyListModel.h"

#include "base/MetaTypes.h"
#include "base/NotifyObject.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace Base {

namespace {
const int metaTypesInstalled = addMetaTypesPreRoutine(0);

// Qt counts a downward move's destination in the numbering before the move.
int moveDestination(int from, int to)
{
    // A row moved from 1 to 3 is announced with destination 4, the row it will stand before; a
    // move up from 3 to 1 keeps 1.
    return from < to ? to + 1 : to;
}
} // namespace

NotifyListModel::NotifyListModel(NotifyList* list, const QStringList& propertyNames, QObject* parent)
    : QAbstractListModel(parent), m_list(list), m_propertyNames(propertyNames)
{
    if (!m_list)
        return;
    for (int row = m_list->count() - 1; row >= 0; --row)
        connectItem(m_list->at(row).data());
    connect(m_list, &NotifyList::listAboutToBeChanged, this, &NotifyListModel::onListAboutToBeChanged);
    connect(m_list, &NotifyList::listChanged, this, &NotifyListModel::onListChanged);
    // Views are told when the list goes away instead of finding it empty on
    // their next question.
    connect(m_list, &QObject::destroyed, this, &NotifyListModel::onListDestroyed);
}

// Undoes the constructor's connections. With the list already gone there are no items to walk, and
// QObject's destructor drops whatever connections remain.
NotifyListModel::~NotifyListModel()
{
    if (!m_list)
        return;
    for (int row = m_list->count() - 1; row >= 0; --row)
        disconnectItem(m_list->at(row).data());
    disconnect(m_list, nullptr, this, nullptr);
}

int NotifyListModel::rowCount(const QModelIndex& parent) const
{
    // A list row has no children: views and proxies ask for them.
    if (parent.isValid() || !m_list)
        return 0;
    return m_list->count();
}

QVariant NotifyListModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before a removal can point past the end, hence the check against the
    // current count.
    if (!index.isValid() || !m_list || index.row() >= m_list->count())
        return {};
    QObject* item = m_list->at(index.row()).data();
    if (role == ObjectRole)
        return QVariant::fromValue(item);
    // Reverses the numbering in roleNames(): ObjectRole is 257, so with the names {"title",
    // "size"} role 259 gives k = 1, "size". Standard roles such as Qt::DisplayRole come out
    // negative and get an empty value.
    const int k = role - (ObjectRole + 1);
    if (k < 0 || k >= m_propertyNames.size() || !item)
        return {};
    return item->property(m_propertyNames.at(k).toLatin1().constData());
}

Qt::ItemFlags NotifyListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QHash<int, QByteArray> NotifyListModel::roleNames() const
{
    QHash<int, QByteArray> names{{ObjectRole, QByteArrayLiteral("object")}};
    for (int k = 0; k < m_propertyNames.size(); ++k)
        names.insert(ObjectRole + 1 + k, m_propertyNames.at(k).toLatin1());
    return names;
}

// Runs before the list changes, because the begin calls take row numbers as they stand before the
// change. Replace and Swap leave the number of rows alone, so they need no begin call and are
// handled wholly in onListChanged.
void NotifyListModel::onListAboutToBeChanged(Base::ListChangedSignalArgs args)
{
    const QModelIndex root;
    switch (args.action()) {
    case ListChangedSignalArgs::Add:
        beginInsertRows(root, args.newIndex(), args.newIndex() + args.newItems().size() - 1);
        break;
    case ListChangedSignalArgs::Remove:
        beginRemoveRows(root, args.oldIndex(), args.oldIndex() + args.oldItems().size() - 1);
        break;
    case ListChangedSignalArgs::Move:
        beginMoveRows(root, args.oldIndex(), args.oldIndex() + args.oldItems().size() - 1, root,
                      moveDestination(args.oldIndex(), args.newIndex()));
        break;
    case ListChangedSignalArgs::Reset:
        beginResetModel();
        break;
    default:
        break;
    }
}

// Each end call must pair with the begin call made for the same action, so the two switches have
// to be changed together.
void NotifyListModel::onListChanged(Base::ListChangedSignalArgs args)
{
    switch (args.action()) {
    case ListChangedSignalArgs::Add:
        endInsertRows();
        connectItems(args.newItems());
        break;
    case ListChangedSignalArgs::Replace:
        // The empty role list tells views that every role may have changed, as the rows now show
        // other objects.
        emit dataChanged(index(args.newIndex()), index(args.newIndex() + args.newItems().size() - 1), {});
        disconnectRemovedItems(args.oldItems());
        connectItems(args.newItems());
        break;
    case ListChangedSignalArgs::Remove:
        endRemoveRows();
        disconnectRemovedItems(args.oldItems());
        break;
    case ListChangedSignalArgs::Move:
        endMoveRows();
        break;
    case ListChangedSignalArgs::Swap:
        emitRowChanged(args.oldIndex());
        emitRowChanged(args.newIndex());
        break;
    case ListChangedSignalArgs::Reset:
        endResetModel();
        disconnectRemovedItems(args.oldItems());
        connectItems(args.newItems());
        break;
    default:
        break;
    }
}

void NotifyListModel::notifyObjectPropertyChanged(Base::PropertyChangedSignalArgs args)
{
    if (!m_list || !m_propertyNames.contains(args.propertyName(), Qt::CaseSensitive))
        return;
    const int row = m_list->indexOf(args.sender());
    if (row < 0)
        return;
    // Looks the role up by name, in the same Latin-1 form roleNames() stores, so that views need
    // to refresh just this one role.
    const int role = roleNames().key(args.propertyName().toLatin1(), -1);
    if (role < 0)
        return;
    emitRowChanged(row, {role});
}

void NotifyListModel::notifyObjectUpdateRequested()
{
    if (!m_list)
        return;
    const int row = m_list->indexOf(sender());
    if (row >= 0)
        emitRowChanged(row);
}

// One slot serves the notify signals of all shown properties and is not told which one fired, so
// the whole row is reported.
void NotifyListModel::metaObjectPropertyChanged()
{
    if (!m_list)
        return;
    const int row = m_list->indexOf(sender());
    if (row >= 0)
        emitRowChanged(row);
}

void NotifyListModel::emitRowChanged(int row, const QVector<int>& roles)
{
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, roles);
}

// Finds the slot by its name as text: renaming the slot without changing this string would give an
// invalid method, and nothing would be connected.
QMetaMethod NotifyListModel::propertyChangedSlot() const
{
    return metaObject()->method(metaObject()->indexOfSlot("metaObjectPropertyChanged()"));
}

// The notify signals of the item's properties that the model shows.
QVector<QMetaMethod> NotifyListModel::notifySignalsOf(const QObject* item) const
{
    QVector<QMetaMethod> signals_;
    const QMetaObject* itemMeta = item->metaObject();
    for (const QString& name : qAsConst(m_propertyNames)) {
        const int propertyIndex = itemMeta->indexOfProperty(name.toLatin1().constData());
        if (propertyIndex < 0)
            continue;
        const QMetaProperty property = itemMeta->property(propertyIndex);
        if (property.hasNotifySignal())
            signals_.push_back(property.notifySignal());
    }
    return signals_;
}

// Item signals are followed only for models with property names: through the
// generic signals of a Base::NotifyObject, otherwise through the named
// properties' notify signals. An item in the list twice is followed once.
void NotifyListModel::connectItem(QObject* item)
{
    if (!item || m_propertyNames.isEmpty())
        return;
    if (auto* notifying = qobject_cast<NotifyObject*>(item)) {
        connect(notifying, &NotifyObject::propertyChanged, this, &NotifyListModel::notifyObjectPropertyChanged,
                Qt::UniqueConnection);
        connect(notifying, &NotifyObject::updateRequested, this, &NotifyListModel::notifyObjectUpdateRequested,
                Qt::UniqueConnection);
        return;
    }
    const QMetaMethod slot = propertyChangedSlot();
    // Two properties may share one notify signal; the unique connection then makes one change give
    // one dataChanged.
    for (const QMetaMethod& signal : notifySignalsOf(item))
        connect(item, signal, this, slot, Qt::UniqueConnection);
}

void NotifyListModel::disconnectItem(QObject* item)
{
    if (!item || m_propertyNames.isEmpty())
        return;
    if (auto* notifying = qobject_cast<NotifyObject*>(item)) {
        disconnect(notifying, &NotifyObject::propertyChanged, this, &NotifyListModel::notifyObjectPropertyChanged);
        disconnect(notifying, &NotifyObject::updateRequested, this, &NotifyListModel::notifyObjectUpdateRequested);
        return;
    }
    const QMetaMethod slot = propertyChangedSlot();
    for (const QMetaMethod& signal : notifySignalsOf(item))
        disconnect(item, signal, this, slot);
}

// An item that still stands elsewhere in the list stays followed.
void NotifyListModel::disconnectRemovedItems(const ListChangedSignalArgs::Items& items)
{
    // This has to run after the list has changed; asked earlier, indexOf() would still find the
    // removed items and leave them connected.
    for (const auto& item : items) {
        if (!m_list || m_list->indexOf(item) < 0)
            disconnectItem(item.data());
    }
}

void NotifyListModel::connectItems(const ListChangedSignalArgs::Items& items)
{
    for (const auto& item : items)
        connectItem(item.data());
}

// A QPointer is cleared before destroyed() is emitted, so m_list is null by now and the reset
// makes views ask again and get zero rows.
void NotifyListModel::onListDestroyed()
{
    beginResetModel();
    endResetModel();
}

} // namespace Base

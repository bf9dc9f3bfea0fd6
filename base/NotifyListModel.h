/*
 * Declares a list model that borrows a NotifyList and holds no rows of its own. The protected
 * slots receive the signals of the list and its items, and the private helpers keep the item
 * connections matched to the list's content.
 */
#pragma once

#include "base/ListChangedSignalArgs.h"
#include "base/NotifyList.h"
#include "base/PropertyChangedSignalArgs.h"

#include <QAbstractListModel>
#include <QMetaMethod>
#include <QVector>
#include <QPointer>
#include <QStringList>

namespace Base {

// Shows a Base::NotifyList to QML: one row per item, the item under the role
// "object" and the given item properties as further roles.
class NotifyListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        ObjectRole = Qt::UserRole + 1,
    };
    Q_ENUM(Role)

    explicit NotifyListModel(NotifyList* list, const QStringList& propertyNames = {}, QObject* parent = nullptr);
    ~NotifyListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

protected slots:
    void onListChanged(Base::ListChangedSignalArgs args);
    void onListAboutToBeChanged(Base::ListChangedSignalArgs args);
    void notifyObjectPropertyChanged(Base::PropertyChangedSignalArgs args);
    void notifyObjectUpdateRequested();
    // Receives the plain notify signals of items that are not a NotifyObject.
    virtual void metaObjectPropertyChanged();

private:
    void connectItem(QObject* item);
    void disconnectItem(QObject* item);
    QMetaMethod propertyChangedSlot() const;
    QVector<QMetaMethod> notifySignalsOf(const QObject* item) const;
    void disconnectRemovedItems(const ListChangedSignalArgs::Items& items);
    void connectItems(const ListChangedSignalArgs::Items& items);
    void emitRowChanged(int row, const QVector<int>& roles = {});
    void onListDestroyed();

    // Not owned; turns null when the list is destroyed, after which the model reports no rows.
    QPointer<NotifyList> m_list;
    // Position sets the role: the first name gets ObjectRole + 1, so the order must stay fixed
    // once views know the roles.
    QStringList m_propertyNames;
};

} // namespace Base

#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QVector>

// The main list as the views see it: one role 257 "object", the row's item.
// Holds its objects without owning them; QML appends stub items.
class ObjectListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit ObjectListModel(QObject* parent = nullptr)
        : QAbstractListModel(parent)
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : objects_.size();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != objectRole || !index.isValid() || index.row() >= objects_.size())
            return {};
        return QVariant::fromValue<QObject*>(objects_.at(index.row()).data());
    }

    QHash<int, QByteArray> roleNames() const override { return {{objectRole, "object"}}; }

    int count() const { return objects_.size(); }

    Q_INVOKABLE void prepend(QObject* object)
    {
        beginInsertRows({}, 0, 0);
        objects_.prepend(object);
        endInsertRows();
        emit countChanged();
    }

    // Takes the object's row out, as the list does with an item that leaves.
    Q_INVOKABLE void remove(QObject* object)
    {
        for (int row = 0; row < objects_.size(); ++row) {
            if (objects_.at(row).data() != object)
                continue;
            beginRemoveRows({}, row, row);
            objects_.removeAt(row);
            endRemoveRows();
            emit countChanged();
            return;
        }
    }

    Q_INVOKABLE void clear()
    {
        beginResetModel();
        objects_.clear();
        endResetModel();
        emit countChanged();
    }

signals:
    void countChanged();

private:
    static constexpr int objectRole = Qt::UserRole + 1;
    QVector<QPointer<QObject>> objects_;
};

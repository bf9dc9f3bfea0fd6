#pragma once

#include <QItemSelectionModel>
#include <QModelIndex>

namespace Base {

// A selection model that QML can drive: selection flags as an enumeration and
// range, select-all and unselect-all commands over column 0.
class NotifySelectionModel : public QItemSelectionModel {
    Q_OBJECT

public:
    enum NotifySelectionFlags {
        NoUpdate = QItemSelectionModel::NoUpdate,
        Select = QItemSelectionModel::Select,
        Toggle = QItemSelectionModel::Toggle,
        ClearAndSelect = QItemSelectionModel::ClearAndSelect,
    };
    Q_ENUM(NotifySelectionFlags)

    explicit NotifySelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    Q_INVOKABLE void selectFromCurrent(const QModelIndex& index, QItemSelectionModel::SelectionFlags command);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void unselectAll();

private:
    void selectAllRows(QItemSelectionModel::SelectionFlags command);
};

} // namespace Base

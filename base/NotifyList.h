#pragma once

#include "base/ListChangedSignalArgs.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

namespace Base {

// An ordered list of shared Qt objects that announces every change twice:
// listAboutToBeChanged before and listChanged after, each with the same record.
class NotifyList : public QObject {
    Q_OBJECT

public:
    using Item = QSharedPointer<QObject>;
    using Items = QList<Item>;
    using const_iterator = Items::const_iterator;

    explicit NotifyList(QObject* parent = nullptr);
    ~NotifyList() override;

    NotifyList(const NotifyList&) = delete;
    NotifyList& operator=(const NotifyList&) = delete;

    void append(const Items& items);
    void append(const Item& item);
    void prepend(const Items& items);
    void prepend(const Item& item);
    // An index outside 0 to count puts the item at the nearer end.
    void insert(int index, const Item& item);
    // Indexes outside 0 to count-1 leave the list unchanged and emit nothing.
    void replace(int index, const Item& item);
    void removeAt(int index);
    const_iterator erase(const_iterator position);
    void move(int from, int to);
    void swap(int i, int j);
    void clear();

    Item at(int index) const;
    template <class T>
    QSharedPointer<T> at(int index) const
    {
        return qSharedPointerObjectCast<T>(at(index));
    }
    int count() const;
    bool isEmpty() const;
    int indexOf(const QObject* object, int from = 0) const;
    int indexOf(const Item& item, int from = 0) const;

    const_iterator begin() const;
    const_iterator end() const;

signals:
    void listChanged(Base::ListChangedSignalArgs args);
    void listAboutToBeChanged(Base::ListChangedSignalArgs args);

private:
    bool isValidIndex(int index) const;
    template <class Change>
    void change(int action, int newIndex, const Items& newItems, int oldIndex, const Items& oldItems,
                Change&& apply);

    Items m_items;
};

} // namespace Base

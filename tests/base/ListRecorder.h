/*
 * Turns list contents into name strings and logs a list's change signals, so tests can compare
 * plain values. Each signal handler reads the list through namesOf at that moment. An entry
 * therefore holds the contents as they stood before or after the change, not the final state.
 */
#pragma once

#include "base/NotifyList.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace test {

// A QObject with a name, used as a list item.
inline QSharedPointer<QObject> namedItem(const QString& name)
{
    auto item = QSharedPointer<QObject>::create();
    item->setObjectName(name);
    return item;
}

// A null item becomes "<null>" instead of being dropped, so positions in the result match
// positions in the list.
inline QStringList namesOf(const QList<QSharedPointer<QObject>>& items)
{
    QStringList names;
    for (const auto& item : items)
        names << (item ? item->objectName() : QStringLiteral("<null>"));
    return names;
}

inline QStringList namesOf(const Base::NotifyList& list)
{
    QStringList names;
    for (const auto& item : list)
        names << (item ? item->objectName() : QStringLiteral("<null>"));
    return names;
}

// Records both list signals with what the list showed while each ran.
struct ListRecorder {
    struct Entry {
        bool after = false;
        Base::ListChangedSignalArgs args;
        QStringList contents;
    };

    explicit ListRecorder(Base::NotifyList& list)
    {
        QObject::connect(&list, &Base::NotifyList::listAboutToBeChanged, &context,
                         [this, &list](const Base::ListChangedSignalArgs& args) {
                             entries.push_back({false, args, namesOf(list)});
                         });
        QObject::connect(&list, &Base::NotifyList::listChanged, &context,
                         [this, &list](const Base::ListChangedSignalArgs& args) {
                             entries.push_back({true, args, namesOf(list)});
                         });
    }

    // Receiver of both connections: destroying the recorder destroys it and disconnects the
    // lambdas, which hold this.
    QObject context;
    std::vector<Entry> entries;
};

} // namespace test

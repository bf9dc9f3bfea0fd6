/*
 * Defines the record that describes one list change, with a new side and an old side, each an
 * index and its items. A side that does not apply keeps index -1 and no items.
 */
#pragma once

#include "base/SignalArgs.h"

#include <QList>
#include <QSharedPointer>

namespace Base {

// What one change of a Base::NotifyList does; sent before and after it.
class ListChangedSignalArgs : public SignalArgs {
public:
    // Numbering starts at 1, so the 0 of a default-made record matches no action.
    enum Action {
        Add = 1,
        Replace = 2,
        Remove = 3,
        Move = 4,
        Swap = 5,
        Reset = 6,
    };

    using Items = QList<QSharedPointer<QObject>>;

    ListChangedSignalArgs() = default;
    ListChangedSignalArgs(QObject* sender, int action, int newIndex, const Items& newItems, int oldIndex,
                          const Items& oldItems);

    int action() const;
    int newIndex() const;
    int oldIndex() const;
    Items newItems() const;
    Items oldItems() const;

private:
    int m_action = 0;
    int m_newIndex = -1;
    int m_oldIndex = -1;
    Items m_newItems;
    Items m_oldItems;
};

} // namespace Base

// Must stand outside the namespace, since it specializes a Qt template.
Q_DECLARE_METATYPE(Base::ListChangedSignalArgs)
Q_DECLARE_METATYPE(Base::ListChangedSignalArgs::Action)

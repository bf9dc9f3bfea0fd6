/*
 * Carries the details of one list change from sender to receivers as a plain value. The
 * constructor stores everything and the accessors hand out copies, so a receiver can keep the
 * items beyond the signal.
 */
#include "base/ListChangedSignalArgs.h"

#include "base/MetaTypes.h"

namespace Base {

namespace {
// Runs at static initialization; the flag it tests is constant-initialized, so the order of units
// does not matter.
const int metaTypesInstalled = addMetaTypesPreRoutine(0);
}

ListChangedSignalArgs::ListChangedSignalArgs(QObject* sender, int action, int newIndex, const Items& newItems,
                                             int oldIndex, const Items& oldItems)
    : SignalArgs(sender),
      m_action(action),
      m_newIndex(newIndex),
      m_oldIndex(oldIndex),
      m_newItems(newItems),
      m_oldItems(oldItems)
{
}

int ListChangedSignalArgs::action() const
{
    return m_action;
}

int ListChangedSignalArgs::newIndex() const
{
    return m_newIndex;
}

int ListChangedSignalArgs::oldIndex() const
{
    return m_oldIndex;
}

ListChangedSignalArgs::Items ListChangedSignalArgs::newItems() const
{
    return m_newItems;
}

ListChangedSignalArgs::Items ListChangedSignalArgs::oldItems() const
{
    return m_oldItems;
}

} // namespace Base

/*
 * Keeps the items and frames each modification with two signals. A modifying method first checks
 * or clamps its indexes, then passes change() the record's contents and a lambda that edits the
 * list. Calls that would change nothing return before any signal.
 */
#include "base/NotifyList.h"

#include "base/MetaTypes.h"

#include <algorithm>

namespace Base {

namespace {
const int metaTypesInstalled = addMetaTypesPreRoutine(0);
}

NotifyList::NotifyList(QObject* parent) : QObject(parent)
{
}

NotifyList::~NotifyList() = default;

// Both records hold the items, so anything removed lives until listChanged
// has returned.
template <class Change>
void NotifyList::change(int action, int newIndex, const Items& newItems, int oldIndex, const Items& oldItems,
                        Change&& apply)
{
    // Indexes and former items were worked out before this signal, so its receivers must not
    // modify the list: the edit that follows would use stale positions.
    emit listAboutToBeChanged(ListChangedSignalArgs(this, action, newIndex, newItems, oldIndex, oldItems));
    apply();
    emit listChanged(ListChangedSignalArgs(this, action, newIndex, newItems, oldIndex, oldItems));
}

bool NotifyList::isValidIndex(int index) const
{
    return index >= 0 && index < m_items.size();
}

void NotifyList::append(const Items& items)
{
    if (items.isEmpty())
        return;
    // The size is read before the edit runs, so it is the index the first new item will get.
    change(ListChangedSignalArgs::Add, m_items.size(), items, -1, {}, [&] { m_items.append(items); });
}

void NotifyList::append(const Item& item)
{
    append(Items{item});
}

void NotifyList::prepend(const Items& items)
{
    if (items.isEmpty())
        return;
    change(ListChangedSignalArgs::Add, 0, items, -1, {}, [&] { m_items = items + m_items; });
}

void NotifyList::prepend(const Item& item)
{
    prepend(Items{item});
}

void NotifyList::insert(int index, const Item& item)
{
    // With three items, -5 becomes 0 and 9 becomes 3, which appends. The record carries the
    // clamped position, not the one asked for.
    const int position = std::clamp(index, 0, int(m_items.size()));
    change(ListChangedSignalArgs::Add, position, {item}, -1, {}, [&] { m_items.insert(position, item); });
}

void NotifyList::replace(int index, const Item& item)
{
    if (!isValidIndex(index))
        return;
    // A copy, not a reference: the list's own slot is overwritten during the edit.
    const Item former = m_items.at(index);
    change(ListChangedSignalArgs::Replace, index, {item}, index, {former}, [&] { m_items.replace(index, item); });
}

void NotifyList::removeAt(int index)
{
    if (!isValidIndex(index))
        return;
    const Item former = m_items.at(index);
    change(ListChangedSignalArgs::Remove, -1, {}, index, {former}, [&] { m_items.removeAt(index); });
}

NotifyList::const_iterator NotifyList::erase(const_iterator position)
{
    if (position == end())
        return end();
    // The position is kept as an index because removal can invalidate iterators. Afterwards the
    // same index names the item that followed, or the end.
    const int index = int(position - begin());
    removeAt(index);
    return begin() + index;
}

void NotifyList::move(int from, int to)
{
    if (from == to || !isValidIndex(from) || !isValidIndex(to))
        return;
    const Item moved = m_items.at(from);
    // The target index counts after the item has been taken out: moving 0 to 2 in A, B, C gives B,
    // C, A.
    change(ListChangedSignalArgs::Move, to, {moved}, from, {moved}, [&] { m_items.move(from, to); });
}

void NotifyList::swap(int i, int j)
{
    if (i == j || !isValidIndex(i) || !isValidIndex(j))
        return;
    const Item first = m_items.at(i);
    const Item second = m_items.at(j);
    // The record tells where each item ends up: swapping 0 and 2 in A, B, C reports A as new at 2
    // and C as old at 0, the place it moves to.
    change(ListChangedSignalArgs::Swap, j, {first}, i, {second}, [&] { m_items.swapItemsAt(i, j); });
}

void NotifyList::clear()
{
    if (m_items.isEmpty())
        return;
    // The copy shares its storage with the list until clear(), so taking it costs little, and it
    // lets receivers see what was dropped.
    const Items former = m_items;
    change(ListChangedSignalArgs::Reset, -1, {}, -1, former, [&] { m_items.clear(); });
}

NotifyList::Item NotifyList::at(int index) const
{
    // An invalid index gives a null pointer, which looks the same as a stored null item.
    return isValidIndex(index) ? m_items.at(index) : Item();
}

int NotifyList::count() const
{
    return m_items.size();
}

bool NotifyList::isEmpty() const
{
    return m_items.isEmpty();
}

int NotifyList::indexOf(const QObject* object, int from) const
{
    // A negative start counts as 0, and one past the end finds nothing. Items are compared by
    // address, so a null object matches the first null item.
    for (int i = std::max(from, 0); i < m_items.size(); ++i) {
        if (m_items.at(i).data() == object)
            return i;
    }
    return -1;
}

int NotifyList::indexOf(const Item& item, int from) const
{
    return indexOf(item.data(), from);
}

NotifyList::const_iterator NotifyList::begin() const
{
    // Iterators hold only until the next change of the list.
    return m_items.cbegin();
}

NotifyList::const_iterator NotifyList::end() const
{
    return m_items.cend();
}

} // namespace Base

/*
 * Keeps a list of entries and an index into it, and derives the value from the two on each read.
 * Index writes are screened by fits() and end in storeIndex(), the one place that assigns the
 * index and announces it. Replacing the list can change the value with no index change, so
 * setList() compares the value before and after.
 */
#include "gui/ListModelWithIndex.h"

#include <utility>

namespace Gui {

ListModelWithIndex::ListModelWithIndex(QVariantList entries) : m_entries(std::move(entries))
{
}

ListModelWithIndex::ListModelWithIndex(const QStringList& entries)
{
    m_entries.reserve(entries.size());
    for (const QString& entry : entries)
        m_entries.append(entry);
}

int ListModelWithIndex::index() const
{
    return m_index;
}

void ListModelWithIndex::setIndex(int index)
{
    if (index == m_index || !fits(index))
        return;
    storeIndex(index);
}

QVariant ListModelWithIndex::value() const
{
    // The upper bound matters after setList(): a kept index can lie beyond a shorter new list.
    if (m_index < 0 || m_index >= m_entries.size())
        return {};
    return m_entries.at(m_index);
}

void ListModelWithIndex::setValue(const QVariant& value)
{
    // indexOf() gives -1 for an unknown value, which fits() accepts as "no selection".
    setIndex(m_entries.indexOf(value));
}

QStringList ListModelWithIndex::list() const
{
    QStringList texts;
    texts.reserve(m_entries.size());
    for (const QVariant& entry : m_entries)
        texts.append(entry.toString());
    return texts;
}

QVariantList ListModelWithIndex::variantList() const
{
    return m_entries;
}

void ListModelWithIndex::setList(const QVariantList& entries, int index)
{
    const QVariant oldValue = value();
    m_entries = entries;
    emit listChanged();
    emit variantListChanged();

    const int proposed = m_entries.isEmpty() ? -1 : index;
    if (proposed != m_index && fits(proposed))
        storeIndex(proposed);

    // Catches a new entry under an unchanged index: going from [a, b] to [a, c] at index 1 changes
    // the value only.
    if (oldValue != value())
        emit valueChanged();
}

ComboBoxItemData ListModelWithIndex::currentItemData() const
{
    const QVariant current = value();
    if (current.userType() == qMetaTypeId<ComboBoxItemData>())
        return current.value<ComboBoxItemData>();
    // convert() alters the variant in place, hence the copy.
    QVariant converted = current;
    if (converted.convert(qMetaTypeId<ComboBoxItemData>()))
        return converted.value<ComboBoxItemData>();
    return {};
}

bool ListModelWithIndex::fits(int index) const
{
    return index >= -1 && index < m_entries.size();
}

void ListModelWithIndex::storeIndex(int index)
{
    const int previous = m_index;
    m_index = index;
    // Both signals follow the assignment, so handlers already read the new index and value.
    emit indexChanged(previous);
    emit valueChanged();
}

} // namespace Gui

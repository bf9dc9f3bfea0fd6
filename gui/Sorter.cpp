/*
 * Orders two objects by calling the function given to the constructor, whatever the enabled flag
 * says; the flag is stored and announced through sorterChanged when it really changes.
 */
#include "gui/Sorter.h"

#include <utility>

namespace Gui {

Sorter::Sorter(const QString& name, Comparator comparator, std::optional<int> id, QObject* parent)
    : QObject(parent), m_name(name), m_comparator(std::move(comparator)), m_id(id)
{
    // Tests the member, since the parameter has been moved from by now. Calling an empty
    // std::function in compare would throw std::bad_function_call.
    Q_ASSERT(m_comparator);
}

QString Sorter::name() const
{
    return m_name;
}

std::optional<int> Sorter::id() const
{
    return m_id;
}

void Sorter::setDescription(const QString& title, const QString& text)
{
    m_description = SorterDescription{title, text};
}

SorterDescription Sorter::description() const
{
    return m_description.value_or(SorterDescription{});
}

bool Sorter::hasDescription() const
{
    return m_description.has_value();
}

bool Sorter::isEnabled() const
{
    return m_enabled;
}

void Sorter::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit sorterChanged();
}

bool Sorter::compare(QObject* left, QObject* right) const
{
    return m_comparator(left, right);
}

} // namespace Gui

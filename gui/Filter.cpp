/*
 * Keeps the name, optional state key and optional description that concrete filters share; they
 * supply the accepting themselves.
 */
#include "gui/Filter.h"

namespace Gui {

Filter::Filter(const QString& name, const QString& stateKey, QObject* parent) : QObject(parent), m_name(name)
{
    // An empty key stays nullopt, so stateKey() never yields an empty string.
    if (!stateKey.isEmpty())
        m_stateKey = stateKey;
}

QString Filter::name() const
{
    return m_name;
}

std::optional<QString> Filter::stateKey() const
{
    return m_stateKey;
}

void Filter::setDescription(const QString& title, const QString& text)
{
    m_description = FilterDescription{title, text};
}

FilterDescription Filter::description() const
{
    return m_description.value_or(FilterDescription{});
}

bool Filter::hasDescription() const
{
    return m_description.has_value();
}

} // namespace Gui

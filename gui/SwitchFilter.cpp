/*
 * Judges objects by a predicate and reports an on/off state that accepts does not consult, so a
 * disabled filter still gives the predicate's answer.
 */
#include "gui/SwitchFilter.h"

#include <utility>

namespace Gui {

SwitchFilter::SwitchFilter(const QString& name, Predicate predicate, const QString& stateKey, QObject* parent)
    : Filter(name, stateKey, parent), m_predicate(std::move(predicate))
{
    Q_ASSERT(m_predicate);
}

void SwitchFilter::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit filterChanged();
}

QString SwitchFilter::type() const
{
    return QStringLiteral("switchfilter");
}

bool SwitchFilter::isEnabled() const
{
    return m_enabled;
}

bool SwitchFilter::accepts(QObject* object) const
{
    return m_predicate(object);
}

void SwitchFilter::reset()
{
    // Goes through setEnabled so that filterChanged is emitted, though not when the switch was
    // already off.
    setEnabled(false);
}

Filter::State SwitchFilter::state() const
{
    // Without a key the state is empty; with key "a" and the switch on it holds "a" with "true".
    const std::optional<QString> key = stateKey();
    if (!key)
        return {};
    return {{key->toUtf8(), m_enabled ? QByteArrayLiteral("true") : QByteArrayLiteral("false")}};
}

} // namespace Gui

#include "base/Action.h"

#include <QPointer>

#include <utility>

namespace Base {

Action::Action(QObject* parent) : QObject(parent)
{
}

Action::Action(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
}

bool Action::enabled() const
{
    return m_enabled;
}

void Action::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
}

void Action::trigger()
{
    if (!m_enabled)
        return;
    // The handler may delete this action: run a copy of it and do not touch
    // the action afterwards when it is gone.
    QPointer<Action> self(this);
    if (m_handler) {
        const Handler handler = m_handler;
        handler();
    }
    if (self)
        emit triggered();
}

} // namespace Base

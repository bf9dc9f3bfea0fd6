/*
 * Blocks on construction and restores on destruction, skipping an object that is null or already
 * destroyed.
 */
#include "base/SignalBlocker.h"

namespace Base {

SignalBlocker::SignalBlocker(QObject* object) : m_object(object)
{
    if (m_object)
        m_wasBlocked = m_object->blockSignals(true);
}

SignalBlocker::~SignalBlocker()
{
    if (m_object)
        m_object->blockSignals(m_wasBlocked);
}

} // namespace Base

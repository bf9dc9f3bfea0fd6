/*
 * Holds the sender through a guarded pointer, so a record may outlive it.
 */
#include "base/SignalArgs.h"

namespace Base {

SignalArgs::SignalArgs(QObject* sender) : m_sender(sender)
{
}

QObject* SignalArgs::sender() const
{
    return m_sender.data();
}

} // namespace Base

/*
 * Asks logind over the system bus for a lock and keeps the descriptor it returns in lock_, which
 * is the only state: isHeld, acquire and release all work on its validity. A second acquire keeps
 * the first lock, with its old who and why.
 */
#include "platform/LogindSleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace Platform {
namespace {

// A bus that does not answer must not hang the caller.
constexpr int callTimeoutMs = 3000;

} // namespace

bool LogindSleepInhibitor::acquire(const QString& who, const QString& why)
{
    if (isHeld())
        return true;

    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;

    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("Inhibit"));
    // "block" holds sleep off until the release, where logind's "delay" would only postpone it
    // briefly.
    call << QStringLiteral("sleep") << who << why << QStringLiteral("block");

    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;

    // A first argument of another type casts to an invalid descriptor and is refused below.
    const auto lock = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!lock.isValid())
        return false;
    lock_ = lock;
    return true;
}

void LogindSleepInhibitor::release()
{
    // Closing the last copy of the descriptor ends the lock.
    lock_ = QDBusUnixFileDescriptor();
}

bool LogindSleepInhibitor::isHeld() const
{
    return lock_.isValid();
}

} // namespace Platform

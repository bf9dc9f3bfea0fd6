#include "platform/PortalColorSchemeSource.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace Platform {
namespace {

// Asked at start-up: a portal that does not answer must not delay it long.
constexpr int callTimeoutMs = 1000;

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrap(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

int PortalColorSchemeSource::colorScheme() const
{
    // QtDBus needs the application object for its bus connections.
    if (!QCoreApplication::instance())
        return NoPreference;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return NoPreference;

    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings"),
        QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");

    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return NoPreference;

    bool ok = false;
    const uint scheme = unwrap(reply.arguments().constFirst()).toUInt(&ok);
    if (!ok || scheme > PreferLight)
        return NoPreference;
    return static_cast<int>(scheme);
}

} // namespace Platform

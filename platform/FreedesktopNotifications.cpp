#include "platform/FreedesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QUrl>
#include <QVariantMap>

namespace Platform {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage methodCall(const QString& method)
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
}

bool answered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(
    const QDBusConnection& bus, NotificationPictures pictures, int callTimeoutMs)
    : bus_(bus)
    , pictures_(std::move(pictures))
    , callTimeoutMs_(callTimeoutMs)
{
}

FreedesktopNotifications::~FreedesktopNotifications() = default;

QDBusMessage FreedesktopNotifications::call(const QDBusMessage& message) const
{
    // Every call is bounded: a server that does not answer only costs this much.
    return bus_.call(message, QDBus::Block, callTimeoutMs_);
}

bool FreedesktopNotifications::isAvailable()
{
    if (!bus_.isConnected())
        return false;
    QDBusMessage hasOwner = busCall(QStringLiteral("NameHasOwner"));
    hasOwner << service;
    const QDBusMessage owned = call(hasOwner);
    if (answered(owned) && owned.arguments().value(0).toBool())
        return true;
    const QDBusMessage activatable = call(busCall(QStringLiteral("ListActivatableNames")));
    return answered(activatable) && activatable.arguments().value(0).toStringList().contains(service);
}

bool FreedesktopNotifications::initialize()
{
    if (initialized_)
        return true;
    if (!bus_.isConnected() || !answered(call(methodCall(QStringLiteral("GetServerInformation")))))
        return false;
    const QDBusMessage capabilities = call(methodCall(QStringLiteral("GetCapabilities")));
    if (!answered(capabilities))
        return false;
    bodyMarkup_ = capabilities.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));

    // Naming the service as sender makes QtDBus pass only signals of its
    // current owner.
    bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
        SLOT(onActionInvoked(uint, QString)));
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
        SLOT(onNotificationClosed(uint, uint)));
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &FreedesktopNotifications::closeAll, Qt::DirectConnection);
    pictures_.removeLeftovers();
    initialized_ = true;
    return true;
}

QString FreedesktopNotifications::body(const Message& message) const
{
    // A server that reads markup would interpret outside text.
    const auto text = [this](const QString& line) { return bodyMarkup_ ? line.toHtmlEscaped() : line; };
    if (message.firstBodyLine.isEmpty())
        return text(message.secondBodyLine);
    if (message.secondBodyLine.isEmpty())
        return text(message.firstBodyLine);
    return text(message.firstBodyLine) + QLatin1Char('\n') + text(message.secondBodyLine);
}

bool FreedesktopNotifications::show(const Message& message)
{
    if (!initialize())
        return false;

    const QString picture = message.jpeg.isEmpty() ? QString() : pictures_.write(message.jpeg);
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"),
        QCoreApplication::organizationName() + QLatin1Char('.') + QCoreApplication::applicationName());
    if (!picture.isEmpty())
        hints.insert(QStringLiteral("image-path"), QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded));

    QDBusMessage notify = methodCall(QStringLiteral("Notify"));
    notify << QCoreApplication::applicationName() << uint(0) << QString() << message.summary << body(message)
           << QStringList{QStringLiteral("default"), QString()} << hints << -1;
    const QDBusMessage reply = call(notify);
    if (!answered(reply) || reply.arguments().isEmpty()) {
        pictures_.remove(picture);
        return false;
    }
    shown_.insert(reply.arguments().constFirst().toUInt(), picture);
    return true;
}

void FreedesktopNotifications::closeAll()
{
    const QMap<uint, QString> shown = std::exchange(shown_, {});
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        QDBusMessage close = methodCall(QStringLiteral("CloseNotification"));
        close << it.key();
        call(close);
        pictures_.remove(it.value());
    }
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString& action)
{
    if (action == QLatin1String("default") && shown_.contains(id))
        emit activated();
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint)
{
    const auto found = shown_.find(id);
    if (found == shown_.end())
        return;
    pictures_.remove(found.value());
    shown_.erase(found);
}

} // namespace Platform

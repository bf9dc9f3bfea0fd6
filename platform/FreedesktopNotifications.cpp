#include "platform/FreedesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QThread>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

// How long the answer to a Notify is still taken after show() returned.
constexpr int lateAnswerTimeoutMs = 25000;

bool answered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Whether the call got no answer, so that the server may have taken it.
bool unanswered(const QDBusMessage& reply)
{
    const QDBusError::ErrorType error = QDBusError(reply).type();
    return error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut;
}

// Whether an error answer to CloseNotification from owner, or from the bus,
// says that the notification is gone: the server's own refusal (the protocol's
// answer for an id it no longer has) or a server that left the bus.
bool closedAnyway(const QDBusMessage& reply, const QString& owner)
{
    switch (QDBusError(reply).type()) {
    case QDBusError::ServiceUnknown:
        return true;
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
        return false;
    default:
        return reply.service() == owner
            || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    }
}

// Whether the call finished by the deadline. QtDBus takes answers on a thread
// of its own, so this waits without running events, as a blocking call does.
bool finishedBy(const QDBusPendingCall& pending, const QDeadlineTimer& deadline)
{
    while (!pending.isFinished()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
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
    if (answered(activatable) && activatable.arguments().value(0).toStringList().contains(service))
        return true;
    // Only the bus's answers say that there is no service. One that did not
    // answer (busy, say) leaves it unknown, and a later ask may tell.
    return bus_.isConnected() && !(answered(owned) && answered(activatable));
}

QString FreedesktopNotifications::currentOwner() const
{
    QDBusMessage getOwner = busCall(QStringLiteral("GetNameOwner"));
    getOwner << service;
    const QDBusMessage owner = call(getOwner);
    return answered(owner) ? owner.arguments().value(0).toString() : QString();
}

bool FreedesktopNotifications::initialize()
{
    if (!bus_.isConnected())
        return false;
    // The capabilities are those of one server; a server that took the
    // service since is asked again.
    if (!owner_.isEmpty() && owner_ == currentOwner())
        return true;
    owner_.clear();
    if (!answered(call(methodCall(QStringLiteral("GetServerInformation")))))
        return false;
    const QDBusMessage capabilities = call(methodCall(QStringLiteral("GetCapabilities")));
    if (!answered(capabilities) || capabilities.service().isEmpty())
        return false;
    bodyMarkup_ = capabilities.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
    connectOnce();
    owner_ = capabilities.service();
    return true;
}

void FreedesktopNotifications::connectOnce()
{
    if (connected_)
        return;
    // Naming the service as sender makes QtDBus pass only signals of its
    // current owner; the slots also match the sender to the ids it issued.
    bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
        SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
        SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
    auto* watcher = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &FreedesktopNotifications::onOwnerChanged);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &FreedesktopNotifications::closeAll, Qt::DirectConnection);
    pictures_.removeLeftovers();
    connected_ = true;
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

    // Sent to the server that was asked, so the body is as it reads it.
    QDBusMessage notify = QDBusMessage::createMethodCall(owner_, path, interface, QStringLiteral("Notify"));
    notify << QCoreApplication::applicationName() << uint(0) << QString() << message.summary << body(message)
           << QStringList{QStringLiteral("default"), QString()} << hints << -1;
    const QDBusPendingCall pending = bus_.asyncCall(notify, std::max(callTimeoutMs_, lateAnswerTimeoutMs));
    if (finishedBy(pending, QDeadlineTimer(callTimeoutMs_)))
        return takeAnswer(pending.reply(), picture);
    // The server has the call and may show the notification later (one just
    // started answers slowly): its answer is taken when it comes.
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    awaited_.insert(watcher, picture);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        takeAnswer(finished->reply(), awaited_.take(finished));
    });
    return false;
}

bool FreedesktopNotifications::takeAnswer(const QDBusMessage& reply, const QString& picture)
{
    if (answered(reply) && !reply.arguments().isEmpty()) {
        shown_[reply.service()].insert(reply.arguments().constFirst().toUInt(), picture);
        return true;
    }
    // A notification that got no answer may be shown all the same; its
    // picture then stays until the run's pictures are swept after it ended.
    if (!unanswered(reply))
        pictures_.remove(picture);
    return false;
}

void FreedesktopNotifications::closeAll()
{
    // A Notify still waiting for its answer may yet show its notification:
    // its answer is waited for once more, for at most one call time-out, so
    // that the notification is closed with the others.
    const QDeadlineTimer notifyDeadline(callTimeoutMs_);
    for (auto it = awaited_.begin(); it != awaited_.end();) {
        if (!finishedBy(*it.key(), notifyDeadline)) {
            ++it;
            continue;
        }
        std::unique_ptr<QDBusPendingCallWatcher> watcher(it.key());
        const QString picture = it.value();
        it = awaited_.erase(it);
        takeAnswer(watcher->reply(), picture);
    }

    struct Close {
        QString owner;
        QString picture;
        QDBusPendingCall pending;
    };
    std::vector<Close> closes;
    const auto shown = std::exchange(shown_, {});
    for (auto owner = shown.cbegin(); owner != shown.cend(); ++owner) {
        for (auto it = owner.value().cbegin(); it != owner.value().cend(); ++it) {
            QDBusMessage close = QDBusMessage::createMethodCall(owner.key(), path, interface,
                QStringLiteral("CloseNotification"));
            close << it.key();
            closes.push_back({owner.key(), it.value(), bus_.asyncCall(close, callTimeoutMs_)});
        }
    }
    // The closes share one call time-out. A close with no answer may not have
    // been done: its picture stays until the run's pictures are swept after
    // it ended.
    const QDeadlineTimer closeDeadline(callTimeoutMs_);
    for (const Close& close : closes) {
        if (!finishedBy(close.pending, closeDeadline))
            continue;
        const QDBusMessage reply = close.pending.reply();
        if (answered(reply) || closedAnyway(reply, close.owner))
            pictures_.remove(close.picture);
    }
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString& action, const QDBusMessage& signal)
{
    const auto owner = shown_.constFind(signal.service());
    if (action == QLatin1String("default") && owner != shown_.cend() && owner.value().contains(id))
        emit activated();
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint, const QDBusMessage& signal)
{
    const auto owner = shown_.find(signal.service());
    if (owner == shown_.end())
        return;
    const auto found = owner.value().find(id);
    if (found == owner.value().end())
        return;
    pictures_.remove(found.value());
    owner.value().erase(found);
    if (owner.value().isEmpty())
        shown_.erase(owner);
}

void FreedesktopNotifications::onOwnerChanged(const QString&, const QString& oldOwner, const QString&)
{
    if (!oldOwner.isEmpty())
        forget(oldOwner);
}

void FreedesktopNotifications::forget(const QString& owner)
{
    // The notifications of a server that left the service went with it.
    const QMap<uint, QString> shown = shown_.take(owner);
    for (const QString& picture : shown)
        pictures_.remove(picture);
    if (owner_ == owner)
        owner_.clear();
}

} // namespace Platform

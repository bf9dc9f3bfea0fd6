/*
 * Plays a desktop notification service on a private bus and records what clients ask of it. D-Bus
 * calls arrive as slots on a separate thread, while the test sets modes and reads records from its
 * own; one mutex in the service object guards everything they share. In silent mode the slots
 * store finished replies instead of sending them, until the test releases them. Signals and late
 * replies leave through the same connection that owns the service name.
 */
#include "FakeNotificationServer.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cstdlib>

#include <sys/stat.h>

namespace lumora::test {
namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
// The name under which Qt keeps the connection; leave() needs it to drop Qt's own reference.
const QString connectionName = QStringLiteral("lumora-test-notification-server");

} // namespace

void useNotificationTestApplication(const std::string& runtimeFolder)
{
    ::chmod(runtimeFolder.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    QCoreApplication::setOrganizationName(QStringLiteral("lumora.test"));
    QCoreApplication::setApplicationName(QStringLiteral("Pixtest"));
}

// The object on the bus; its slots run on the server's thread.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit FakeNotificationService(QStringList capabilities)
        : capabilities_(std::move(capabilities))
    {
    }

    // Guards the fields below, which the slots change on the server's thread while the test's
    // thread reads or sets them.
    mutable QMutex mutex;
    bool silent = false;
    bool refusing = false;
    int serverInformationCalls = 0;
    int capabilitiesCalls = 0;
    QList<FakeNotificationServer::Notify> notifyCalls;
    QList<uint> closeCalls;
    // The ids of the notifications it shows.
    QSet<uint> open;
    // The answers a silent server holds back.
    QList<QDBusMessage> heldAnswers;

public slots:
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        QMutexLocker lock(&mutex);
        ++serverInformationCalls;
        vendor = QStringLiteral("lumora tests");
        version = QStringLiteral("1.0");
        specVersion = QStringLiteral("1.2");
        const QString name = QStringLiteral("fake notification server");
        // The reply lists the return value first and then the out parameters in order. Once a
        // reply is held, Qt ignores what the slot returns.
        if (holdReply({name, vendor, version, specVersion}))
            return {};
        return name;
    }

    QStringList GetCapabilities()
    {
        QMutexLocker lock(&mutex);
        ++capabilitiesCalls;
        if (holdReply({capabilities_}))
            return {};
        return capabilities_;
    }

    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        QMutexLocker lock(&mutex);
        notifyCalls << FakeNotificationServer::Notify{appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout};
        // Counted after the call is recorded, so the first id is 101 and the second 102. Refused
        // and replacing calls use up a number too, so no id comes twice.
        const uint id = static_cast<uint>(100 + notifyCalls.size());
        // Comes before the silent check: a refusal goes out at once even from a silent server, and
        // its id never counts as open.
        if (refusing) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("not shown"));
            return 0;
        }
        open.insert(id);
        if (holdReply({id}))
            return 0;
        return id;
    }

    void CloseNotification(uint id)
    {
        QMutexLocker lock(&mutex);
        closeCalls << id;
        // True only for the first close of a shown id. A silent server holds an empty reply in
        // either case, so the error below is sent only when it is not silent.
        const bool wasOpen = open.remove(id);
        // The protocol's answer for a notification that is no longer there.
        if (!holdReply() && !wasOpen)
            sendErrorReply(QDBusError::Failed, QString());
    }

private:
    // A silent server replies only when told to (answerHeld), if at all.
    bool holdReply(const QVariantList& answer = {})
    {
        // The caller already holds the mutex, which is not recursive, so this must not lock it.
        // The reply is built here because message() is valid only while the slot runs.
        if (silent) {
            setDelayedReply(true);
            heldAnswers << message().createReply(answer);
        }
        return silent;
    }

    QStringList capabilities_;
};

FakeNotificationServer::FakeNotificationServer(PrivateSessionBus& bus, const QStringList& capabilities)
    : bus_(bus)
    , connection_(bus.connect(connectionName))
    , service_(std::make_unique<FakeNotificationService>(capabilities))
{
    // Done before the object is registered, so that its slots run on the server's thread from the
    // first call.
    service_->moveToThread(&thread_);
    thread_.start();
    // The object is exported before the name is claimed, so a client that sees the name finds the
    // object behind it. The first step that fails skips the rest.
    registered_ = connection_.isConnected()
        && connection_.registerObject(objectPath, service_.get(), QDBusConnection::ExportAllSlots)
        && connection_.registerService(serviceName);
}

FakeNotificationServer::~FakeNotificationServer()
{
    // Leaves the bus first, then stops the thread and waits for it, so no slot is running when the
    // service is destroyed. After leave() the connection is already gone and only the thread
    // remains to end.
    if (connection_.isConnected()) {
        connection_.unregisterService(serviceName);
        connection_.unregisterObject(objectPath);
    }
    thread_.quit();
    thread_.wait();
}

void FakeNotificationServer::leave()
{
    // The connection closes once its last reference is gone; until then the
    // service stays ours.
    QDBusConnection::disconnectFromBus(connectionName);
    connection_ = QDBusConnection(QString());
    registered_ = false;
    // Waits with blocking calls only, so that clients in this thread see the
    // owner change no earlier than they would see it from another process.
    QDBusConnection watch = bus_.connect(QStringLiteral("lumora-test-notification-watch"));
    // Gives up after ten seconds, so a name that is never released cannot hang the test.
    QDeadlineTimer deadline(10000);
    while (watch.interface()->isServiceRegistered(serviceName).value() && !deadline.hasExpired())
        QThread::msleep(5);
}

void FakeNotificationServer::setSilent(bool silent)
{
    QMutexLocker lock(&service_->mutex);
    // Switching silence off does not send the replies already held; answerHeld() does that.
    service_->silent = silent;
}

void FakeNotificationServer::setRefusing(bool refusing)
{
    QMutexLocker lock(&service_->mutex);
    service_->refusing = refusing;
}

void FakeNotificationServer::answerHeld()
{
    QList<QDBusMessage> answers;
    {
        QMutexLocker lock(&service_->mutex);
        // Swapping empties the list under the lock, so each reply is sent once, and the sending
        // happens with the mutex free. The mode stays as it was: a silent server holds later calls
        // again.
        answers.swap(service_->heldAnswers);
    }
    for (const QDBusMessage& answer : answers)
        connection_.send(answer);
}

QList<FakeNotificationServer::Notify> FakeNotificationServer::notifyCalls() const
{
    QMutexLocker lock(&service_->mutex);
    // Returns a copy made under the lock, so the test can go through it while further calls
    // arrive.
    return service_->notifyCalls;
}

int FakeNotificationServer::serverInformationCalls() const
{
    QMutexLocker lock(&service_->mutex);
    return service_->serverInformationCalls;
}

int FakeNotificationServer::capabilitiesCalls() const
{
    QMutexLocker lock(&service_->mutex);
    return service_->capabilitiesCalls;
}

QList<uint> FakeNotificationServer::closeCalls() const
{
    QMutexLocker lock(&service_->mutex);
    return service_->closeCalls;
}

void FakeNotificationServer::emitActionInvoked(uint id, const QString& action)
{
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, interfaceName, QStringLiteral("ActionInvoked"));
    signal << id << action;
    connection_.send(signal);
}

void FakeNotificationServer::emitNotificationClosed(uint id, uint reason)
{
    {
        QMutexLocker lock(&service_->mutex);
        // Removed before the signal goes out, so a client that reacts by closing the same id gets
        // the error answer.
        service_->open.remove(id);
    }
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, interfaceName, QStringLiteral("NotificationClosed"));
    signal << id << reason;
    connection_.send(signal);
}

} // namespace lumora::test

#include "FakeNotificationServer.moc"

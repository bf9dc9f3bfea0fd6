#include "FakeNotificationServer.h"

#include <QCoreApplication>
#include <QDBusContext>
#include <QDBusMessage>
#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>

#include <sys/stat.h>

namespace lumora::test {
namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");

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

    mutable QMutex mutex;
    bool silent = false;
    int serverInformationCalls = 0;
    int capabilitiesCalls = 0;
    QList<FakeNotificationServer::Notify> notifyCalls;
    QList<uint> closeCalls;

public slots:
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        QMutexLocker lock(&mutex);
        ++serverInformationCalls;
        if (holdReply())
            return {};
        vendor = QStringLiteral("lumora tests");
        version = QStringLiteral("1.0");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake notification server");
    }

    QStringList GetCapabilities()
    {
        QMutexLocker lock(&mutex);
        ++capabilitiesCalls;
        if (holdReply())
            return {};
        return capabilities_;
    }

    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        QMutexLocker lock(&mutex);
        notifyCalls << FakeNotificationServer::Notify{appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout};
        if (holdReply())
            return 0;
        return static_cast<uint>(100 + notifyCalls.size());
    }

    void CloseNotification(uint id)
    {
        QMutexLocker lock(&mutex);
        closeCalls << id;
        holdReply();
    }

private:
    // A silent server never replies.
    bool holdReply()
    {
        if (silent)
            setDelayedReply(true);
        return silent;
    }

    QStringList capabilities_;
};

FakeNotificationServer::FakeNotificationServer(PrivateSessionBus& bus, const QStringList& capabilities)
    : connection_(bus.connect(QStringLiteral("lumora-test-notification-server")))
    , service_(std::make_unique<FakeNotificationService>(capabilities))
{
    service_->moveToThread(&thread_);
    thread_.start();
    registered_ = connection_.isConnected()
        && connection_.registerObject(objectPath, service_.get(), QDBusConnection::ExportAllSlots)
        && connection_.registerService(serviceName);
}

FakeNotificationServer::~FakeNotificationServer()
{
    connection_.unregisterService(serviceName);
    connection_.unregisterObject(objectPath);
    thread_.quit();
    thread_.wait();
}

void FakeNotificationServer::setSilent(bool silent)
{
    QMutexLocker lock(&service_->mutex);
    service_->silent = silent;
}

QList<FakeNotificationServer::Notify> FakeNotificationServer::notifyCalls() const
{
    QMutexLocker lock(&service_->mutex);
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
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, interfaceName, QStringLiteral("NotificationClosed"));
    signal << id << reason;
    connection_.send(signal);
}

} // namespace lumora::test

#include "FakeNotificationServer.moc"

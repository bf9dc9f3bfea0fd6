#pragma once

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <memory>
#include <string>

namespace lumora::test {

class FakeNotificationService;

// Gives this process the private runtime folder (made 0700) and the
// organisation "lumora.test" and application "Pixtest" that the notification
// tests expect.
void useNotificationTestApplication(const std::string& runtimeFolder);

// A freedesktop notification server (org.freedesktop.Notifications) on a
// private bus that records the calls it gets. It answers from a thread of
// its own, so that the code under test can make blocking calls from the
// main thread. It can be told to stay silent: it holds its answers back,
// and sends them late when told to. It can also refuse notifications. A
// close of a notification it no longer shows gets an error answer.
class FakeNotificationServer {
public:
    struct Notify {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    FakeNotificationServer(PrivateSessionBus& bus, const QStringList& capabilities = {});
    ~FakeNotificationServer();
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    // Whether it owns the service name on the bus.
    bool registered() const { return registered_; }
    void setSilent(bool silent);
    // Answers Notify with an error.
    void setRefusing(bool refusing);
    // Sends the answers held back while silent.
    void answerHeld();
    // Drops off the bus as a server that quits: its connection closes, with
    // no NotificationClosed. A server made afterwards has a new unique name.
    void leave();

    QList<Notify> notifyCalls() const;
    int serverInformationCalls() const;
    int capabilitiesCalls() const;
    QList<uint> closeCalls() const;

    // Signals sent from the service's own connection; a notification closed
    // this way is no longer shown.
    void emitActionInvoked(uint id, const QString& action);
    void emitNotificationClosed(uint id, uint reason);

private:
    PrivateSessionBus& bus_;
    QDBusConnection connection_;
    QThread thread_;
    std::unique_ptr<FakeNotificationService> service_;
    bool registered_ = false;
};

} // namespace lumora::test

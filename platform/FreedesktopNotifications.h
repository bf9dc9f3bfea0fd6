#pragma once

#include "platform/DesktopNotifications.h"
#include "platform/NotificationPictures.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QMap>

class QDBusPendingCallWatcher;

namespace Platform {

// Notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). The server is asked
// for its information and capabilities before the first notification, again
// on the next one while that fails, and again when another server has taken
// the service. Notifications go to the server that was asked. A server numbers
// its notifications on its own, so an id counts only in signals of the server
// that issued it, and only while that server owns the service. A Notify not
// answered in time may still be shown: its answer is taken when it comes.
// The service counts as missing only when the bus says so.
class FreedesktopNotifications : public DesktopNotifications {
    Q_OBJECT

public:
    explicit FreedesktopNotifications(const QDBusConnection& bus = QDBusConnection::sessionBus(),
        NotificationPictures pictures = NotificationPictures(), int callTimeoutMs = 1000);
    ~FreedesktopNotifications() override;

    bool isAvailable() override;
    // False as well when the server did not answer within the call time-out.
    bool show(const Message& message) override;

    // Closes every notification still shown and deletes the pictures of
    // those closed. Runs when the application is about to quit; waits at
    // most twice the call time-out.
    void closeAll();

private slots:
    void onActionInvoked(uint id, const QString& action, const QDBusMessage& signal);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& signal);
    void onOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);

private:
    bool initialize();
    void connectOnce();
    QString currentOwner() const;
    QDBusMessage call(const QDBusMessage& message) const;
    QString body(const Message& message) const;
    bool takeAnswer(const QDBusMessage& reply, const QString& picture);
    void forget(const QString& owner);

    QDBusConnection bus_;
    NotificationPictures pictures_;
    int callTimeoutMs_;
    bool connected_ = false;
    // The unique bus name of the server whose capabilities are known; empty
    // while none is.
    QString owner_;
    bool bodyMarkup_ = false;
    // Our notifications by the unique bus name of the server that issued
    // them, then by id, with their pictures (empty for none).
    QHash<QString, QMap<uint, QString>> shown_;
    // Notify calls whose answer is still awaited, with their pictures.
    QHash<QDBusPendingCallWatcher*, QString> awaited_;
};

} // namespace Platform

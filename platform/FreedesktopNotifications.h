#pragma once

#include "platform/DesktopNotifications.h"
#include "platform/NotificationPictures.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>

namespace Platform {

// Notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). The server is asked
// for its information and capabilities once, before the first notification,
// and again on the next one while that fails. Only signals of the service's
// current owner and only ids of this object's own notifications count.
class FreedesktopNotifications : public DesktopNotifications {
    Q_OBJECT

public:
    explicit FreedesktopNotifications(const QDBusConnection& bus = QDBusConnection::sessionBus(),
        NotificationPictures pictures = NotificationPictures(), int callTimeoutMs = 1000);
    ~FreedesktopNotifications() override;

    bool isAvailable() override;
    bool show(const Message& message) override;

    // Closes every notification still shown and deletes the pictures. Runs
    // when the application is about to quit.
    void closeAll();

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    bool initialize();
    QDBusMessage call(const QDBusMessage& message) const;
    QString body(const Message& message) const;

    QDBusConnection bus_;
    NotificationPictures pictures_;
    int callTimeoutMs_;
    bool initialized_ = false;
    bool bodyMarkup_ = false;
    // Our notifications by id, with their pictures (empty for none).
    QMap<uint, QString> shown_;
};

} // namespace Platform

#pragma once

#include "base/Logger.h"
#include "base/SafeSingleton.h"
#include "feedback/Message.h"
#include "notification/LogChannel.h"
#include "notification/NotificationData.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Notification {

class Notification;
class Storage;

// The process-wide notification centre. This form keeps what it is given and
// logs each request on its channel; it shows nothing yet.
class Center : public Base::SafeSingleton<Center> {
    Q_OBJECT
    Q_PROPERTY(int unseenNotificationsCount READ unseenNotificationsCount WRITE setUnseenNotificationsCount NOTIFY
            unseenNotificationsCountChanged)

public:
    // One pushNotification call as it arrived.
    struct Pushed {
        NotificationData data;
        QString key;
        bool hasContext = false;
        bool relist = false;
    };
    // One push call as it arrived.
    struct PushedNotification {
        QSharedPointer<Notification> notification;
        QString key;
        bool hasContext = false;
        bool relist = false;
    };

    ~Center() override;

    void push(QSharedPointer<Notification> notification, const QString& key, QPointer<QObject> context, bool relist);
    void pushNotification(NotificationData data, const QString& key, QPointer<QObject> context, bool relist);
    // Empties the list; with clearDbEntries the stored rows go as well.
    Q_INVOKABLE void clearNotifications(bool clearDbEntries);
    Q_INVOKABLE void clearNotifications();
    // How often the list was emptied.
    Q_INVOKABLE int clearNotificationsCalls() const { return clearNotificationsCalls_; }
    void setStorage(const boost::shared_ptr<Storage>& storage);
    void setSoundPath(const QString& path);
    // Turns an in-app message into a notification; this form records it.
    void onMessageReceived(Feedback::Message message);
    const std::vector<Feedback::Message>& receivedMessages() const { return receivedMessages_; }

    // Notifications the user has not looked at yet; the control panel resets it.
    int unseenNotificationsCount() const { return unseenNotificationsCount_; }
    void setUnseenNotificationsCount(int count);

    const std::vector<Pushed>& notifications() const;
    const std::vector<PushedNotification>& pushedNotifications() const;
    boost::shared_ptr<Storage> storage() const;
    QString soundPath() const;

signals:
    void unseenNotificationsCountChanged();

protected:
    Center();

private:
    std::vector<Pushed> notifications_;
    std::vector<PushedNotification> pushedNotifications_;
    std::vector<Feedback::Message> receivedMessages_;
    boost::shared_ptr<Storage> storage_;
    QString soundPath_;
    int unseenNotificationsCount_ = 0;
    int clearNotificationsCalls_ = 0;
    Base::Logger<LogChannel, Center> logger_;
};

} // namespace Notification

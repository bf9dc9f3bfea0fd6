#pragma once

#include "base/ListChangedSignalArgs.h"
#include "base/Logger.h"
#include "base/SafeSingleton.h"
#include "feedback/Message.h"
#include "notification/LogChannel.h"
#include "notification/NotificationData.h"

#include <QHash>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>

namespace Base {
class NotifyList;
class NotifyListModel;
}

namespace Notification {

class NewNotificationsFilter;
class Notification;
class NotificationsFilter;
class Storage;

// The process-wide notification centre. It lists every notification (newest
// push first), shows the unseen ones in the popup filter and the user's in
// the full list, stores the user's in the application database, closes
// unpinned ones after their display time, mirrors pushes to the desktop while
// no window of the program has focus and reports each step to analytics.
class Center : public Base::SafeSingleton<Center> {
    Q_OBJECT
    Q_PROPERTY(NotificationsFilter* userNotificationList READ userNotificationList CONSTANT)
    Q_PROPERTY(NewNotificationsFilter* newNotifications READ newNotifications CONSTANT)
    Q_PROPERTY(int unseenNotificationsCount READ unseenNotificationsCount WRITE setUnseenNotificationsCount NOTIFY
            unseenNotificationsCountChanged)
    Q_PROPERTY(bool notificationSoundEnabled READ notificationSoundEnabled WRITE setNotificationSoundEnabled NOTIFY
            notificationSoundEnabledChanged)
    Q_PROPERTY(bool systemNotificationsAvailable READ systemNotificationsAvailable CONSTANT)
    Q_PROPERTY(bool systemNotificationsEnabled READ systemNotificationsEnabled WRITE setSystemNotificationsEnabled
            NOTIFY systemNotificationsEnabledChanged)

public:
    // Seconds since the epoch.
    using Clock = std::function<qint64()>;

    ~Center() override;

    void push(QSharedPointer<Notification> notification, const QString& key, QPointer<QObject> context, bool relist);
    void pushNotification(NotificationData data, const QString& key, QPointer<QObject> context, bool relist);
    // Turns an in-app message into a pinned notification, once while it is open.
    void onMessageReceived(Feedback::Message message);
    void setStorage(const boost::shared_ptr<Storage>& storage);
    void setSoundPath(const QString& path);
    void closeByKey(const QString& key);
    // Where the centre reads "now"; tests fix it.
    void setClock(Clock clock);

    NotificationsFilter* userNotificationList() const;
    NewNotificationsFilter* newNotifications() const;
    Base::NotifyList* notificationList() const;

    // Notifications the user has not looked at yet; the control panel resets it.
    int unseenNotificationsCount() const { return unseenCount_; }
    void setUnseenNotificationsCount(int count);
    bool notificationSoundEnabled() const { return notificationSoundEnabled_; }
    void setNotificationSoundEnabled(bool enabled);
    static bool systemNotificationsAvailable();
    bool systemNotificationsEnabled() const { return systemNotificationsEnabled_; }
    // Ignored while the desktop cannot show notifications.
    void setSystemNotificationsEnabled(bool enabled);

    boost::shared_ptr<Storage> storage() const;
    QString soundPath() const;

signals:
    void notificationSoundEnabledChanged();
    void systemNotificationsEnabledChanged();
    void unseenNotificationsCountChanged();

public slots:
    void notificationAboutToClose(QString reason);
    void notificationCloseTriggered();
    void notificationActionTriggered(int actionIndex);
    void notificationRemoveRequested();
    void onNotificationListChanged(Base::ListChangedSignalArgs args);

public:
    // Empties the list; with clearDbEntries the stored rows go as well.
    Q_INVOKABLE void clearNotifications(bool clearDbEntries);
    Q_INVOKABLE void clearNotifications();
    Q_INVOKABLE void pushShortTermNotification(const QString& message, ::Notification::Type type);
    Q_INVOKABLE void pushShortTermNotification(const QString& message);

protected:
    Center();

private:
    QString analyticsLabel(const Notification& notification, const QString& key) const;
    void sendEvent(const QString& action, const QString& label, boost::optional<int> value = boost::none) const;
    void onTimerEnd(const QWeakPointer<Notification>& notification);
    // The row of the sending notification, or -1 when it is not listed.
    int senderRow() const;
    QString keyOf(const Notification* notification) const;
    void dismiss(int row);
    void removeOverflow();
    bool removeAt(int row);
    void removeFromStorage(const QString& id);
    void saveToStorage(Notification& notification);
    void loadFromStorage();
    void removeOutdated();
    qint64 now() const;

    std::unique_ptr<Base::NotifyList> notificationList_;
    std::unique_ptr<Base::NotifyListModel> listModel_;
    std::unique_ptr<NotificationsFilter> userNotificationList_;
    std::unique_ptr<NewNotificationsFilter> newNotifications_;
    QHash<QString, QWeakPointer<Notification>> keys_;
    boost::shared_ptr<Storage> storage_;
    bool systemNotificationsEnabled_ = false;
    bool notificationSoundEnabled_ = false;
    QString soundPath_;
    int unseenCount_ = 0;
    Clock clock_;
    Base::Logger<LogChannel, Center> logger_;
};

} // namespace Notification

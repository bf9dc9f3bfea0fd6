#include "notification/Center.h"

#include "base/SafeSingletonImpl.h"
#include "notification/Notification.h"

#include <utility>

template class Base::SafeSingleton<Notification::Center>;

namespace Notification {

Center::Center() = default;

Center::~Center() = default;

void Center::push(QSharedPointer<Notification> notification, const QString& key, QPointer<QObject> context,
    bool relist)
{
    logger_.debug("push: ", notification ? notification->data().title : QString(), ", key '", key, "'");
    PushedNotification pushed;
    pushed.notification = std::move(notification);
    pushed.key = key;
    pushed.hasContext = !context.isNull();
    pushed.relist = relist;
    pushedNotifications_.push_back(std::move(pushed));
}

void Center::pushNotification(NotificationData data, const QString& key, QPointer<QObject> context, bool relist)
{
    logger_.debug("pushNotification: ", data.title, ", key '", key, "'");
    Pushed pushed;
    pushed.data = std::move(data);
    pushed.key = key;
    pushed.hasContext = !context.isNull();
    pushed.relist = relist;
    notifications_.push_back(std::move(pushed));
}

void Center::clearNotifications(bool clearDbEntries)
{
    logger_.debug("clearNotifications(", clearDbEntries ? "true" : "false", ")");
    notifications_.clear();
    ++clearNotificationsCalls_;
    pushedNotifications_.clear();
}

void Center::clearNotifications()
{
    clearNotifications(true);
}

void Center::setUnseenNotificationsCount(int count)
{
    if (count == unseenNotificationsCount_)
        return;
    unseenNotificationsCount_ = count;
    emit unseenNotificationsCountChanged();
}

void Center::setStorage(const boost::shared_ptr<Storage>& storage)
{
    logger_.debug("setStorage");
    storage_ = storage;
}

void Center::setSoundPath(const QString& path)
{
    soundPath_ = path;
}

void Center::onMessageReceived(Feedback::Message message)
{
    logger_.debug("onMessageReceived: ", message.id);
    receivedMessages_.push_back(std::move(message));
}

const std::vector<Center::Pushed>& Center::notifications() const
{
    return notifications_;
}

const std::vector<Center::PushedNotification>& Center::pushedNotifications() const
{
    return pushedNotifications_;
}

boost::shared_ptr<Storage> Center::storage() const
{
    return storage_;
}

QString Center::soundPath() const
{
    return soundPath_;
}

} // namespace Notification

/*
 * Runs a notification's life from push to removal. push() may show a toast, starts the display
 * timer, records the key and lists the notification; the list's change signal hooks up the
 * notification's own signals, whose slots find the row through sender(). Closing has two stages:
 * aboutToClose drops the key and adjusts the unseen count, while closeTriggered hides a user
 * notification or removes any other. The id ties a listed notification to its stored copy, so
 * setStorage() saves entries without one before it reloads the list.
 */
#include "notification/Center.h"

#include "base/Log.h"
#include "base/NotifyList.h"
#include "base/NotifyListModel.h"
#include "base/SafeSingletonImpl.h"
#include "base/StoredSettings.h"
#include "feedback/Analytics.h"
#include "gui/SystemNotificationCenter.h"
#include "notification/Action.h"
#include "notification/NewNotificationsFilter.h"
#include "notification/Notification.h"
#include "notification/NotificationsFilter.h"
#include "notification/SafeRichText.h"
#include "notification/Storage.h"

#include "lumora/MakeSharedHelper.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QSound>
#include <QTimer>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <climits>
#include <utility>

template class Base::SafeSingleton<Notification::Center>;

namespace Notification {

namespace {

const char* const systemNotificationsKey = "Settings/systemNotificationsEnabled";
const char* const notificationSoundKey = "Settings/notificationSoundEnabled";
const char* const irrelevantState = "irrelevant";
// Limits the user's notifications only; short-term notices do not count towards it.
const int maximumCount = 200;
// Seven days: 7 * 86400 seconds.
const qint64 outdatedAfterSeconds = 604800;

// No QObject parent is given, since the shared pointers own the notification and a parent would
// delete it a second time.
QSharedPointer<Notification> makeNotification(NotificationData data)
{
    return QSharedPointer<MakeSharedHelper<Notification>>::create(std::move(data), nullptr);
}

} // namespace

Center::Center()
    : notificationList_(std::make_unique<Base::NotifyList>())
    , listModel_(std::make_unique<Base::NotifyListModel>(notificationList_.get()))
    , userNotificationList_(std::make_unique<NotificationsFilter>())
    , newNotifications_(std::make_unique<NewNotificationsFilter>())
    , clock_([] { return QDateTime::currentSecsSinceEpoch(); })
{
    userNotificationList_->setSourceModel(listModel_.get());
    userNotificationList_->sort(0, Qt::AscendingOrder);
    newNotifications_->setSourceModel(listModel_.get());

    const Base::StoredSettings settings;
    // Until the user has chosen, desktop notifications are on wherever the desktop supports them,
    // and the sound is off.
    systemNotificationsEnabled_ =
        settings.preferenceFlag(QLatin1String(systemNotificationsKey), systemNotificationsAvailable());
    notificationSoundEnabled_ = settings.preferenceFlag(QLatin1String(notificationSoundKey), false);

    // States announce no change, so the popup list is filtered again on every list change.
    connect(notificationList_.get(), &Base::NotifyList::listChanged, newNotifications_.get(),
        &NewNotificationsFilter::invalidate);
    connect(notificationList_.get(), &Base::NotifyList::listChanged, this, &Center::onNotificationListChanged);
}

// The filters read listModel_, which reads notificationList_, so each is destroyed before what it
// depends on. The disconnection comes first, while the list can still be walked, so that a
// surviving notification no longer calls into the centre.
Center::~Center()
{
    for (const Base::NotifyList::Item& item : *notificationList_)
        if (item)
            disconnect(item.data(), nullptr, this, nullptr);
    // Notifications shared elsewhere outlive the centre.
    newNotifications_.reset();
    userNotificationList_.reset();
    listModel_.reset();
    notificationList_.reset();
}

void Center::push(QSharedPointer<Notification> notification, const QString& key, QPointer<QObject> context,
    bool relist)
{
    if (!notification)
        return;
    const QString label = analyticsLabel(*notification, key);
    if (relist) {
        // A silent re-listing: no toast, timer, key or sound.
        dismiss(notificationList_->indexOf(notification.data()));
    } else {
        // The toast is only for a user who is looking elsewhere: a focused window of the program
        // suppresses it.
        if (!QGuiApplication::focusWindow() && systemNotificationsEnabled_)
            Gui::SystemNotificationCenter::deliver(notification->toSystemNotification());
        if (!notification->pin()) {
            // singleShot() takes an int of milliseconds, hence the clamp: 5 seconds give 5000,
            // while 3000000 seconds would give 3000000000 and are cut to INT_MAX, about 24.8 days.
            // A negative time becomes 0.
            const qint64 milliseconds = std::clamp<qint64>(notification->displayTime() * 1000, 0, INT_MAX);
            // The timer must not keep a removed notification alive, so it holds a weak pointer;
            // with the centre as context object it also lapses when the centre is destroyed.
            QWeakPointer<Notification> weak = notification;
            QTimer::singleShot(static_cast<int>(milliseconds), this, [this, weak] { onTimerEnd(weak); });
        }
        // A key in use is overwritten, so closeByKey() then reaches only the later notification.
        if (!key.isEmpty())
            keys_.insert(key, notification);
        if (notificationSoundEnabled_)
            QSound::play(soundPath_);
    }

    // Listing comes before the steps below because the change signal connects the notification to
    // the centre's slots: a close caused by the context's end has to find them connected and the
    // row present.
    notificationList_->prepend(notification);
    if (notification->isUserNotification())
        saveToStorage(*notification);
    // A cheap first test on all rows; removeOverflow() then counts the user's rows alone. It runs
    // after the saving, so that a dropped row already has the id its stored copy is removed by.
    if (notificationList_->count() > maximumCount)
        removeOverflow();
    // Ties the notification to an object it is about, which closes it on destruction. If the
    // notification goes first, Qt drops the connection.
    if (context)
        connect(context.data(), &QObject::destroyed, notification.data(), &Notification::forceClose);
    if (notification->isUserNotification())
        setUnseenNotificationsCount(unseenCount_ + 1);
    sendEvent(QStringLiteral("Show"), label);
}

void Center::pushNotification(NotificationData data, const QString& key, QPointer<QObject> context, bool relist)
{
    push(makeNotification(std::move(data)), key, std::move(context), relist);
}

// A notice of this kind is neither stored nor counted as unseen, and dismissing it takes its row
// off the list instead of merely hiding it from the popup.
void Center::pushShortTermNotification(const QString& message, ::Notification::Type type)
{
    NotificationData data;
    data.type = type;
    data.title = message;
    data.displayTime = 5;
    data.userNotification = false;
    push(makeNotification(std::move(data)), QString(), QPointer<QObject>(), false);
}

void Center::pushShortTermNotification(const QString& message)
{
    pushShortTermNotification(message, Type::Done);
}

// The message id serves as the key, and that is what stops a repeat while the notification is
// open. Closing removes the key, so the same message can appear again later. Messages with an
// empty id are not held back, because push() records no empty key.
void Center::onMessageReceived(Feedback::Message message)
{
    // A notification gone without a close reason (cleared) no longer blocks the message.
    if (keys_.value(message.id).toStrongRef())
        return;
    NotificationData data;
    data.type = Type::Web;
    data.title = message.title;
    data.description = safeRichText(message.content);
    data.pin = true;
    // Only the first action of a message becomes a button; it opens the action's link and then
    // closes the notification.
    if (!message.actions.isEmpty()) {
        const Feedback::MessageAction& action = message.actions.front();
        data.firstAction = std::make_unique<Action>(action.title, action.url, true);
    }
    sendEvent(QStringLiteral("MessageShow"), message.title + QLatin1Char('|') + message.id);
    push(makeNotification(std::move(data)), message.id, QPointer<QObject>(), false);
}

// Clearing sends no aboutToClose, so entries in keys_ stay behind; they are weak and turn null
// once the last owner lets go of the notification. With false, the stored entries survive and the
// next setStorage() can load them again.
void Center::clearNotifications(bool clearDbEntries)
{
    logger_.debug("clearNotifications(", clearDbEntries ? "true" : "false", ")");
    notificationList_->clear();
    if (clearDbEntries && storage_)
        storage_->removeAll();
}

void Center::clearNotifications()
{
    clearNotifications(true);
}

// The order matters: unsaved user notifications are written first, or the clear would lose them,
// and then everything is read back with its id. Outdated entries can be found only after loading.
// A null storage merely ends the saving and leaves the list as it is.
void Center::setStorage(const boost::shared_ptr<Storage>& storage)
{
    logger_.debug("setStorage");
    storage_ = storage;
    if (!storage_)
        return;
    // Short-term notices are not the user's: only user notifications are kept.
    for (const Base::NotifyList::Item& item : *notificationList_) {
        auto* notification = qobject_cast<Notification*>(item.data());
        if (notification && notification->isUserNotification() && notification->id().isEmpty())
            saveToStorage(*notification);
    }
    notificationList_->clear();
    loadFromStorage();
    removeOutdated();
}

void Center::setSoundPath(const QString& path)
{
    soundPath_ = path;
}

void Center::closeByKey(const QString& key)
{
    // The strong reference keeps the notification alive while its signals run, even if a slot
    // drops the other owners.
    if (QSharedPointer<Notification> notification = keys_.value(key).toStrongRef())
        notification->forceClose();
}

// The clock must be callable: an empty function would make now() throw std::bad_function_call.
void Center::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

NotificationsFilter* Center::userNotificationList() const
{
    return userNotificationList_.get();
}

NewNotificationsFilter* Center::newNotifications() const
{
    return newNotifications_.get();
}

Base::NotifyList* Center::notificationList() const
{
    return notificationList_.get();
}

void Center::setUnseenNotificationsCount(int count)
{
    if (count == unseenCount_)
        return;
    unseenCount_ = count;
    emit unseenNotificationsCountChanged();
}

void Center::setNotificationSoundEnabled(bool enabled)
{
    if (enabled == notificationSoundEnabled_)
        return;
    notificationSoundEnabled_ = enabled;
    emit notificationSoundEnabledChanged();
    Base::StoredSettings().setPreference(QLatin1String(notificationSoundKey), enabled);
}

bool Center::systemNotificationsAvailable()
{
    return Gui::SystemNotificationCenter::isAvailable();
}

void Center::setSystemNotificationsEnabled(bool enabled)
{
    // The early return also leaves the stored preference untouched.
    if (enabled == systemNotificationsEnabled_ || !systemNotificationsAvailable())
        return;
    systemNotificationsEnabled_ = enabled;
    emit systemNotificationsEnabledChanged();
    Base::StoredSettings().setPreference(QLatin1String(systemNotificationsKey), enabled);
}

boost::shared_ptr<Storage> Center::storage() const
{
    return storage_;
}

QString Center::soundPath() const
{
    return soundPath_;
}

// First stage of closing: the row stays listed here. Must be reached through a signal, since the
// notification is identified by sender().
void Center::notificationAboutToClose(QString reason)
{
    const int row = senderRow();
    if (row < 0)
        return;
    auto notification = notificationList_->at<Notification>(row);
    // Looked up before the removal because the event label below still needs the key.
    const QString key = keyOf(notification.data());
    if (!key.isEmpty())
        keys_.remove(key);
    // Only user notifications were counted.
    if (notification->isUserNotification()
        && (reason == QLatin1String("CloseClicked") || reason == QLatin1String("ActionTriggered")))
        setUnseenNotificationsCount(std::max(0, unseenCount_ - 1));
    sendEvent(QStringLiteral("Close"), QStringList{notification->title(), reason, key}.join(QLatin1Char('|')));
}

// Second stage of closing, where the notification leaves the popup.
void Center::notificationCloseTriggered()
{
    dismiss(senderRow());
}

// The index is 1 for the first action and 0 for the second. This arrives before any aboutToClose
// of the same click, so the key can still be found.
void Center::notificationActionTriggered(int actionIndex)
{
    const int row = senderRow();
    if (row < 0)
        return;
    auto notification = notificationList_->at<Notification>(row);
    sendEvent(QStringLiteral("Triggered"),
        QStringList{notification->title(), QString::number(actionIndex), keyOf(notification.data())}.join(
            QLatin1Char('|')));
}

// Unlike a dismissal, this deletes the stored copy too.
void Center::notificationRemoveRequested()
{
    removeAt(senderRow());
}

void Center::onNotificationListChanged(Base::ListChangedSignalArgs args)
{
    switch (args.action()) {
    case Base::ListChangedSignalArgs::Add:
    case Base::ListChangedSignalArgs::Replace:
    case Base::ListChangedSignalArgs::Remove:
    case Base::ListChangedSignalArgs::Reset:
        break;
    default:
        return;
    }
    // UniqueConnection keeps a notification that is reported as new more than once from calling
    // each slot twice, which would lower the unseen count twice.
    for (const auto& item : args.newItems()) {
        auto* notification = qobject_cast<Notification*>(item.data());
        if (!notification)
            continue;
        connect(notification, &Notification::aboutToClose, this, &Center::notificationAboutToClose,
            Qt::UniqueConnection);
        connect(notification, &Notification::closeTriggered, this, &Center::notificationCloseTriggered,
            Qt::UniqueConnection);
        connect(notification, &Notification::actionTriggered, this, &Center::notificationActionTriggered,
            Qt::UniqueConnection);
        connect(notification, &Notification::removeRequested, this, &Center::notificationRemoveRequested,
            Qt::UniqueConnection);
    }
    // An item that is both old and new is still listed and must keep its connections.
    for (const auto& item : args.oldItems())
        if (item && !args.newItems().contains(item))
            disconnect(item.data(), nullptr, this, nullptr);
}

// For a pinned notification "Update" with key "k1", no sound and a focused window, the label is
// "Update|pinned|k1". The "system" part repeats the toast condition in push(), and the two have to
// stay in step.
QString Center::analyticsLabel(const Notification& notification, const QString& key) const
{
    QStringList parts{notification.title()};
    if (notification.pin())
        parts << QStringLiteral("pinned");
    if (notificationSoundEnabled_)
        parts << QStringLiteral("sound");
    if (!QGuiApplication::focusWindow() && systemNotificationsEnabled_)
        parts << QStringLiteral("system");
    if (!key.isEmpty())
        parts << key;
    return parts.join(QLatin1Char('|'));
}

void Center::sendEvent(const QString& action, const QString& label, boost::optional<int> value) const
{
    Feedback::Analytics::addEvent(QStringLiteral("Notification"), action, label, value, QVariantMap(), true);
}

// The notification may be gone or already closing when the time is up; then no second close reason
// is sent.
void Center::onTimerEnd(const QWeakPointer<Notification>& weak)
{
    QSharedPointer<Notification> notification = weak.toStrongRef();
    if (notification && !notification->isClosing())
        notification->closeOnTimerEnd();
}

int Center::senderRow() const
{
    const QObject* source = sender();
    return source ? notificationList_->indexOf(source) : -1;
}

// Walks all keys, as the hash only leads from key to notification. Expired entries yield null and
// match no live notification; an empty result means it was pushed without a key.
QString Center::keyOf(const Notification* notification) const
{
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        if (it.value().toStrongRef().data() == notification)
            return it.key();
    return QString();
}

// The row may be -1, from senderRow() or a re-listing, so a missing notification is an ordinary
// case. User notifications stay in the list for the full view.
void Center::dismiss(int row)
{
    auto notification = notificationList_->at<Notification>(row);
    if (!notification)
        return;
    if (notification->isUserNotification()) {
        notification->setState(QLatin1String(irrelevantState));
        newNotifications_->invalidate();
    } else {
        notificationList_->removeAt(row);
    }
}

void Center::removeOverflow()
{
    if (userNotificationList_->rowCount() <= maximumCount)
        return;
    // Rows count from 0, so with 201 user notifications index 200 is the one past the limit. It is
    // a row of the sorted filter and must be mapped back before it can be used on the list. Each
    // call drops one row at most.
    const QModelIndex oldest = userNotificationList_->mapToSource(userNotificationList_->index(maximumCount, 0));
    if (oldest.isValid())
        removeAt(oldest.row());
}

// Returns whether a row was removed, which removeOutdated() counts. The local shared pointer keeps
// the notification valid until the end.
bool Center::removeAt(int row)
{
    auto notification = notificationList_->at<Notification>(row);
    if (!notification)
        return false;
    removeFromStorage(notification->id());
    notificationList_->removeAt(row);
    return true;
}

void Center::removeFromStorage(const QString& id)
{
    // An empty id means the notification was never stored.
    if (id.isEmpty())
        return;
    boost::uuids::uuid uuid{};
    try {
        // The generator throws on text that is not a UUID; the stored entry is then left alone,
        // but removeAt() still takes the row off the list.
        uuid = boost::uuids::string_generator()(id.toStdString());
    } catch (...) {
        Base::Log().error(QStringLiteral("Notification::Center"), QStringLiteral("Error during lexical cast"));
        return;
    }
    if (storage_)
        storage_->remove(uuid);
}

// Without a storage the id stays empty, which is how setStorage() later recognises what it has to
// save. Actions, pin and key are not stored, so a reloaded entry has no buttons.
void Center::saveToStorage(Notification& notification)
{
    if (!storage_)
        return;
    StorageEntry entry;
    entry.title = notification.title().toStdString();
    entry.description = notification.description().toStdString();
    entry.type = notification.type();
    // The moment of saving, not the notification's own time.
    entry.timestamp = now();
    notification.setId(QString::fromStdString(boost::uuids::to_string(storage_->add(entry))));
}

// Loaded entries bypass push(): they cause no toast, sound, timer, unseen count or second saving,
// and their state keeps them out of the popup.
void Center::loadFromStorage()
{
    Base::NotifyList::Items loaded;
    for (const StorageEntry& entry : storage_->list()) {
        NotificationData data;
        data.title = QString::fromStdString(entry.title);
        data.description = QString::fromStdString(entry.description);
        data.type = static_cast<Type>(entry.type);
        data.timestamp = entry.timestamp;
        data.state = QLatin1String(irrelevantState);
        if (entry.id)
            data.id = QString::fromStdString(boost::uuids::to_string(*entry.id));
        loaded << makeNotification(std::move(data));
    }
    notificationList_->append(loaded);
}

void Center::removeOutdated()
{
    int count = 0;
    const qint64 current = now();
    // Goes from the last row to the first, so a removal does not shift rows still to be visited.
    // An entry aged exactly 604800 seconds stays; one second more and it goes.
    for (int row = notificationList_->count() - 1; row >= 0; --row) {
        auto notification = notificationList_->at<Notification>(row);
        if (notification && current - notification->timestamp() > outdatedAfterSeconds && removeAt(row))
            ++count;
    }
    sendEvent(QStringLiteral("Clear Outdated"), QStringLiteral("Count"), count);
}

qint64 Center::now() const
{
    return clock_();
}

} // namespace Notification

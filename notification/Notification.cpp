/*
 * Holds one notification's data and turns clicks, timeouts and forced closes into signals. Every
 * close goes through closeWith(), which only announces a reason; taking the row off the list or
 * hiding it is left to the centre, which listens to these signals.
 */
#include "notification/Notification.h"

#include "notification/Action.h"
#include "notification/SafeRichText.h"

#include <utility>

namespace Notification {

Notification::Notification(NotificationData data, QObject* parent)
    : QObject(parent)
    , data_(std::move(data))
{
    // A card lays out its whole description on the GUI thread.
    data_.description = elidedRichText(data_.description, maxDescriptionLength);
    for (Action* action : {data_.firstAction.get(), data_.secondAction.get()}) {
        if (action)
            connect(action, &Action::actionTriggered, this, &Notification::actionHasTriggered);
    }
}

Notification::~Notification()
{
    // The actions are owned by data_ and die with it. They are disconnected first so that none can
    // call back into a half-destroyed notification.
    for (Action* action : {data_.firstAction.get(), data_.secondAction.get()}) {
        if (action)
            disconnect(action, nullptr, this, nullptr);
    }
    data_.firstAction.reset();
    data_.secondAction.reset();
}

uchar Notification::type() const
{
    return static_cast<uchar>(data_.type);
}

QString Notification::title() const
{
    return data_.title;
}

QString Notification::description() const
{
    return data_.description;
}

Action* Notification::firstAction() const
{
    return data_.firstAction.get();
}

Action* Notification::secondAction() const
{
    return data_.secondAction.get();
}

QDateTime Notification::time() const
{
    return QDateTime::fromSecsSinceEpoch(data_.timestamp, Qt::LocalTime);
}

qlonglong Notification::timestamp() const
{
    return data_.timestamp;
}

bool Notification::pin() const
{
    return data_.pin;
}

bool Notification::isUserNotification() const
{
    return data_.userNotification;
}

qint64 Notification::displayTime() const
{
    return data_.displayTime;
}

QString Notification::state() const
{
    return data_.state;
}

void Notification::setState(const QString& state)
{
    if (data_.state != state)
        data_.state = state;
}

QString Notification::id() const
{
    return data_.id;
}

void Notification::setId(const QString& id)
{
    if (data_.id != id)
        data_.id = id;
}

bool Notification::isClosing() const
{
    return closing_;
}

Gui::SystemNotification Notification::toSystemNotification() const
{
    Gui::SystemNotification notification;
    notification.firstLine = data_.title;
    // The desktop shows text; a server that reads markup gets it escaped there.
    notification.thirdLine = richTextAsPlainText(data_.description);
    return notification;
}

void Notification::closeOnTimerEnd()
{
    closeWith(QStringLiteral("TimerEnd"));
}

void Notification::forceClose()
{
    closeWith(QStringLiteral("ForceClosed"));
}

void Notification::actionHasTriggered()
{
    auto* action = qobject_cast<Action*>(sender());
    if (!action)
        return;
    // Sent before the close below, because the centre forgets the notification's key on
    // aboutToClose and needs it to report the click.
    emit actionTriggered(action == data_.firstAction.get() ? 1 : 0);
    if (action->closeAfterTrigger())
        closeWith(QStringLiteral("ActionTriggered"));
}

void Notification::close()
{
    // The centre compares this text, like "ActionTriggered", to lower its unseen count, so both
    // sides must change together.
    closeWith(QStringLiteral("CloseClicked"));
}

void Notification::remove()
{
    // Gives only the reason; the stored copy goes when the centre receives removeRequested.
    closeWith(QStringLiteral("RemoveClicked"));
}

void Notification::closeWith(const QString& reason)
{
    // Set before the signal so that slots already see isClosing(), and not cleared again: a
    // display timer that ends later then does nothing.
    closing_ = true;
    emit aboutToClose(reason);
}

} // namespace Notification

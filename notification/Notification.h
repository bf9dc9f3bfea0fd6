#pragma once

#include "notification/NotificationData.h"

#include "gui/SystemNotification.h"

#include <QDateTime>
#include <QEnableSharedFromThis>
#include <QObject>
#include <QString>

namespace Notification {

// One entry of the notification centre, read by QML. Made only as a shared
// object through MakeSharedHelper with a null parent; its buttons live and die
// with it. Every way of closing sets the closing flag and announces
// aboutToClose(reason); the views and the centre do the rest.
class Notification : public QObject, public QEnableSharedFromThis<Notification> {
    Q_OBJECT
    Q_PROPERTY(uchar type READ type CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(Action* firstAction READ firstAction CONSTANT)
    Q_PROPERTY(Action* secondAction READ secondAction CONSTANT)
    Q_PROPERTY(QDateTime time READ time CONSTANT)
    Q_PROPERTY(qlonglong timestamp READ timestamp CONSTANT)
    Q_PROPERTY(bool pin READ pin CONSTANT)

public:
    // Longer descriptions are cut, with an ellipsis.
    static constexpr int maxDescriptionLength = 2000;

    Notification(NotificationData data, QObject* parent);
    ~Notification() override;

    const NotificationData& data() const { return data_; }

    uchar type() const;
    QString title() const;
    QString description() const;
    Action* firstAction() const;
    Action* secondAction() const;
    // The timestamp as a local date-time.
    QDateTime time() const;
    qlonglong timestamp() const;
    bool pin() const;

    bool isUserNotification() const;
    qint64 displayTime() const;
    QString state() const;
    void setState(const QString& state);
    QString id() const;
    void setId(const QString& id);
    bool isClosing() const;
    Gui::SystemNotification toSystemNotification() const;

    // The centre's auto-close: the display time is over.
    void closeOnTimerEnd();

signals:
    // 1 for the first button, 0 for the second.
    void actionTriggered(int index);
    void aboutToClose(QString reason);
    // Emitted by the views after their fade-out.
    void closeTriggered();
    void removeRequested();

public slots:
    void forceClose();
    void actionHasTriggered();

public:
    Q_INVOKABLE void close();
    Q_INVOKABLE void remove();

private:
    void closeWith(const QString& reason);

    NotificationData data_;
    bool closing_ = false;
};

} // namespace Notification

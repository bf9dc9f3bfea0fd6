/*
 * Lets QML tests put notifications into the process-wide centre, fire their buttons and see what
 * reached the database. The centre is a singleton, so its list is shared by every fixture in the
 * process and stays until reset() clears it, while the run counter belongs to one fixture.
 * attachStorage() opens the path that storedTitles() later queries on its own, outside that
 * connection.
 */
#include "NotificationFixture.h"

#include "notification/Action.h"
#include "notification/Center.h"
#include "notification/Notification.h"

#include "lumora/MakeSharedHelper.h"
#include "notification/StorageSQLite.h"

#include "lumora/sqlite/SQLiteAPI.h"
#include "lumora/sqlite/SQLiteConnection.h"

#include "SqliteShell.h"

#include <QDateTime>
#include <QMetaType>
#include <QQmlEngine>

#include <boost/make_shared.hpp>

#include <memory>

NotificationFixture::NotificationFixture(const QString& databasePath, QObject* parent)
    : QObject(parent)
    , databasePath_(databasePath.toStdString())
{
}

QObject* NotificationFixture::push(int kind, const QString& title, const QString& description,
    const QStringList& buttons, int ageSeconds, bool pin, int displayTime, bool user)
{
    Notification::NotificationData data;
    data.type = static_cast<Notification::Type>(kind);
    data.title = title;
    data.description = description;
    // Whole seconds since the epoch: an ageSeconds of 3600 dates it one hour back, a negative one
    // in the future.
    data.timestamp = QDateTime::currentSecsSinceEpoch() - ageSeconds;
    data.pin = pin;
    data.displayTime = displayTime;
    data.userNotification = user;
    // Both buttons share this handler, which captures the fixture, so the fixture must outlive any
    // button that can still run.
    auto count = [this] {
        ++handlerRuns_;
        emit handlerRunsChanged();
    };
    if (!buttons.isEmpty())
        data.firstAction = std::make_unique<Notification::Action>(buttons.value(0), count, true);
    // Two actions at most: titles A, B and C give buttons A and B.
    if (buttons.size() > 1)
        data.secondAction = std::make_unique<Notification::Action>(buttons.value(1), count, true);
    auto notification = QSharedPointer<MakeSharedHelper<Notification::Notification>>::create(std::move(data), nullptr);
    // Shared by the centre: QML must never collect it.
    QQmlEngine::setObjectOwnership(notification.data(), QQmlEngine::CppOwnership);
    Notification::Center::instance()->push(notification, QString(), nullptr, false);
    // The raw pointer keeps nothing alive; it is valid only while a shared pointer still holds the
    // notification.
    return notification.data();
}

void NotificationFixture::reset()
{
    Notification::Center::instance()->clearNotifications(true);
    Notification::Center::instance()->setUnseenNotificationsCount(0);
    handlerRuns_ = 0;
    emit handlerRunsChanged();
}

void NotificationFixture::attachStorage()
{
    auto connection = lumora::sqlite::Connection::open(databasePath_, lumora::sqlite::ReadWrite | lumora::sqlite::Create);
    Notification::Center::instance()->setStorage(boost::make_shared<Notification::StorageSQLite>(connection));
}

QStringList NotificationFixture::storedTitles() const
{
    const auto result =
        lumora::test::sqliteShell(databasePath_, "SELECT title FROM Notifications ORDER BY title");
    // Splitting an empty string would give a list of one empty title, not an empty list.
    if (result.output.empty())
        return {};
    return QString::fromStdString(result.output).split(QLatin1Char('\n'));
}

bool NotificationFixture::isMetaTypeKnown(const QString& name) const
{
    return QMetaType::type(name.toLatin1().constData()) != QMetaType::UnknownType;
}

// The notification record's defaults and its buttons.
#include "notification/NotificationData.h"

#include "SignalCounter.h"

#include <QDateTime>
#include <QVariant>

#include <gtest/gtest.h>

#include <utility>

using lumora::test::SignalCounter;

TEST(NotificationDataTest, NewRecordHasTheDocumentedDefaults)
{
    // The clock is read on both sides of the construction because the record stamps itself; the
    // checks only bound the timestamp, and all three values are equal when no second boundary is
    // crossed.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    Notification::NotificationData data;
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(data.type, Notification::Type::Information);
    // The numbers are pinned as well as the names: the notification's type property is read as an
    // unsigned char, so a new enumerator placed before these would shift what its readers see.
    EXPECT_EQ(int(Notification::Type::Web), 0);
    EXPECT_EQ(int(Notification::Type::Settings), 4);
    EXPECT_EQ(int(Notification::Type::Done), 5);
    EXPECT_EQ(int(Notification::Type::Error), 6);
    EXPECT_FALSE(data.pin);
    EXPECT_EQ(data.displayTime, 10);
    EXPECT_TRUE(data.userNotification);
    EXPECT_TRUE(data.state.isEmpty());
    EXPECT_TRUE(data.id.isEmpty());
    EXPECT_GE(data.timestamp, before);
    EXPECT_LE(data.timestamp, after);
    EXPECT_FALSE(data.firstAction);
    EXPECT_FALSE(data.secondAction);
}

TEST(NotificationDataTest, ButtonRunsItsHandlerThenAnnouncesIt)
{
    int runs = 0;
    bool announcedAfterRun = false;
    Notification::Action action(QStringLiteral("Install"), [&runs] { ++runs; }, true);
    // The comparison runs while the signal is being delivered, so the flag stays false if the
    // announcement comes before the handler has raised runs to 1.
    QObject::connect(&action, &Notification::Action::actionTriggered, [&] { announcedAfterRun = runs == 1; });
    action.action()->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(announcedAfterRun);
    EXPECT_TRUE(action.closeAfterTrigger());
    EXPECT_EQ(action.property("title").toString(), "Install");
}

TEST(NotificationDataTest, DisabledButtonRunsNothing)
{
    int runs = 0;
    Notification::Action action(QStringLiteral("Later"), [&runs] { ++runs; }, false);
    SignalCounter announced(&action, &Notification::Action::actionTriggered);
    action.action()->setEnabled(false);
    action.action()->trigger();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(announced.count, 0);
    EXPECT_FALSE(action.closeAfterTrigger());
}

TEST(NotificationDataTest, MovingTheRecordMovesTheButtons)
{
    Notification::NotificationData data;
    data.firstAction = std::make_unique<Notification::Action>(QStringLiteral("A"), [] {}, true);
    // The address is taken before the move, since data.firstAction is null afterwards; an equal
    // address proves the same button changed hands and connections made to it still hold.
    Notification::Action* button = data.firstAction.get();
    Notification::NotificationData moved = std::move(data);
    EXPECT_EQ(moved.firstAction.get(), button);
    EXPECT_FALSE(data.firstAction);
}

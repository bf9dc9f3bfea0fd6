// The notification object and the centre's push as far as they exist here.
#include "lumora/MakeSharedHelper.h"
#include "notification/Center.h"
#include "notification/Notification.h"

#include <QPointer>
#include <QSharedPointer>

#include <gtest/gtest.h>

TEST(NotificationTest, KeepsItsRecordAndIsSharedAsAQObject)
{
    Notification::NotificationData data;
    data.title = QStringLiteral("Title");
    data.description = QStringLiteral("Text");
    data.displayTime = 7;
    QSharedPointer<Notification::Notification> notification =
        QSharedPointer<MakeSharedHelper<Notification::Notification>>::create(std::move(data), nullptr);
    EXPECT_EQ(notification->parent(), nullptr);
    EXPECT_EQ(notification->data().title, "Title");
    EXPECT_EQ(notification->data().description, "Text");
    EXPECT_EQ(notification->data().displayTime, 7);
    EXPECT_EQ(notification->sharedFromThis(), notification);
    QPointer<Notification::Notification> watch = notification.data();
    notification.reset();
    EXPECT_TRUE(watch.isNull());
}

TEST(NotificationTest, CentreRecordsEachPushAndClearsThem)
{
    Notification::Center* center = Notification::Center::instance();
    ASSERT_NE(center, nullptr);
    auto first = QSharedPointer<MakeSharedHelper<Notification::Notification>>::create(
        Notification::NotificationData(), nullptr);
    QObject context;
    center->push(first, QStringLiteral("key"), &context, true);
    center->push(first, QString(), nullptr, false);
    const auto& pushed = center->pushedNotifications();
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[0].notification, first);
    EXPECT_EQ(pushed[0].key, "key");
    EXPECT_TRUE(pushed[0].hasContext);
    EXPECT_TRUE(pushed[0].relist);
    EXPECT_FALSE(pushed[1].hasContext);
    EXPECT_FALSE(pushed[1].relist);
    EXPECT_TRUE(center->notifications().empty());
    center->clearNotifications();
    EXPECT_TRUE(center->pushedNotifications().empty());
    Notification::Center::destroyInstance();
}

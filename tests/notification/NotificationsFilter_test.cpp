// The popup filter and the full list over a hand-made list of notifications.
#include "base/NotifyList.h"
#include "base/NotifyListModel.h"
#include "lumora/MakeSharedHelper.h"
#include "notification/NewNotificationsFilter.h"
#include "notification/Notification.h"
#include "notification/NotificationsFilter.h"

#include <QSharedPointer>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Notification::NotificationData;

// Both proxies sit on one model over one list, so a single push shows how each of them filters and
// orders the same rows.
class NotificationsFilterTest : public ::testing::Test {
protected:
    NotificationsFilterTest()
    {
        full.setSourceModel(&model);
        // The order of full comes from this sort. The popup gets no sort call, so its rows follow
        // the source model.
        full.sort(0, Qt::AscendingOrder);
        popup.setSourceModel(&model);
    }

    // Pushed at the front, as the centre does.
    QSharedPointer<Notification::Notification> push(const QString& title, qint64 timestamp, bool user = true)
    {
        NotificationData data;
        data.title = title;
        data.timestamp = timestamp;
        data.userNotification = user;
        auto notification =
            QSharedPointer<MakeSharedHelper<Notification::Notification>>::create(std::move(data), nullptr);
        list.prepend(notification);
        return notification;
    }

    static QStringList titles(const QAbstractItemModel& proxy)
    {
        QStringList result;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            // The index is taken from the proxy, so rows come out in the proxy's order and a
            // filtered row is not visited.
            auto* object = proxy.index(row, 0).data(Base::NotifyListModel::ObjectRole).value<QObject*>();
            result << object->property("title").toString();
        }
        return result;
    }

    // Declared before the model and the proxies, so it is built before them and destroyed after
    // them; the model holds a pointer to it.
    Base::NotifyList list;
    Base::NotifyListModel model{&list};
    Notification::NotificationsFilter full;
    Notification::NewNotificationsFilter popup;
};

} // namespace

TEST_F(NotificationsFilterTest, FullListIsNewestTimestampFirst)
{
    push("ten", 10);
    push("thirty", 30);
    push("twenty", 20);
    EXPECT_EQ(titles(full), QStringList({"thirty", "twenty", "ten"}));
    // The popup keeps the list's order: newest push first.
    EXPECT_EQ(titles(popup), QStringList({"twenty", "thirty", "ten"}));
}

TEST_F(NotificationsFilterTest, EqualTimestampsKeepTheSourceOrder)
{
    // Each push goes to the front, so the source order is third, second, first. Equal timestamps
    // must leave exactly that order in the sorted list.
    push("first", 50);
    push("second", 50);
    push("third", 50);
    EXPECT_EQ(titles(full), QStringList({"third", "second", "first"}));
}

TEST_F(NotificationsFilterTest, ShortTermNotificationIsInThePopupOnly)
{
    push("user", 10);
    // The false clears userNotification, the only thing apart from title and time that differs
    // from the row above.
    push("short", 20, false);
    EXPECT_EQ(titles(popup), QStringList({"short", "user"}));
    EXPECT_EQ(titles(full), QStringList({"user"}));
}

TEST_F(NotificationsFilterTest, IrrelevantStateLeavesThePopupAfterInvalidate)
{
    auto seen = push("seen", 10);
    push("other", 20);
    seen->setState(QStringLiteral("irrelevant"));
    // The state changed after the row was already in the model, so the popup is made to filter
    // again before it is read. The full list takes no account of this state.
    popup.invalidate();
    EXPECT_EQ(titles(popup), QStringList({"other"}));
    EXPECT_EQ(titles(full), QStringList({"other", "seen"}));
}

TEST_F(NotificationsFilterTest, StateComparisonIsCaseSensitive)
{
    auto shown = push("shown", 10);
    shown->setState(QStringLiteral("Irrelevant"));
    popup.invalidate();
    EXPECT_EQ(titles(popup), QStringList({"shown"}));
}

TEST_F(NotificationsFilterTest, RemovedRowsLeaveBothLists)
{
    push("a", 10);
    auto b = push("b", 20);
    // The local b still holds a reference, so the object outlives its removal from the list.
    list.removeAt(list.indexOf(b.data()));
    popup.invalidate();
    EXPECT_EQ(titles(full), QStringList({"a"}));
    EXPECT_EQ(titles(popup), QStringList({"a"}));
}

TEST_F(NotificationsFilterTest, RowWithoutANotificationIsInNeither)
{
    // A plain QObject has no title property and would read as an empty string, so a row let
    // through would show as an extra "" in the titles.
    list.prepend(QSharedPointer<QObject>::create());
    push("a", 10);
    EXPECT_EQ(titles(full), QStringList({"a"}));
    EXPECT_EQ(titles(popup), QStringList({"a"}));
}

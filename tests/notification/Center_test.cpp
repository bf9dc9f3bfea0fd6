// The notification centre: pushes, closing, the two filters, the unseen
// count, messages, the store, toasts and analytics.
#include "notification/Center.h"

#include "base/NotifyList.h"
#include "feedback/Analytics.h"
#include "feedback/UrlParams.h"
#include "lumora/MakeSharedHelper.h"
#include "lumora/sqlite/SQLiteConnection.h"
#include "notification/Action.h"
#include "notification/NewNotificationsFilter.h"
#include "notification/Notification.h"
#include "notification/NotificationsFilter.h"
#include "notification/SafeRichText.h"
#include "notification/StorageSQLite.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/PlatformServices.h"

#include "CollectServer.h"
#include "FakeNotificationServer.h"
#include "LogCapture.h"
#include "PrivateSessionBus.h"
#include "SqliteShell.h"
#include "TempDir.h"
#include "UrlRecorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include <boost/asio/executor.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using lumora::test::LogCapture;
using lumora::test::sqliteShell;
using lumora::test::waitFor;
using Notification::Center;
using Notification::NotificationData;

namespace {

const qint64 fixedNow = 1'800'000'000;

struct Hit {
    std::string action;
    std::string label;
    std::string value;
};

// Analytics events of category "Notification", oldest first.
std::vector<Hit> hits(const LogCapture& log)
{
    const std::string prefix = "event category=Notification action=";
    std::vector<Hit> result;
    for (const auto& record : log.records()) {
        if (record.channel != std::string("Feedback") || record.message.rfind(prefix, 0) != 0)
            continue;
        const std::string& m = record.message;
        const auto label = m.find(" label=");
        const auto value = m.find(" value=");
        const auto properties = m.find(" properties=");
        result.push_back({m.substr(prefix.size(), label - prefix.size()), m.substr(label + 7, value - label - 7),
            m.substr(value + 7, properties - value - 7)});
    }
    return result;
}

std::vector<std::string> labelsOf(const std::vector<Hit>& hits, const std::string& action)
{
    std::vector<std::string> labels;
    for (const auto& hit : hits)
        if (hit.action == action)
            labels.push_back(hit.label);
    return labels;
}

QStringList titles(const QAbstractItemModel* model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data(Qt::UserRole + 1).value<QObject*>()->property("title").toString();
    return result;
}

class CenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString((dir / "config").string())));
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("CenterTest"));
        auto owned = std::make_unique<Platform::FakeDesktopNotifications>();
        desktop = owned.get();
        Platform::PlatformServices::setDesktopNotifications(std::move(owned));
        Feedback::Analytics::create(nullptr, QString(), QStringLiteral("client"), QStringLiteral("LumoraTest"),
            QStringLiteral("1.0"), 1);
    }

    void TearDown() override
    {
        Center::destroyInstance();
        delete restarted;
        Feedback::Analytics::destroyInstance();
        Feedback::UrlParams::destroyInstance();
        Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
    }

    // The centre, made on first use; toasts are off unless a test turns them on.
    Center* center()
    {
        Center* live = restarted ? restarted : Center::instance();
        if (!configured) {
            configured = true;
            live->setSystemNotificationsEnabled(false);
            live->setClock([this] { return now; });
        }
        return live;
    }

    // A new centre, as at the next start of the program.
    Center* restart()
    {
        Center::destroyInstance();
        restarted = new MakeSharedHelper<Center>();
        configured = false;
        return center();
    }

    boost::shared_ptr<Notification::StorageSQLite> openStore()
    {
        auto connection = lumora::sqlite::Connection::open(database, lumora::sqlite::ReadWrite | lumora::sqlite::Create);
        return boost::make_shared<Notification::StorageSQLite>(connection);
    }

    std::string sql(const std::string& statement) { return sqliteShell(database, statement).output; }

    static NotificationData record(const QString& title, qint64 timestamp = fixedNow, bool pin = false)
    {
        NotificationData data;
        data.title = title;
        data.description = QStringLiteral("Text");
        data.timestamp = timestamp;
        data.pin = pin;
        return data;
    }

    QSharedPointer<Notification::Notification> push(NotificationData data, const QString& key = QString())
    {
        auto notification =
            QSharedPointer<MakeSharedHelper<Notification::Notification>>::create(std::move(data), nullptr);
        center()->push(notification, key, nullptr, false);
        return notification;
    }

    static Feedback::Message message(const QString& id, const QString& title, const QString& content, int actions)
    {
        Feedback::Message m;
        m.id = id;
        m.title = title;
        m.content = content;
        for (int k = 0; k < actions; ++k)
            m.actions.append({QStringLiteral("Button %1").arg(k), QStringLiteral("https://example.org/%1").arg(k)});
        return m;
    }

    lumora::test::TempDir dir;
    std::string database = (dir / "app.db").string();
    qint64 now = fixedNow;
    Platform::FakeDesktopNotifications* desktop = nullptr;
    Center* restarted = nullptr;
    bool configured = false;
    LogCapture log;
};

} // namespace

TEST(CenterMetaObject, PropertiesAndMethodsInTheirOrder)
{
    const QMetaObject& meta = Center::staticMetaObject;
    QStringList properties;
    for (int k = meta.propertyOffset(); k < meta.propertyCount(); ++k)
        properties << QString::fromLatin1(meta.property(k).name());
    EXPECT_EQ(properties, QStringList({"userNotificationList", "newNotifications", "unseenNotificationsCount",
                              "notificationSoundEnabled", "systemNotificationsAvailable", "systemNotificationsEnabled"}));
    QStringList methods;
    for (int k = meta.methodOffset(); k < meta.methodCount(); ++k)
        methods << QString::fromLatin1(meta.method(k).methodSignature());
    EXPECT_EQ(methods, QStringList({"notificationSoundEnabledChanged()", "systemNotificationsEnabledChanged()",
                           "unseenNotificationsCountChanged()", "notificationAboutToClose(QString)",
                           "notificationCloseTriggered()", "notificationActionTriggered(int)",
                           "notificationRemoveRequested()", "onNotificationListChanged(Base::ListChangedSignalArgs)",
                           "clearNotifications(bool)", "clearNotifications()",
                           "pushShortTermNotification(QString,::Notification::Type)",
                           "pushShortTermNotification(QString)"}));
}

TEST_F(CenterTest, UserNotificationWithAKeyFromPushToDismissal)
{
    QSignalSpy counted(center(), &Center::unseenNotificationsCountChanged);
    auto notification = push(record(QStringLiteral("Title")), QStringLiteral("k1"));

    ASSERT_EQ(center()->notificationList()->count(), 1);
    EXPECT_EQ(center()->notificationList()->at(0), notification);
    EXPECT_EQ(titles(center()->newNotifications()), QStringList{"Title"});
    EXPECT_EQ(titles(center()->userNotificationList()), QStringList{"Title"});
    EXPECT_EQ(center()->unseenNotificationsCount(), 1);
    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(labelsOf(hits(log), "Show"), std::vector<std::string>{"Title|k1"});

    notification->close();
    QSignalSpy closing(notification.data(), &Notification::Notification::aboutToClose);
    center()->closeByKey(QStringLiteral("k1"));
    EXPECT_EQ(closing.count(), 0);
    EXPECT_EQ(center()->unseenNotificationsCount(), 0);
    EXPECT_EQ(labelsOf(hits(log), "Close"), std::vector<std::string>{"Title|CloseClicked|k1"});

    emit notification->closeTriggered();
    EXPECT_TRUE(titles(center()->newNotifications()).isEmpty());
    EXPECT_EQ(titles(center()->userNotificationList()), QStringList{"Title"});
    EXPECT_EQ(notification->state(), "irrelevant");
}

TEST_F(CenterTest, CloseByKeyForceClosesTheOpenNotification)
{
    auto notification = push(record(QStringLiteral("Title")), QStringLiteral("k"));
    QSignalSpy closing(notification.data(), &Notification::Notification::aboutToClose);
    center()->closeByKey(QStringLiteral("k"));
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(closing.at(0).at(0).toString(), "ForceClosed");
    EXPECT_EQ(center()->unseenNotificationsCount(), 1);
}

TEST_F(CenterTest, DestroyedContextForceClosesTheNotification)
{
    auto notification =
        QSharedPointer<MakeSharedHelper<Notification::Notification>>::create(record(QStringLiteral("T")), nullptr);
    auto context = std::make_unique<QObject>();
    center()->push(notification, QString(), context.get(), false);
    QSignalSpy closing(notification.data(), &Notification::Notification::aboutToClose);
    context.reset();
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(closing.at(0).at(0).toString(), "ForceClosed");
}

TEST_F(CenterTest, ShortTermNotificationIsInThePopupOnly)
{
    center()->setStorage(openStore());
    QSignalSpy counted(center(), &Center::unseenNotificationsCountChanged);
    ASSERT_TRUE(QMetaObject::invokeMethod(center(), "pushShortTermNotification", Q_ARG(QString, "Copied")));

    ASSERT_EQ(center()->notificationList()->count(), 1);
    auto notification = center()->notificationList()->at<Notification::Notification>(0);
    EXPECT_EQ(notification->type(), 5);
    EXPECT_EQ(notification->displayTime(), 5);
    EXPECT_FALSE(notification->isUserNotification());
    EXPECT_EQ(titles(center()->newNotifications()), QStringList{"Copied"});
    EXPECT_TRUE(titles(center()->userNotificationList()).isEmpty());
    EXPECT_EQ(counted.count(), 0);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "0");

    center()->pushShortTermNotification(QStringLiteral("Failed"), Notification::Type::Error);
    EXPECT_EQ(center()->notificationList()->at<Notification::Notification>(0)->type(), 6);

    // Its view's fade-out removes it.
    emit notification->closeTriggered();
    EXPECT_EQ(center()->notificationList()->count(), 1);
}

TEST_F(CenterTest, UnpinnedNotificationClosesWhenItsTimeIsOver)
{
    NotificationData data = record(QStringLiteral("Soon"));
    data.displayTime = 1;
    QElapsedTimer elapsed;
    elapsed.start();
    auto notification = push(std::move(data));
    QSignalSpy closing(notification.data(), &Notification::Notification::aboutToClose);
    ASSERT_TRUE(waitFor([&] { return closing.count() > 0; }, 5000));
    EXPECT_GE(elapsed.elapsed(), 900);
    EXPECT_EQ(closing.at(0).at(0).toString(), "TimerEnd");
    EXPECT_TRUE(notification->isClosing());
    EXPECT_EQ(labelsOf(hits(log), "Close"), std::vector<std::string>{"Soon|TimerEnd|"});
}

TEST_F(CenterTest, PinnedNotificationStaysOpen)
{
    NotificationData data = record(QStringLiteral("Pinned"), fixedNow, true);
    data.displayTime = 1;
    auto notification = push(std::move(data));
    QTest::qWait(2000);
    EXPECT_FALSE(notification->isClosing());
}

TEST_F(CenterTest, TimerOfAClosingOrGoneNotificationDoesNothing)
{
    NotificationData closingData = record(QStringLiteral("Closing"));
    closingData.displayTime = 1;
    auto closing = push(std::move(closingData));
    QSignalSpy reasons(closing.data(), &Notification::Notification::aboutToClose);
    closing->close();

    NotificationData goneData = record(QStringLiteral("Gone"));
    goneData.displayTime = 1;
    goneData.userNotification = false;
    QPointer<Notification::Notification> gone = push(std::move(goneData)).data();
    emit gone->closeTriggered(); // the popup's fade-out removes a short-term notification
    EXPECT_TRUE(gone.isNull());

    QTest::qWait(1500);
    EXPECT_EQ(reasons.count(), 1);
    EXPECT_EQ(labelsOf(hits(log), "Close"), std::vector<std::string>{"Closing|CloseClicked|"});
}

namespace {

struct CountCase {
    const char* name;
    void (*close)(Notification::Notification&);
    int remaining;
};

const CountCase countCases[] = {
    {"CloseClicked", [](Notification::Notification& n) { n.close(); }, 0},
    {"ActionTriggered", [](Notification::Notification& n) { n.firstAction()->action()->trigger(); }, 0},
    {"TimerEnd", [](Notification::Notification& n) { n.closeOnTimerEnd(); }, 1},
    {"ForceClosed", [](Notification::Notification& n) { n.forceClose(); }, 1},
    {"RemoveClicked", [](Notification::Notification& n) { n.remove(); }, 1},
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.name;
}

class CenterCountTest : public CenterTest, public ::testing::WithParamInterface<CountCase> {};

} // namespace

TEST_P(CenterCountTest, OnlyTheUsersOwnClosingLowersTheCount)
{
    NotificationData data = record(QStringLiteral("T"));
    data.firstAction = std::make_unique<Notification::Action>(QStringLiteral("Go"), [] {}, true);
    auto notification = push(std::move(data));
    ASSERT_EQ(center()->unseenNotificationsCount(), 1);
    GetParam().close(*notification);
    EXPECT_EQ(center()->unseenNotificationsCount(), GetParam().remaining);
}

INSTANTIATE_TEST_SUITE_P(Reasons, CenterCountTest, ::testing::ValuesIn(countCases),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(CenterTest, ClosingAShortTermNoticeLeavesTheCountAlone)
{
    push(record(QStringLiteral("Unseen")));
    NotificationData data = record(QStringLiteral("Short"));
    data.userNotification = false;
    data.firstAction = std::make_unique<Notification::Action>(QStringLiteral("Ok"), [] {}, true);
    auto notice = push(std::move(data));
    notice->firstAction()->action()->trigger();
    notice->close();
    EXPECT_EQ(center()->unseenNotificationsCount(), 1);
}

TEST_F(CenterTest, CountNeverGoesBelowZeroAndEqualWritesAreSilent)
{
    auto notification = push(record(QStringLiteral("T")));
    QSignalSpy counted(center(), &Center::unseenNotificationsCountChanged);
    ASSERT_TRUE(center()->setProperty("unseenNotificationsCount", 0));
    EXPECT_EQ(counted.count(), 1);
    center()->setUnseenNotificationsCount(0);
    EXPECT_EQ(counted.count(), 1);
    notification->close();
    EXPECT_EQ(center()->unseenNotificationsCount(), 0);
    EXPECT_EQ(counted.count(), 1);
}

TEST_F(CenterTest, MessageBecomesOnePinnedWebNotificationWithRestrictedText)
{
    Feedback::UrlParams::create(QStringLiteral("app"), QStringLiteral("de_DE"), QString());
    lumora::test::UrlRecorder recorder;
    Feedback::Message m = message(QStringLiteral("m-1"), QStringLiteral("Sale"),
        QStringLiteral("<b>Big</b> sale<img src=\"https://x.example/y.png\">"), 2);

    center()->onMessageReceived(m);
    ASSERT_EQ(center()->notificationList()->count(), 1);
    auto notification = center()->notificationList()->at<Notification::Notification>(0);
    EXPECT_EQ(notification->type(), 0);
    EXPECT_TRUE(notification->pin());
    EXPECT_TRUE(notification->isUserNotification());
    EXPECT_EQ(notification->description(), "<b>Big</b> sale&lt;img src=&quot;https://x.example/y.png&quot;&gt;");
    ASSERT_NE(notification->firstAction(), nullptr);
    EXPECT_EQ(notification->firstAction()->title(), "Button 0");
    EXPECT_EQ(notification->secondAction(), nullptr);
    const auto events = hits(log);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].action, "MessageShow");
    EXPECT_EQ(events[0].label, "Sale|m-1");
    EXPECT_EQ(events[1].action, "Show");
    EXPECT_EQ(events[1].label, "Sale|pinned|m-1");

    center()->onMessageReceived(m);
    EXPECT_EQ(center()->notificationList()->count(), 1);

    center()->clearNotifications();
    notification.reset();
    center()->onMessageReceived(m);
    ASSERT_EQ(center()->notificationList()->count(), 1);

    notification = center()->notificationList()->at<Notification::Notification>(0);
    QSignalSpy closing(notification.data(), &Notification::Notification::aboutToClose);
    notification->firstAction()->action()->trigger();
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.at(0).toString(), "https://example.org/0?source=app&redirect-locale=de");
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(closing.at(0).at(0).toString(), "ActionTriggered");
}

TEST_F(CenterTest, MessageWithoutActionsHasNoButton)
{
    center()->onMessageReceived(message(QStringLiteral("m-2"), QStringLiteral("News"), QStringLiteral("Plain"), 0));
    auto notification = center()->notificationList()->at<Notification::Notification>(0);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->firstAction(), nullptr);
    EXPECT_EQ(notification->description(), "Plain");
}

TEST_F(CenterTest, TwoHundredAndOnePushesKeepTheNewestTwoHundred)
{
    center()->setStorage(openStore());
    for (int k = 0; k < 201; ++k)
        push(record(QStringLiteral("n%1").arg(k, 3, 10, QLatin1Char('0')), fixedNow - 1000 + k));
    EXPECT_EQ(center()->notificationList()->count(), 200);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "200");
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications WHERE title = 'n000'"), "0");
    EXPECT_FALSE(titles(center()->userNotificationList()).contains("n000"));
    EXPECT_EQ(titles(center()->userNotificationList()).first(), "n200");
}

TEST_F(CenterTest, RemoveDeletesTheRowAndClearingEmptiesTheTable)
{
    center()->setStorage(openStore());
    auto first = push(record(QStringLiteral("first")));
    push(record(QStringLiteral("second")));
    push(record(QStringLiteral("third")));
    EXPECT_EQ(first->id().size(), 36);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "3");

    first->remove();
    emit first->removeRequested();
    EXPECT_EQ(center()->notificationList()->count(), 2);
    EXPECT_EQ(sql("SELECT group_concat(title) FROM (SELECT title FROM Notifications ORDER BY title)"),
        "second,third");

    center()->clearNotifications(false);
    EXPECT_EQ(center()->notificationList()->count(), 0);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "2");
    push(record(QStringLiteral("fourth")));
    center()->clearNotifications();
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "0");
}

TEST_F(CenterTest, IdThatIsNoUuidIsLoggedAndRemovesNothingStored)
{
    center()->setStorage(openStore());
    push(record(QStringLiteral("kept")));
    NotificationData data = record(QStringLiteral("odd"));
    data.userNotification = false;
    data.id = QStringLiteral("not-a-uuid");
    auto odd = push(std::move(data));
    odd->remove();
    emit odd->removeRequested();
    EXPECT_EQ(titles(center()->newNotifications()), QStringList{"kept"});
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "kept");
    const auto errors = log.containing("Error during lexical cast");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].severity, lumora::severity_level::error);
    EXPECT_EQ(errors[0].channel, "Notification::Center");
}

TEST_F(CenterTest, UppercaseIdRemovesItsRow)
{
    center()->setStorage(openStore());
    auto notification = push(record(QStringLiteral("upper")));
    notification->setId(notification->id().toUpper());
    notification->remove();
    emit notification->removeRequested();
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "0");
}

TEST_F(CenterTest, SetStorageSavesUserNotificationsAtTheTimeOfSaving)
{
    push(record(QStringLiteral("earlier"), fixedNow - 3600));
    center()->pushShortTermNotification(QStringLiteral("short"));
    now = fixedNow + 5;
    center()->setStorage(openStore());
    EXPECT_EQ(sql("SELECT title, timestamp FROM Notifications"), "earlier|" + std::to_string(fixedNow + 5));
    // Reloaded from the store: listed, but seen.
    EXPECT_EQ(titles(center()->userNotificationList()), QStringList{"earlier"});
    EXPECT_TRUE(titles(center()->newNotifications()).isEmpty());
}

// A notification saved once carries its row's id: setting the store again
// saves no second row for it.
TEST_F(CenterTest, SettingTheStoreAgainSavesNoNotificationTwice)
{
    center()->setStorage(openStore());
    push(record(QStringLiteral("pushed")));
    ASSERT_EQ(sql("SELECT count(*) FROM Notifications"), "1");

    center()->setStorage(openStore());
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "1");
    EXPECT_EQ(titles(center()->userNotificationList()), QStringList{"pushed"});
}

TEST_F(CenterTest, OutdatedSweepAtTheWeekBoundary)
{
    openStore();
    const std::string insert = "INSERT INTO Notifications VALUES(randomblob(16), '%1', 'd', 1, %2, '')";
    auto plant = [&](const std::string& title, qint64 timestamp) {
        ASSERT_EQ(sqliteShell(database, "INSERT INTO Notifications VALUES(randomblob(16), '" + title + "', 'd', 1, " +
                                            std::to_string(timestamp) + ", '')")
                      .exitCode,
            0);
    };
    plant("week", fixedNow - 604800);
    plant("older", fixedNow - 604801);
    QSignalSpy counted(center(), &Center::unseenNotificationsCountChanged);
    center()->setStorage(openStore());

    EXPECT_EQ(titles(center()->userNotificationList()), QStringList{"week"});
    EXPECT_TRUE(titles(center()->newNotifications()).isEmpty());
    EXPECT_EQ(center()->notificationList()->at<Notification::Notification>(0)->state(), "irrelevant");
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "week");
    EXPECT_EQ(counted.count(), 0);
    const auto events = hits(log);
    EXPECT_TRUE(labelsOf(events, "Show").empty());
    ASSERT_EQ(labelsOf(events, "Clear Outdated").size(), 1u);
    EXPECT_EQ(events.back().label, "Count");
    EXPECT_EQ(events.back().value, "1");
}

// A row whose type or time SQLite holds as anything but an integer may come
// from a newer program: read as a number, its time would be 1970 or a year,
// and the sweep would delete it for good.
TEST_F(CenterTest, RowsWhoseTypeOrTimeIsNoIntegerSurviveTheSweepUnlisted)
{
    openStore();
    const std::string recent = std::to_string(fixedNow - 10);
    const struct {
        const char* title;
        std::string type;
        std::string timestamp;
    } rows[] = {
        {"week", "1", recent},
        {"outdated", "1", std::to_string(fixedNow - 604801)},
        {"null time", "1", "NULL"},
        {"date text", "1", "'2024-06-01T10:00:00'"},
        {"real time", "1", "12.5"},
        {"blob time", "1", "x'01'"},
        {"null type", "NULL", recent},
        {"text type", "'pinned'", recent},
    };
    for (const auto& row : rows)
        ASSERT_EQ(sqliteShell(database, std::string("INSERT INTO Notifications VALUES(randomblob(16), '") + row.title +
                                            "', 'd', " + row.type + ", " + row.timestamp + ", '')")
                      .exitCode,
            0);
    center()->setStorage(openStore());

    EXPECT_EQ(titles(center()->userNotificationList()), QStringList{"week"});
    EXPECT_EQ(sql("SELECT title FROM Notifications ORDER BY title"),
        "blob time\ndate text\nnull time\nnull type\nreal time\ntext type\nweek");
    EXPECT_EQ(sql("SELECT typeof(timestamp) FROM Notifications WHERE title = 'date text'"), "text");
    const auto events = hits(log);
    ASSERT_EQ(labelsOf(events, "Clear Outdated").size(), 1u);
    EXPECT_EQ(events.back().value, "1");
    EXPECT_EQ(log.count("stored notifications whose type or time is no integer: 6;"), 1u);

    // Nor does the next start's sweep take them.
    restart()->setStorage(openStore());
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "7");
}

TEST_F(CenterTest, SweepWithNothingOutdatedReportsZero)
{
    center()->setStorage(openStore());
    const auto events = hits(log);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "Clear Outdated");
    EXPECT_EQ(events[0].value, "0");
}

TEST_F(CenterTest, RestartListsTheStoredNotificationsNewestFirstAndShowsNone)
{
    center()->setStorage(openStore());
    push(record(QStringLiteral("older"), fixedNow - 10));
    now = fixedNow + 1;
    push(record(QStringLiteral("newer"), fixedNow));

    restart()->setStorage(openStore());
    EXPECT_EQ(titles(center()->userNotificationList()), QStringList({"newer", "older"}));
    EXPECT_TRUE(titles(center()->newNotifications()).isEmpty());
    EXPECT_EQ(center()->unseenNotificationsCount(), 0);
}

TEST_F(CenterTest, ToastOnlyWithoutAFocusedWindowAndWithTheSettingOn)
{
    center()->setSystemNotificationsEnabled(true);
    EXPECT_TRUE(center()->systemNotificationsEnabled());
    EXPECT_TRUE(QSettings().value("Settings/systemNotificationsEnabled").toBool());
    push(record(QStringLiteral("Title")));
    ASSERT_EQ(desktop->shown.size(), 1);
    EXPECT_EQ(desktop->shown[0].summary, "Title");
    EXPECT_EQ(desktop->shown[0].firstBodyLine, "");
    EXPECT_EQ(desktop->shown[0].secondBodyLine, "Text");
    EXPECT_EQ(labelsOf(hits(log), "Show"), std::vector<std::string>{"Title|system"});

    QWindow window;
    window.show();
    window.requestActivate();
    ASSERT_TRUE(waitFor([] { return QGuiApplication::focusWindow() != nullptr; }, 5000));
    push(record(QStringLiteral("Focused")));
    EXPECT_EQ(desktop->shown.size(), 1);
    window.close();
    window.destroy();
    ASSERT_TRUE(waitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 5000));

    center()->setSystemNotificationsEnabled(false);
    push(record(QStringLiteral("Off")));
    EXPECT_EQ(desktop->shown.size(), 1);
}

TEST_F(CenterTest, ToastsCannotBeSwitchedOnWhileUnavailable)
{
    desktop->available = false;
    EXPECT_FALSE(center()->systemNotificationsEnabled());
    EXPECT_FALSE(center()->property("systemNotificationsAvailable").toBool());
    QSignalSpy changed(center(), &Center::systemNotificationsEnabledChanged);
    center()->setSystemNotificationsEnabled(true);
    EXPECT_FALSE(center()->systemNotificationsEnabled());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(QSettings().contains("Settings/systemNotificationsEnabled"));
}

TEST_F(CenterTest, SettingsAreReadAtConstruction)
{
    QSettings().setValue("Settings/notificationSoundEnabled", true);
    desktop->available = false;
    EXPECT_TRUE(Center::instance()->notificationSoundEnabled());
    EXPECT_FALSE(Center::instance()->systemNotificationsEnabled());
    Center::destroyInstance();
    desktop->available = true;
    auto* second = new MakeSharedHelper<Center>();
    EXPECT_TRUE(second->systemNotificationsEnabled());
    delete second;
}

TEST_F(CenterTest, SoundSettingIsStoredAndLabelled)
{
    QSignalSpy changed(center(), &Center::notificationSoundEnabledChanged);
    center()->setNotificationSoundEnabled(true);
    center()->setNotificationSoundEnabled(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(QSettings().value("Settings/notificationSoundEnabled").toBool());
    push(record(QStringLiteral("Title")));
    EXPECT_EQ(labelsOf(hits(log), "Show"), std::vector<std::string>{"Title|sound"});
}

TEST_F(CenterTest, LabelsOfEveryFlagAndOfAButtonWithoutKey)
{
    center()->setSystemNotificationsEnabled(true);
    center()->setNotificationSoundEnabled(true);
    push(record(QStringLiteral("Title"), fixedNow, true), QStringLiteral("k2"));
    center()->setSystemNotificationsEnabled(false);
    center()->setNotificationSoundEnabled(false);
    NotificationData data = record(QStringLiteral("Title"));
    data.firstAction = std::make_unique<Notification::Action>(QStringLiteral("A"), [] {}, true);
    data.secondAction = std::make_unique<Notification::Action>(QStringLiteral("B"), [] {}, false);
    auto notification = push(std::move(data));
    notification->secondAction()->action()->trigger();
    notification->firstAction()->action()->trigger();

    const auto events = hits(log);
    EXPECT_EQ(labelsOf(events, "Show"), (std::vector<std::string>{"Title|pinned|sound|system|k2", "Title"}));
    EXPECT_EQ(labelsOf(events, "Triggered"), (std::vector<std::string>{"Title|0|", "Title|1|"}));
    EXPECT_EQ(labelsOf(events, "Close"), std::vector<std::string>{"Title|ActionTriggered|"});
}

TEST_F(CenterTest, SignalsOfAnUnlistedNotificationChangeNothing)
{
    auto notification = push(record(QStringLiteral("T")));
    center()->clearNotifications(false);
    const std::size_t before = hits(log).size();
    QSignalSpy counted(center(), &Center::unseenNotificationsCountChanged);
    notification->close();
    emit notification->closeTriggered();
    emit notification->removeRequested();
    EXPECT_EQ(hits(log).size(), before);
    EXPECT_EQ(counted.count(), 0);
}

TEST_F(CenterTest, PushesWorkWithoutAnalyticsOrDesktop)
{
    Feedback::Analytics::destroyInstance();
    desktop->available = false;
    center()->setStorage(openStore());
    push(record(QStringLiteral("a")));
    push(record(QStringLiteral("b")));
    EXPECT_EQ(center()->notificationList()->count(), 2);
    EXPECT_EQ(center()->unseenNotificationsCount(), 2);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "2");
}

TEST_F(CenterTest, DeletingTheCentreLeavesSharedNotificationsAlive)
{
    auto notification = push(record(QStringLiteral("T")));
    Center::destroyInstance();
    EXPECT_EQ(Center::instance(), nullptr);
    notification->close();
    EXPECT_TRUE(notification->isClosing());
}

namespace {

// Over a private bus with a fake freedesktop server.
class CenterBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.available())
            GTEST_SKIP() << "dbus-daemon is not installed";
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(config.str())));
        lumora::test::useNotificationTestApplication(runtime.str());
    }

    lumora::test::PrivateSessionBus bus;
    lumora::test::TempDir runtime;
    lumora::test::TempDir config;
};

} // namespace

TEST_F(CenterBusTest, ToastReachesTheNotificationServer)
{
    lumora::test::FakeNotificationServer server(bus);
    ASSERT_TRUE(server.registered());
    Platform::PlatformServices::setDesktopNotifications(
        std::make_unique<Platform::FreedesktopNotifications>(bus.connect(QStringLiteral("lumora-test-client"))));

    Center* center = Center::instance();
    ASSERT_TRUE(center->systemNotificationsEnabled());
    NotificationData data;
    data.title = QStringLiteral("Summary");
    data.description = QStringLiteral("Body");
    center->pushNotification(std::move(data), QString(), nullptr, false);
    ASSERT_TRUE(waitFor([&] { return !server.notifyCalls().isEmpty(); }, 5000));
    const auto calls = server.notifyCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].summary, "Summary");
    EXPECT_EQ(calls[0].body, "Body");

    Center::destroyInstance();
    Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
}

// A description is rich text for the card; the desktop gets what it reads as,
// escaped once for a server that reads markup.
TEST_F(CenterBusTest, TheDesktopGetsTheDescriptionAsTextEscapedOnlyForMarkup)
{
    const struct {
        QStringList capabilities;
        QString body;
    } cases[] = {
        {{QStringLiteral("body")}, QStringLiteral("Tom & Jerry <3\nnow")},
        {{QStringLiteral("body"), QStringLiteral("body-markup")}, QStringLiteral("Tom &amp; Jerry &lt;3\nnow")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capabilities.join(QLatin1Char(',')).toStdString());
        // A failed assertion ends this row alone.
        [&] {
            lumora::test::FakeNotificationServer server(bus, c.capabilities);
            ASSERT_TRUE(server.registered());
            Platform::PlatformServices::setDesktopNotifications(
                std::make_unique<Platform::FreedesktopNotifications>(bus.connect(QStringLiteral("lumora-test-client"))));
            NotificationData data;
            data.title = QStringLiteral("Summary");
            data.description = Notification::safeRichText(QStringLiteral("Tom & Jerry <3<br><b>now</b>"));
            Center::instance()->pushNotification(std::move(data), QString(), nullptr, false);
            ASSERT_TRUE(waitFor([&] { return !server.notifyCalls().isEmpty(); }, 5000));
            EXPECT_EQ(server.notifyCalls()[0].body, c.body);
            Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
        }();
    }
    Center::destroyInstance();
}

namespace {

// The centre with the real analytics service sending to a loopback collect endpoint.
class CenterCollectTest : public CenterTest {
protected:
    void SetUp() override
    {
        CenterTest::SetUp();
        Feedback::Analytics::destroyInstance();
    }

    void TearDown() override
    {
        CenterTest::TearDown();
        pool->stop();
    }

    void sendTo(const std::string& endpoint)
    {
        Feedback::Analytics::create(pool, QString(), QStringLiteral("client"), QStringLiteral("LumoraTest"),
            QStringLiteral("1.0"), QStringList{QString::fromStdString(endpoint)});
    }

    // The labels of the "Notification" hits with that action, in arrival order.
    std::vector<std::string> collected(const std::string& action) const
    {
        auto hits = server.hits();
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
        std::vector<std::string> labels;
        for (const auto& hit : hits)
            if (hit.value("ec") == "Notification" && hit.value("ea") == action)
                labels.push_back(hit.value("el"));
        return labels;
    }

    boost::asio::thread_pool thread{1};
    // The pool keeps using the context: both live as long as the test.
    lumora::http::HttpApplicationContext context{boost::asio::executor(thread.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
    lumora::test::CollectServer server;
};

} // namespace

TEST_F(CenterCollectTest, HitsCarryTheLabels)
{
    sendTo(server.endpoint());
    center()->setSystemNotificationsEnabled(true);
    center()->setNotificationSoundEnabled(true);
    push(record(QStringLiteral("Title"), fixedNow, true), QStringLiteral("k2"));
    ASSERT_TRUE(waitFor([&] { return server.hits().size() >= 1; }, 5000));
    center()->setSystemNotificationsEnabled(false);
    center()->setNotificationSoundEnabled(false);
    NotificationData data = record(QStringLiteral("Title"));
    data.firstAction = std::make_unique<Notification::Action>(QStringLiteral("A"), [] {}, true);
    auto notification = push(std::move(data));
    notification->firstAction()->action()->trigger();
    ASSERT_TRUE(waitFor([&] { return server.hits().size() >= 4; }, 5000));

    EXPECT_EQ(collected("Show"), (std::vector<std::string>{"Title|pinned|sound|system|k2", "Title"}));
    EXPECT_EQ(collected("Triggered"), std::vector<std::string>{"Title|1|"});
    EXPECT_EQ(collected("Close"), std::vector<std::string>{"Title|ActionTriggered|"});
}

TEST_F(CenterCollectTest, MessageHitsAndTheSweepCount)
{
    sendTo(server.endpoint());
    center()->onMessageReceived(message(QStringLiteral("m-1"), QStringLiteral("Sale"), QStringLiteral("x"), 1));
    center()->setStorage(openStore());
    ASSERT_TRUE(waitFor([&] { return server.hits().size() >= 3; }, 5000));
    EXPECT_EQ(collected("MessageShow"), std::vector<std::string>{"Sale|m-1"});
    EXPECT_EQ(collected("Show"), std::vector<std::string>{"Sale|pinned|m-1"});
    bool sweep = false;
    for (const auto& hit : server.hits())
        if (hit.value("ea") == "Clear Outdated") {
            sweep = true;
            EXPECT_EQ(hit.value("el"), "Count");
            EXPECT_EQ(hit.value("ev"), "0");
        }
    EXPECT_TRUE(sweep);
}

TEST_F(CenterCollectTest, UnreachableAnalyticsAndNoDesktopLeaveOnlyLogLines)
{
    std::string closed;
    {
        lumora::test::CollectServer gone;
        closed = gone.endpoint();
    }
    sendTo(closed);
    desktop->available = false;
    center()->setStorage(openStore());
    push(record(QStringLiteral("a")));
    push(record(QStringLiteral("b")));
    EXPECT_EQ(center()->notificationList()->count(), 2);
    EXPECT_EQ(center()->unseenNotificationsCount(), 2);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "2");
    EXPECT_TRUE(waitFor([&] { return log.count("request error: ") >= 3; }, 10000));
    EXPECT_TRUE(desktop->shown.isEmpty());
}


/*
 * Runs the notifier against a fake notification server on a private session bus and checks what it
 * sends, which clicks it accepts, and when it closes notifications and deletes their pictures. The
 * fixture supplies the bus, a temporary runtime folder that holds the pictures, and a notifier
 * with a short time-out. The fake server numbers its notifications from 101 in the order of the
 * Notify calls, and the ids written in the tests rest on that. Signals reach the notifier only
 * when events run, so tests either wait or settle for them, or hold events back on purpose to
 * check what happens before a signal is seen.
 */
#include "platform/FreedesktopNotifications.h"

#include "FakeNotificationServer.h"
#include "PrivateSessionBus.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using lumora::test::FakeNotificationServer;
using lumora::test::waitFor;
using Message = Platform::DesktopNotifications::Message;

// Handed to the notifier for its calls. Tests with a silent server or a paused bus wait it out,
// some more than once, so a longer one slows them, while a much shorter one could fail an answer
// that is merely slow.
constexpr int callTimeoutMs = 1000;

// The empty fourth member means no picture, so no image-path hint is expected.
Message textMessage(const QString& summary, const QString& first, const QString& second)
{
    return Message{summary, first, second, {}};
}

// A few bytes that start like a JPEG; the notifier stores them as given.
const QByteArray jpegBytes = QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(32, 'x');

// The permission bits of path itself, or -1, which equals no mode, when it cannot be looked up.
// lstat does not follow a link, so a link in place of the file or folder shows its own mode. The
// mask keeps the set-id and sticky bits too, so a comparison with 0700 also proves those are
// clear.
int modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

class FreedesktopNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps GoogleTest from running the test's body, so the tests need not
        // check the fixture's bus themselves.
        if (!bus.available())
            GTEST_SKIP() << "dbus-daemon is not installed";
        lumora::test::useNotificationTestApplication(runtime.str());
    }

    // Each call gives the notifier a NotificationPictures of its own, as a separate run of the
    // program would have. The tests keep the result in a local, so it is gone before the fixture's
    // bus and folder are.
    std::unique_ptr<Platform::FreedesktopNotifications> notifier()
    {
        return std::make_unique<Platform::FreedesktopNotifications>(
            bus.connect(QStringLiteral("lumora-test-client")), Platform::NotificationPictures(), callTimeoutMs);
    }

    // Only builds the path, from the runtime folder and the application name Pixtest; the folder
    // need not exist.
    QString pictureFolder() const
    {
        return QString::fromStdString(runtime.str()) + QStringLiteral("/Pixtest/notifications");
    }

    // The files in the picture folder and in the run folders in it.
    QStringList picturesLeft() const
    {
        // Empty also when the folder is missing. Hidden and System make the listing include dot
        // files and broken links, so a leftover in either form still counts; the filter *.jpg
        // leaves out other files such as a run's .lock.
        QStringList files;
        QDirIterator it(pictureFolder(), {QStringLiteral("*.jpg")}, QDir::Files | QDir::System | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    // Lets queued bus signals reach the notifier: a call on the same
    // connection is answered only after the signals sent before it.
    void settle(Platform::FreedesktopNotifications& notes)
    {
        // Called for its round trip alone, so the answer is dropped. processEvents then runs the
        // handlers of the signals that came in before that answer.
        notes.isAvailable();
        QCoreApplication::processEvents();
    }

    // Declared before bus, so it is destroyed after it: the folder outlasts the bus.
    lumora::test::TempDir runtime;
    lumora::test::PrivateSessionBus bus;
};

TEST_F(FreedesktopNotifications, ATextNotificationCarriesTheLinesAndTheApplication)
{
    FakeNotificationServer server(bus);
    ASSERT_TRUE(server.registered());
    auto notes = notifier();

    EXPECT_TRUE(notes->isAvailable());
    EXPECT_TRUE(notes->show(textMessage(QStringLiteral("Updates in progress"), QString(),
        QStringLiteral("Software updates are currently being installed. It may take several minutes."))));

    const auto calls = server.notifyCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].appName, QStringLiteral("Pixtest"));
    // A replaced id of 0 asks the server for a new notification.
    EXPECT_EQ(calls[0].replacesId, 0u);
    EXPECT_EQ(calls[0].appIcon, QString());
    EXPECT_EQ(calls[0].summary, QStringLiteral("Updates in progress"));
    EXPECT_EQ(calls[0].body, QStringLiteral("Software updates are currently being installed. It may take several minutes."));
    // Actions are pairs of key and label. The key "default" is the one a server reports for a
    // click on the notification itself, so its label can stay empty.
    EXPECT_EQ(calls[0].actions, (QStringList{QStringLiteral("default"), QString()}));
    EXPECT_EQ(calls[0].hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("lumora.test.Pixtest"));
    EXPECT_FALSE(calls[0].hints.contains(QStringLiteral("image-path")));
    // -1 leaves the time of expiry to the server.
    EXPECT_EQ(calls[0].expireTimeout, -1);
}

struct BodyCase {
    const char* name;
    QString first;
    QString second;
    QStringList capabilities;
    QString body;
};

// Takes WithParamInterface and not TestWithParam, which would bring in a second ::testing::Test
// base beside the fixture's. The other parameterized fixtures here do the same.
class FreedesktopNotificationsBody : public FreedesktopNotifications, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(FreedesktopNotificationsBody, TheBodyJoinsTheLinesThatAreThere)
{
    const BodyCase& c = GetParam();
    FakeNotificationServer server(bus, c.capabilities);
    auto notes = notifier();

    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("title"), c.first, c.second)));

    ASSERT_EQ(server.notifyCalls().size(), 1);
    EXPECT_EQ(server.notifyCalls()[0].body, c.body);
}

// A newline appears only between two lines that are both there, so SecondOnly gives "two" and not
// "\ntwo". Escaping depends on the server's capabilities: the same "<b>a & b</b>" goes out as it
// is to a server with only "body", and as "&lt;b&gt;a &amp; b&lt;/b&gt;" to one with
// "body-markup", which would otherwise read the tags.
INSTANTIATE_TEST_SUITE_P(Lines, FreedesktopNotificationsBody,
    ::testing::Values(BodyCase{"Both", QStringLiteral("one"), QStringLiteral("two"), {}, QStringLiteral("one\ntwo")},
        BodyCase{"FirstOnly", QStringLiteral("one"), QString(), {}, QStringLiteral("one")},
        BodyCase{"SecondOnly", QString(), QStringLiteral("two"), {}, QStringLiteral("two")},
        BodyCase{"None", QString(), QString(), {}, QString()},
        BodyCase{"MarkupKeptWithoutBodyMarkup", QStringLiteral("<b>a & b</b>"), QString(), {QStringLiteral("body")},
            QStringLiteral("<b>a & b</b>")},
        BodyCase{"MarkupEscapedForBodyMarkup", QStringLiteral("<b>a & b</b>"), QStringLiteral("\"x\""),
            {QStringLiteral("body"), QStringLiteral("body-markup")},
            QStringLiteral("&lt;b&gt;a &amp; b&lt;/b&gt;\n&quot;x&quot;")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreedesktopNotifications, APictureGoesIntoAPrivateFileThatLeavesWithItsNotification)
{
    FakeNotificationServer server(bus);
    auto notes = notifier();

    ASSERT_TRUE(notes->show(Message{QStringLiteral("title"), QString(), QString(), jpegBytes}));

    ASSERT_EQ(server.notifyCalls().size(), 1);
    // The hint carries a file URL and not a bare path, so it has to be turned back into a local
    // path before the file is looked at.
    const QUrl url(server.notifyCalls()[0].hints.value(QStringLiteral("image-path")).toString());
    ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    const QString picture = url.toLocalFile();
    const QFileInfo info(picture);
    // In the run's own folder in the picture folder.
    EXPECT_EQ(QFileInfo(info.absolutePath()).path(), pictureFolder());
    // Both folder levels and the file are for the user alone: 0700 for the picture folder and the
    // run's folder, 0600 for the picture.
    EXPECT_EQ(modeOf(pictureFolder()), 0700);
    EXPECT_EQ(modeOf(info.absolutePath()), 0700);
    // The 8-4-4-4-12 groups of hexadecimal digits of a UUID in lower case, without braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.jpg$"))
                    .match(info.fileName())
                    .hasMatch())
        << info.fileName().toStdString();
    EXPECT_EQ(modeOf(picture), 0600);
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), jpegBytes);

    // 101 is the id of the one notification shown. The signal arrives asynchronously, so the
    // deletion is waited for and not checked at once.
    server.emitNotificationClosed(101, 1);
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(picture); }));
}

TEST_F(FreedesktopNotifications, QuittingClosesTheOpenNotificationsAndDeletesTheirPictures)
{
    FakeNotificationServer server(bus);
    auto notes = notifier();
    ASSERT_TRUE(notes->show(Message{QStringLiteral("a"), QString(), QString(), jpegBytes}));
    ASSERT_TRUE(notes->show(Message{QStringLiteral("b"), QString(), QString(), jpegBytes}));
    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("c"), QString(), QString())));
    // Notification "b", the second of 101 to 103, is closed by the server. Without the settle
    // after it the notifier might still count 102 as open when it quits, and would close it too.
    server.emitNotificationClosed(102, 2);
    settle(*notes);

    // The quit is queued for the event loop because a quit before exec() has no effect. Leaving
    // the loop makes the application announce that it is about to quit, and by then the notifier
    // has to have closed what is open.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    // 102 is missing because the server had closed it already; 101 and 103 are closed in the order
    // in which they were shown.
    EXPECT_EQ(server.closeCalls(), (QList<uint>{101, 103}));
    EXPECT_TRUE(picturesLeft().isEmpty()) << picturesLeft().join(' ').toStdString();
}

TEST_F(FreedesktopNotifications, TheServerIsAskedOnceForTwoNotifications)
{
    FakeNotificationServer server(bus);
    auto notes = notifier();

    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("a"), QString(), QString())));
    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("b"), QString(), QString())));

    // What the first show learned about the server serves the second as well, so only Notify is
    // called twice.
    EXPECT_EQ(server.serverInformationCalls(), 1);
    EXPECT_EQ(server.capabilitiesCalls(), 1);
    EXPECT_EQ(server.notifyCalls().size(), 2);
}

TEST_F(FreedesktopNotifications, WithoutTheServiceNothingIsAvailableOrSent)
{
    auto notes = notifier();
    EXPECT_FALSE(notes->isAvailable());
    EXPECT_FALSE(notes->show(Message{QStringLiteral("a"), QString(), QString(), jpegBytes}));
    // The folder may be absent or there and empty; what must not be left is a picture for a
    // notification that was not sent.
    EXPECT_FALSE(QFileInfo::exists(pictureFolder()) && !QDir(pictureFolder()).isEmpty());

    // A server that appears later is used from then on.
    FakeNotificationServer server(bus);
    // The same notifier answered false just before, so a missing service must not be remembered.
    EXPECT_TRUE(notes->isAvailable());
    EXPECT_TRUE(notes->show(textMessage(QStringLiteral("b"), QString(), QString())));
    EXPECT_EQ(server.notifyCalls().size(), 1);
}

struct AvailabilityCase {
    const char* name;
    // Missing: no program owns the name and no service file offers it. Owned: a fake server runs.
    // Activatable: only a service file offers the name, so the bus could start it.
    // BusNotAnswering: as Missing, but with the bus paused.
    enum { Missing, Owned, Activatable, BusNotAnswering } service;
    bool available;
};

class FreedesktopNotificationsAvailability : public FreedesktopNotifications,
                                             public ::testing::WithParamInterface<AvailabilityCase> {};

// Only the bus's answers make the service missing; a bus that gives none
// leaves it unknown, and a later ask tells.
TEST_P(FreedesktopNotificationsAvailability, OnlyTheBusSaysThatThereIsNoService)
{
    const AvailabilityCase& c = GetParam();
    const QString services = QString::fromStdString(runtime.str()) + QStringLiteral("/services");
    ASSERT_TRUE(QDir().mkpath(services));
    // The file is written before the bus below is started with this folder, and the block's end
    // closes it, so its text is on disk by then. Exec names /bin/false, which gives no service:
    // being listed by the bus has to be enough.
    if (c.service == AvailabilityCase::Activatable) {
        QFile file(services + QStringLiteral("/org.freedesktop.Notifications.service"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
    }
    // A bus of its own, since the folder of service files is given when a bus is made; the
    // fixture's bus is not used here.
    lumora::test::PrivateSessionBus ownBus(services);
    ASSERT_TRUE(ownBus.available());
    std::unique_ptr<FakeNotificationServer> server;
    if (c.service == AvailabilityCase::Owned) {
        server = std::make_unique<FakeNotificationServer>(ownBus);
        ASSERT_TRUE(server->registered());
    }
    Platform::FreedesktopNotifications notes(
        ownBus.connect(QStringLiteral("lumora-test-client")), Platform::NotificationPictures(), callTimeoutMs);
    // Paused only after the notifier has its connection, which a paused bus could not have set up.
    if (c.service == AvailabilityCase::BusNotAnswering) {
        ASSERT_TRUE(ownBus.pause());
    }

    EXPECT_EQ(notes.isAvailable(), c.available);

    // The paused bus left the answer at true, for unknown. Once it runs again it says that there
    // is no service, and the notifier must take that over, so the earlier unknown was not kept.
    if (c.service == AvailabilityCase::BusNotAnswering) {
        ASSERT_TRUE(ownBus.resume());
        EXPECT_FALSE(notes.isAvailable());
    }
}

INSTANTIATE_TEST_SUITE_P(Services, FreedesktopNotificationsAvailability,
    ::testing::Values(AvailabilityCase{"Missing", AvailabilityCase::Missing, false},
        AvailabilityCase{"Owned", AvailabilityCase::Owned, true},
        AvailabilityCase{"ActivatableOnly", AvailabilityCase::Activatable, true},
        AvailabilityCase{"BusNotAnswering", AvailabilityCase::BusNotAnswering, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreedesktopNotifications, WithoutABusNothingIsAvailableOrSent)
{
    // No connection was ever made under this name, so QDBusConnection gives a disconnected one.
    // This also covers a notifier built without explicit pictures or time-out.
    Platform::FreedesktopNotifications notes(QDBusConnection(QStringLiteral("lumora-test-no-bus")));
    EXPECT_FALSE(notes.isAvailable());
    EXPECT_FALSE(notes.show(textMessage(QStringLiteral("a"), QString(), QString())));
}

TEST_F(FreedesktopNotifications, ASilentServerCostsOneTimeOutAndIsAskedAgainNextTime)
{
    FakeNotificationServer server(bus);
    server.setSilent(true);
    auto notes = notifier();

    // Each show gives up at the first question, the server information, so no Notify goes out. The
    // second show asks again: two questions for two shows, and a third once the server speaks.
    EXPECT_FALSE(notes->show(textMessage(QStringLiteral("a"), QString(), QString())));
    EXPECT_FALSE(notes->show(textMessage(QStringLiteral("b"), QString(), QString())));
    EXPECT_EQ(server.serverInformationCalls(), 2);
    EXPECT_TRUE(server.notifyCalls().isEmpty());

    server.setSilent(false);
    EXPECT_TRUE(notes->show(textMessage(QStringLiteral("c"), QString(), QString())));
    EXPECT_EQ(server.serverInformationCalls(), 3);
    ASSERT_EQ(server.notifyCalls().size(), 1);
    EXPECT_EQ(server.notifyCalls()[0].summary, QStringLiteral("c"));
}

TEST_F(FreedesktopNotifications, ARefusedNotifyDropsThePicture)
{
    FakeNotificationServer server(bus);
    auto notes = notifier();
    // Shown first so that the notifier already knows the server; what is refused next is then the
    // Notify itself.
    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("a"), QString(), QString())));
    server.setRefusing(true);

    EXPECT_FALSE(notes->show(Message{QStringLiteral("b"), QString(), QString(), jpegBytes}));

    // The refused call reached the server and is counted. It had been sent with a picture, which
    // has to be deleted again because no notification shows it.
    EXPECT_EQ(server.notifyCalls().size(), 2);
    EXPECT_TRUE(picturesLeft().isEmpty()) << picturesLeft().join(' ').toStdString();
}

// A server that answers after the call's time-out, as one started by the
// call does, shows the notification all the same.
TEST_F(FreedesktopNotifications, ANotifyAnsweredLateKeepsItsPictureAndCounts)
{
    FakeNotificationServer server(bus);
    auto notes = notifier();
    int activations = 0;
    QObject::connect(notes.get(), &Platform::DesktopNotifications::activated, [&] { ++activations; });
    // As the server is known from this show, the silence that follows falls on the Notify of "b"
    // and not on the questions before it.
    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("a"), QString(), QString())));
    server.setSilent(true);

    // False means here that no answer came in time, not that nothing was shown, so the picture has
    // to stay.
    EXPECT_FALSE(notes->show(Message{QStringLiteral("b"), QString(), QString(), jpegBytes}));
    ASSERT_EQ(server.notifyCalls().size(), 2);
    const QString picture = QUrl(server.notifyCalls()[1].hints.value(QStringLiteral("image-path")).toString()).toLocalFile();
    EXPECT_TRUE(QFileInfo::exists(picture)) << picture.toStdString();

    server.setSilent(false);
    // Sends the answer that was held back, and with it id 102. The click is emitted after it, so
    // the notifier learns the id before it sees a click on it.
    server.answerHeld();
    server.emitActionInvoked(102, QStringLiteral("default"));
    EXPECT_TRUE(waitFor([&] { return activations > 0; }));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << picture.toStdString();
    EXPECT_EQ(file.readAll(), jpegBytes);

    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // The late notification is treated like one answered in time: it is closed at quit and its
    // picture deleted.
    EXPECT_EQ(server.closeCalls(), (QList<uint>{101, 102}));
    EXPECT_TRUE(picturesLeft().isEmpty()) << picturesLeft().join(' ').toStdString();
}

TEST_F(FreedesktopNotifications, OnlyAClickOnOurNotificationFromTheServiceActivates)
{
    FakeNotificationServer server(bus);
    auto notes = notifier();
    int activations = 0;
    QObject::connect(notes.get(), &Platform::DesktopNotifications::activated, [&] { ++activations; });
    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("a"), QString(), QString())));

    // Another program on the bus, and ids or actions that are not ours.
    QDBusConnection other = bus.connect(QStringLiteral("lumora-test-other"));
    // The right path, interface, id and action, so that the sender is the only thing wrong: it
    // does not own the service's name.
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    forged << 101u << QStringLiteral("default");
    ASSERT_TRUE(other.send(forged));
    // A blocking call on the same connection. The bus handles one connection's messages in order,
    // so after the answer the forged signal has passed through the bus, and the settle below can
    // bring it to the notifier.
    other.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    // One signal with an unknown id and one with our id but another action: the right sender alone
    // is not enough.
    server.emitActionInvoked(999, QStringLiteral("default"));
    server.emitActionInvoked(101, QStringLiteral("other"));
    settle(*notes);
    EXPECT_EQ(activations, 0);

    server.emitActionInvoked(101, QStringLiteral("default"));
    EXPECT_TRUE(waitFor([&] { return activations > 0; }));
    // Gives a second activation from the same click time to show; without it the count of 1 could
    // be checked too early.
    settle(*notes);
    EXPECT_EQ(activations, 1);
}

// Another program's notification on the current server; its id.
uint notifyAsAnotherProgram(lumora::test::PrivateSessionBus& bus)
{
    QDBusMessage notify = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    // The types make the call's signature: 0u has to be unsigned and -1 signed for the arguments
    // to match Notify.
    notify << QStringLiteral("chat") << 0u << QString() << QStringLiteral("New message") << QStringLiteral("hi")
           << QStringList{QStringLiteral("default"), QString()} << QVariantMap() << -1;
    return bus.connect(QStringLiteral("lumora-test-other")).call(notify).arguments().value(0).toUInt();
}

// Empty when the notification has no image-path hint.
QString pictureOf(const FakeNotificationServer::Notify& call)
{
    return QUrl(call.hints.value(QStringLiteral("image-path")).toString()).toLocalFile();
}

// The three answers to CloseNotification that matter for the picture. A refusal still is an
// answer: it says that the notification is gone, so the picture goes too.
struct QuitCase {
    const char* name;
    // How the server meets the CloseNotification at quit.
    enum { Answers, ClosedItAlready, GivesNoAnswer } close;
    bool pictureKept;
};

class FreedesktopNotificationsQuit : public FreedesktopNotifications, public ::testing::WithParamInterface<QuitCase> {};

// A close that got no answer may not have been done: the notification may
// still show its picture, which then stays for the sweep after the run.
TEST_P(FreedesktopNotificationsQuit, OnlyAClosedNotificationLosesItsPicture)
{
    const QuitCase& c = GetParam();
    FakeNotificationServer server(bus);
    auto notes = notifier();
    ASSERT_TRUE(notes->show(Message{QStringLiteral("a"), QString(), QString(), jpegBytes}));
    const QString picture = pictureOf(server.notifyCalls()[0]);
    ASSERT_TRUE(QFileInfo::exists(picture));
    // No event runs between this signal and closeAll, so the notifier still takes 101 for open and
    // sends the close in this case as well.
    if (c.close == QuitCase::ClosedItAlready) {
        // Closed by the server, before the notifier saw the signal.
        server.emitNotificationClosed(101, 1);
    } else if (c.close == QuitCase::GivesNoAnswer) {
        // Set only after the show, so that the Notify was answered and the close alone is not.
        server.setSilent(true);
    }

    // Called directly and not through the event loop, which would deliver the signal from above
    // first.
    notes->closeAll();

    EXPECT_EQ(server.closeCalls(), (QList<uint>{101}));
    EXPECT_EQ(QFileInfo::exists(picture), c.pictureKept);
}

INSTANTIATE_TEST_SUITE_P(Closes, FreedesktopNotificationsQuit,
    ::testing::Values(QuitCase{"Answered", QuitCase::Answers, false},
        QuitCase{"RefusedAsClosedAlready", QuitCase::ClosedItAlready, false},
        QuitCase{"NotAnswered", QuitCase::GivesNoAnswer, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct LateQuitCase {
    const char* name;
    bool answerOnItsWay;
    // The ids the server is asked to close. Without an answer the notifier has no id for the
    // second notification and can close only 101.
    QList<uint> closed;
    bool pictureKept;
};

class FreedesktopNotificationsLateQuit : public FreedesktopNotifications,
                                         public ::testing::WithParamInterface<LateQuitCase> {};

// A Notify answered only as the program quits showed its notification, which
// is closed with the others; one with no answer at all keeps its picture.
TEST_P(FreedesktopNotificationsLateQuit, QuittingTakesTheAnswerOfANotifyStillAwaited)
{
    const LateQuitCase& c = GetParam();
    FakeNotificationServer server(bus);
    auto notes = notifier();
    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("a"), QString(), QString())));
    server.setSilent(true);
    // The call has timed out for show, but its answer may still come, and the notifier goes on
    // waiting for it.
    EXPECT_FALSE(notes->show(Message{QStringLiteral("b"), QString(), QString(), jpegBytes}));
    ASSERT_EQ(server.notifyCalls().size(), 2);
    const QString picture = pictureOf(server.notifyCalls()[1]);
    if (c.answerOnItsWay) {
        // Sent, but not yet taken: no event runs before closeAll.
        server.setSilent(false);
        server.answerHeld();
    }

    notes->closeAll();

    EXPECT_EQ(server.closeCalls(), c.closed);
    EXPECT_EQ(QFileInfo::exists(picture), c.pictureKept);
}

// With the answer on its way, closeAll takes id 102 from it, closes 101 and 102, and deletes the
// picture. With none, "b" may be on screen under an unknown id, so its picture stays.
INSTANTIATE_TEST_SUITE_P(Answers, FreedesktopNotificationsLateQuit,
    ::testing::Values(LateQuitCase{"AnswerOnItsWay", true, {101, 102}, false},
        LateQuitCase{"NoAnswer", false, {101}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Both orders must end the same way: the show that follows finds the new server either from an
// event already handled or by itself.
struct RestartCase {
    const char* name;
    // Whether the notifier has seen the owner change before it notifies and quits.
    bool ownerChangeSeen;
};

class FreedesktopNotificationsRestart : public FreedesktopNotifications,
                                        public ::testing::WithParamInterface<RestartCase> {};

// A restarted server numbers from the start again: the ids and the
// capabilities of the server that left say nothing about the one that came.
TEST_P(FreedesktopNotificationsRestart, IdsAndCapabilitiesBelongToTheServerThatGaveThem)
{
    auto notes = notifier();

    // Server A reads no markup; our notification gets id 101 there.
    FakeNotificationServer a(bus, {QStringLiteral("body")});
    ASSERT_TRUE(a.registered());
    ASSERT_TRUE(notes->show(Message{QStringLiteral("ours"), QStringLiteral("x"), QString(), jpegBytes}));
    const QString picture = pictureOf(a.notifyCalls()[0]);
    ASSERT_TRUE(QFileInfo::exists(picture));

    // A quits without NotificationClosed; server B, which reads markup, takes
    // the service and gives another program's notification id 101.
    a.leave();
    FakeNotificationServer b(bus, {QStringLiteral("body"), QStringLiteral("body-markup")});
    ASSERT_TRUE(b.registered());
    // B gives out the very id that our notification had on A. A notifier that kept A's ids would
    // close or answer for the other program's notification.
    ASSERT_EQ(notifyAsAnotherProgram(bus), 101u);
    // Waiting runs events, and the deletion of the picture shows that the owner change was
    // handled. In the other case nothing here runs events, so the change is still unseen at the
    // next show.
    if (GetParam().ownerChangeSeen) {
        EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(picture); }));
    }

    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("ours 2"), QStringLiteral("<b>50%</b> off & more"), QString())));
    // Asked once although A had been asked already: A's answers are dropped, and B's are then
    // kept.
    EXPECT_EQ(b.serverInformationCalls(), 1);
    EXPECT_EQ(b.capabilitiesCalls(), 1);
    // Index 0 is the other program's call and index 1 is ours. Its body is escaped because B has
    // "body-markup"; with A's capabilities it would have gone out as it was.
    ASSERT_EQ(b.notifyCalls().size(), 2);
    EXPECT_EQ(b.notifyCalls()[1].body, QStringLiteral("&lt;b&gt;50%&lt;/b&gt; off &amp; more"));

    // What quitting does, here before any event is handled in the first case.
    notes->closeAll();
    // Only 102, which B gave us. 101 is the other program's there, although A had given us the
    // same number.
    EXPECT_EQ(b.closeCalls(), (QList<uint>{102}));
    EXPECT_FALSE(QFileInfo::exists(picture));
}

INSTANTIATE_TEST_SUITE_P(Timing, FreedesktopNotificationsRestart,
    ::testing::Values(RestartCase{"BeforeTheOwnerChangeIsSeen", false}, RestartCase{"AfterTheOwnerChangeIsSeen", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreedesktopNotifications, AfterARestartOnlyIdsTheNewServerGaveUsCount)
{
    auto notes = notifier();
    int activations = 0;
    QObject::connect(notes.get(), &Platform::DesktopNotifications::activated, [&] { ++activations; });
    FakeNotificationServer a(bus);
    // Gets id 101 from A, the same number that B gives the other program below.
    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("ours"), QString(), QString())));
    a.leave();
    FakeNotificationServer b(bus);
    ASSERT_EQ(notifyAsAnotherProgram(bus), 101u);
    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("ours 2"), QString(), QString())));

    // A click on the other program's notification is not ours; one on ours (102) is.
    b.emitActionInvoked(101, QStringLiteral("default"));
    settle(*notes);
    EXPECT_EQ(activations, 0);
    b.emitActionInvoked(102, QStringLiteral("default"));
    EXPECT_TRUE(waitFor([&] { return activations > 0; }));
    settle(*notes);
    EXPECT_EQ(activations, 1);

    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(b.closeCalls(), (QList<uint>{102}));
}

// Sets the modification time of path back by an hour.
bool setBackAnHour(const QString& path)
{
    // The first entry is the access time, left as it is, and the second the modification time.
    // AT_SYMLINK_NOFOLLOW changes a link itself and not what it points to. False when the file is
    // missing or cannot be changed.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

TEST_F(FreedesktopNotifications, PicturesOfRunsThatEndedAreDeletedAtTheFirstNotification)
{
    // Another run still going, and one that ended, in the same runtime folder.
    Platform::NotificationPictures going;
    const QString inUse = going.write(jpegBytes);
    ASSERT_FALSE(inUse.isEmpty());
    auto ended = std::make_unique<Platform::NotificationPictures>();
    const QString leftover = ended->write(jpegBytes);
    ASSERT_FALSE(leftover.isEmpty());
    // Ends the second run, while going stays alive to the end of the test. Its folder must still
    // be there afterwards, since notes.txt is created in it next.
    ended.reset();
    const QString other = QFileInfo(leftover).path() + QStringLiteral("/notes.txt");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Both lock files get the same old time, so age cannot tell the two runs apart: the picture of
    // the run still going has to survive although its lock looks an hour old.
    for (const QString& picture : {inUse, leftover})
        EXPECT_TRUE(setBackAnHour(QFileInfo(picture).path() + QStringLiteral("/.lock")));
    FakeNotificationServer server(bus);
    auto notes = notifier();

    // A notification without a picture is enough to start the sweep.
    ASSERT_TRUE(notes->show(textMessage(QStringLiteral("a"), QString(), QString())));

    EXPECT_TRUE(QFileInfo::exists(inUse));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    // Only pictures are swept. A file of another kind in the ended run's folder stays, so the
    // folder must not be removed with all it holds.
    EXPECT_TRUE(QFileInfo::exists(other));
}

TEST_F(FreedesktopNotifications, APictureFolderThatIsALinkGivesATextOnlyNotification)
{
    // Given mode 0700 next, the mode expected of the picture folder, so that the link is the one
    // thing that can make it unfit.
    lumora::test::TempDir elsewhere;
    ::chmod(elsewhere.str().c_str(), 0700);
    // Only the parent is made here, since the link has to take the name of the picture folder
    // itself.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(runtime.str()) + QStringLiteral("/Pixtest")));
    ASSERT_TRUE(QFile::link(QString::fromStdString(elsewhere.str()), pictureFolder()));
    FakeNotificationServer server(bus);
    auto notes = notifier();

    // Losing the picture must not lose the message: show still succeeds, without the hint, and
    // nothing is written through the link into the other folder.
    ASSERT_TRUE(notes->show(Message{QStringLiteral("a"), QString(), QString(), jpegBytes}));

    ASSERT_EQ(server.notifyCalls().size(), 1);
    EXPECT_FALSE(server.notifyCalls()[0].hints.contains(QStringLiteral("image-path")));
    EXPECT_TRUE(QDir(QString::fromStdString(elsewhere.str())).isEmpty());
}

} // namespace

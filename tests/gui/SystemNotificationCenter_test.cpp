/*
 * Tests the static notification front end at two levels. The first fixture installs a fake
 * platform object and checks what deliver() hands over and how a click comes back as a signal of
 * the shared instance. The second puts the freedesktop implementation on a private session bus and
 * looks at the calls that a fake server receives. Both fixtures swap the process-wide desktop
 * object in SetUp and put a fake back in TearDown, so that object is the state shared between
 * tests.
 */
#include "gui/SystemNotificationCenter.h"

#include "platform/FakeDesktopNotifications.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/PlatformServices.h"

#include "FakeNotificationServer.h"
#include "PrivateSessionBus.h"
#include "SignalCounter.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMetaMethod>
#include <QPainter>
#include <QUrl>

#include <gtest/gtest.h>


namespace {

using Gui::SystemNotification;
using Gui::SystemNotificationCenter;

QPixmap drawnPicture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(8, 8, 30, 20, Qt::darkBlue);
    // The painter is closed before the image it paints on is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

// Leaves the picture, the flag and the times at their defaults, so a test sets only what it is
// about.
SystemNotification notification(const QString& first, const QString& second, const QString& third)
{
    SystemNotification result;
    result.firstLine = first;
    result.secondLine = second;
    result.thirdLine = third;
    return result;
}

// With the fake platform object: what the centre hands to the desktop.
class SystemNotificationCenterFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<Platform::FakeDesktopNotifications>();
        // The raw pointer is taken before the move, after which PlatformServices owns the fake.
        fake = owned.get();
        Platform::PlatformServices::setDesktopNotifications(std::move(owned));
    }
    // A fake again, so that no test reaches the user's session bus.
    void TearDown() override
    {
        Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
    }

    // Not owned; it is valid until TearDown installs another object.
    Platform::FakeDesktopNotifications* fake = nullptr;
};

TEST_F(SystemNotificationCenterFake, TheRecordStartsEmptyWithItsDefaults)
{
    const SystemNotification empty;
    EXPECT_TRUE(empty.leadingText.isEmpty());
    EXPECT_TRUE(empty.firstLine.isEmpty() && empty.secondLine.isEmpty() && empty.thirdLine.isEmpty());
    EXPECT_TRUE(empty.image.isNull());
    EXPECT_FALSE(empty.flag);
    // -1 marks a time that is not set, so 0 remains usable as a value.
    EXPECT_EQ(empty.firstTime, -1);
    EXPECT_EQ(empty.secondTime, -1);
}

TEST_F(SystemNotificationCenterFake, DeliverHandsTheLinesOnAndLeavesTheOtherFieldsAlone)
{
    // The middle line is empty on purpose: the third line must stay the second body line and not
    // move up.
    SystemNotification record = notification(QStringLiteral("Title"), QString(), QStringLiteral("Text"));
    record.leadingText = QStringLiteral("ignored");
    record.flag = true;

    SystemNotificationCenter::deliver(record);

    ASSERT_EQ(fake->shown.size(), 1);
    EXPECT_EQ(fake->shown[0].summary, QStringLiteral("Title"));
    EXPECT_EQ(fake->shown[0].firstBodyLine, QString());
    EXPECT_EQ(fake->shown[0].secondBodyLine, QStringLiteral("Text"));
    // A record without a picture hands over no image data.
    EXPECT_TRUE(fake->shown[0].jpeg.isEmpty());
}

TEST_F(SystemNotificationCenterFake, APictureTravelsAsAJpegOfTheSameSize)
{
    SystemNotification record = notification(QStringLiteral("Title"), QString(), QString());
    record.image = drawnPicture();

    SystemNotificationCenter::deliver(record);

    ASSERT_EQ(fake->shown.size(), 1);
    const QByteArray jpeg = fake->shown[0].jpeg;
    // These are the bytes with which a JPEG stream starts.
    EXPECT_TRUE(jpeg.startsWith(QByteArray::fromHex("ffd8ff")));
    const QImage decoded = QImage::fromData(jpeg, "JPG");
    // Only the size is compared, because JPEG is lossy and the pixels need not match.
    EXPECT_EQ(decoded.size(), QSize(64, 48));
}

TEST_F(SystemNotificationCenterFake, AvailabilityComesFromTheDesktop)
{
    fake->available = false;
    EXPECT_FALSE(SystemNotificationCenter::isAvailable());
    // The answer must follow the desktop object at each call; a value kept from the first call
    // would fail here.
    fake->available = true;
    EXPECT_TRUE(SystemNotificationCenter::isAvailable());
}

TEST_F(SystemNotificationCenterFake, SoundDelayAndAuthorizationAreNotSupported)
{
    EXPECT_FALSE(SystemNotificationCenter::isSoundSupported());
    EXPECT_FALSE(SystemNotificationCenter::isDelaySupported());
    EXPECT_FALSE(SystemNotificationCenter::isAuthorized());
    // Asking for authorization changes nothing and also shows no notification.
    SystemNotificationCenter::authorize();
    EXPECT_FALSE(SystemNotificationCenter::isAuthorized());
    EXPECT_TRUE(fake->shown.isEmpty());
}

TEST_F(SystemNotificationCenterFake, AClickReachesTheCentreInstance)
{
    SystemNotificationCenter* centre = SystemNotificationCenter::instance();
    ASSERT_NE(centre, nullptr);
    lumora::test::SignalCounter activated(centre, &SystemNotificationCenter::notificationActivated);

    // The click starts in the platform object and has to come out as a signal of the centre.
    fake->emitActivated();

    EXPECT_EQ(activated.count, 1);
}

TEST_F(SystemNotificationCenterFake, TheMetaObjectOffersTheOperationsToQml)
{
    const QMetaObject& meta = SystemNotificationCenter::staticMetaObject;
    // indexOfMethod() needs the exact normalised signature and gives -1 when nothing matches, so a
    // renamed argument type would show up here as well.
    for (const char* signature : {"isAvailable()", "isSoundSupported()", "isDelaySupported()", "isAuthorized()",
             "authorize()", "deliver(SystemNotification)", "notificationActivated()"})
        EXPECT_GE(meta.indexOfMethod(signature), 0) << signature;
    // Starts as false, so a true result must have come from the call.
    bool available = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(SystemNotificationCenter::instance(), "isAvailable",
        Q_RETURN_ARG(bool, available)));
    EXPECT_TRUE(available);
    // Q_ARG passes the type name as it is written, which has to match the name in the method's
    // registered signature.
    ASSERT_TRUE(QMetaObject::invokeMethod(SystemNotificationCenter::instance(), "deliver",
        Q_ARG(SystemNotification, notification(QStringLiteral("From QML"), QString(), QString()))));
    ASSERT_EQ(fake->shown.size(), 1);
    EXPECT_EQ(fake->shown[0].summary, QStringLiteral("From QML"));
}

// End to end: the centre over the freedesktop implementation and a fake
// server on a private bus.
class SystemNotificationCenterBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp leaves out the test body, but TearDown still runs and installs the
        // fake.
        if (!bus.available())
            GTEST_SKIP() << "dbus-daemon is not installed";
        lumora::test::useNotificationTestApplication(runtime.str());
        // The implementation gets its own connection to the private bus, so its calls stay away
        // from the user's desktop.
        Platform::PlatformServices::setDesktopNotifications(
            std::make_unique<Platform::FreedesktopNotifications>(bus.connect(QStringLiteral("lumora-test-client"))));
    }
    void TearDown() override
    {
        // Replaces the bus-backed object while the bus member still exists, as members are
        // destroyed only after TearDown.
        Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
    }

    lumora::test::TempDir runtime;
    lumora::test::PrivateSessionBus bus;
};

TEST_F(SystemNotificationCenterBus, TheUpdateNotificationReachesTheServer)
{
    // The server has to be on the bus before the availability check, which is false without one.
    lumora::test::FakeNotificationServer server(bus);
    ASSERT_TRUE(server.registered());
    ASSERT_TRUE(SystemNotificationCenter::isAvailable());

    SystemNotificationCenter::deliver(notification(QStringLiteral("Updates in progress"), QString(),
        QStringLiteral("Software updates are currently being installed. It may take several minutes.")));

    const auto calls = server.notifyCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].summary, QStringLiteral("Updates in progress"));
    // The empty second line leaves no blank line in front: the body is exactly the third line.
    EXPECT_EQ(calls[0].body, QStringLiteral("Software updates are currently being installed. It may take several minutes."));
    EXPECT_EQ(calls[0].appName, QStringLiteral("Pixtest"));
    EXPECT_EQ(calls[0].hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("lumora.test.Pixtest"));
    // The hint is present only when the record carries a picture.
    EXPECT_FALSE(calls[0].hints.contains(QStringLiteral("image-path")));
}

TEST_F(SystemNotificationCenterBus, APictureIsAJpegFileAndAClickReachesTheCentre)
{
    lumora::test::FakeNotificationServer server(bus);
    SystemNotificationCenter* centre = SystemNotificationCenter::instance();
    lumora::test::SignalCounter activated(centre, &SystemNotificationCenter::notificationActivated);
    SystemNotification record = notification(QStringLiteral("Title"), QStringLiteral("a"), QStringLiteral("b"));
    record.image = drawnPicture();

    SystemNotificationCenter::deliver(record);

    ASSERT_EQ(server.notifyCalls().size(), 1);
    // The hint holds a file URL, so it is turned into a local path before the file is opened.
    QFile picture(QUrl(server.notifyCalls()[0].hints.value(QStringLiteral("image-path")).toString()).toLocalFile());
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_TRUE(picture.readAll().startsWith(QByteArray::fromHex("ffd8ff")));

    // "default" is the action key that the freedesktop specification uses for a click on the
    // notification itself.
    server.emitActionInvoked(101, QStringLiteral("default"));
    // The signal travels over the bus and arrives later, so the test waits for it before checking
    // that it came exactly once.
    EXPECT_TRUE(lumora::test::waitFor([&] { return activated.count > 0; }));
    EXPECT_EQ(activated.count, 1);
}

TEST_F(SystemNotificationCenterBus, WithoutTheServiceNothingIsSent)
{
    EXPECT_FALSE(SystemNotificationCenter::isAvailable());
    SystemNotificationCenter::deliver(notification(QStringLiteral("Title"), QString(), QString()));
    // The server starts only after the delivery. An empty call list shows that the notification
    // was dropped and not kept until a service appears.
    lumora::test::FakeNotificationServer server(bus);
    EXPECT_TRUE(server.notifyCalls().isEmpty());
}

} // namespace

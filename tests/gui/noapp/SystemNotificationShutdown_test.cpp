// The process-wide notifier on the session bus, as the program has it: made
// on first use, closing its notifications on quit and outliving the
// application object until the process ends.
#include "gui/SystemNotificationCenter.h"

#include "FakeNotificationServer.h"
#include "PrivateSessionBus.h"
#include "TempDir.h"

#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

TEST(SystemNotificationShutdown, TheSessionNotifierClosesOnQuitAndEndsAfterTheApplication)
{
    static int argc = 1;
    static char name[] = "lumora_test";
    static char* argv[] = {name, nullptr};
    lumora::test::TempDir runtime;
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    lumora::test::PrivateSessionBus bus;
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not installed";
    lumora::test::useNotificationTestApplication(runtime.str());
    // The session bus of this process is the private one.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData(), 1);
    lumora::test::FakeNotificationServer server(bus);

    QPointer<Gui::SystemNotificationCenter> centre = Gui::SystemNotificationCenter::instance();
    ASSERT_TRUE(Gui::SystemNotificationCenter::isAvailable());
    Gui::SystemNotification notification;
    notification.firstLine = QStringLiteral("Title");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    notification.image = QPixmap::fromImage(image);
    Gui::SystemNotificationCenter::deliver(notification);
    ASSERT_EQ(server.notifyCalls().size(), 1);

    QTimer::singleShot(0, app.get(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(server.closeCalls(), QList<uint>{101});

    app.reset();
    EXPECT_TRUE(centre.isNull());
    // The notifier itself ends with the process, after this test.
}

} // namespace

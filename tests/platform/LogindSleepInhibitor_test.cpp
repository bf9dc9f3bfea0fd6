#include "platform/LogindSleepInhibitor.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

TEST(LogindSleepInhibitor, WithoutASystemBusNothingIsHeldAndNothingHangs)
{
    // A bus address nobody listens on: the inhibitor must give up at once.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lumora-test-bus");
    ::Platform::LogindSleepInhibitor inhibitor;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(inhibitor.acquire(QStringLiteral("Lumora"), QStringLiteral("test")));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(inhibitor.isHeld());
    inhibitor.release();
    EXPECT_FALSE(inhibitor.isHeld());
}

} // namespace

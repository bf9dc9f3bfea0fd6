/*
 * Compares the screen helper with what Qt reports for the primary screen, so it needs a running
 * QGuiApplication and a screen.
 */
#include "gui/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(Screen, ReportsThePrimaryScreenInDevicePixels)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    // Qt's geometry is in logical units: 800 by 600 at ratio 2 is 1600 by 1200 pixels.
    const QSize pixels = primary->geometry().size() * primary->devicePixelRatio();

    Gui::Screen screen;
    EXPECT_EQ(screen.screenRect(), QRect(QPoint(0, 0), pixels));
    EXPECT_EQ(screen.logicalDpi(), static_cast<int>(std::lround(primary->logicalDotsPerInchX())));

    // A second object shares the values read once for the process.
    Gui::Screen again;
    EXPECT_EQ(again.screenRect(), screen.screenRect());
    EXPECT_EQ(again.logicalDpi(), screen.logicalDpi());
}

} // namespace

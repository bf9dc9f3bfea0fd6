/*
 * Checks the QML type that reports the device pixel ratio of its window or, without one, of the
 * application. Qt reads the scale factor when the application object is built, so a static
 * initialiser sets it to 2 before main. The tests set, clear or delete the window and count the
 * change signals for the window and for the ratio.
 */
#include "base/qml/Screen.h"

#include "SignalCounter.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using Base::Qml::Screen;
using lumora::test::SignalCounter;

namespace {

// Every screen of this test program has the device pixel ratio 2; set before
// main makes the application object.
const bool scaled = (qputenv("QT_SCALE_FACTOR", "2"), true);

} // namespace

TEST(Screen, WithoutWindowReportsTheApplicationRatio)
{
    ASSERT_TRUE(scaled);
    Screen screen;
    EXPECT_EQ(screen.window(), nullptr);
    EXPECT_DOUBLE_EQ(screen.devicePixelRatio(), qApp->devicePixelRatio());
    EXPECT_DOUBLE_EQ(screen.devicePixelRatio(), 2.0);
}

TEST(Screen, WindowOnAScreenReportsItsRatio)
{
    QWindow window;
    Screen screen;
    SignalCounter windowChanged(&screen, &Screen::windowChanged);
    SignalCounter ratioChanged(&screen, &Screen::devicePixelRatioChanged);
    screen.setProperty("window", QVariant::fromValue(&window));
    EXPECT_EQ(screen.window(), &window);
    EXPECT_DOUBLE_EQ(screen.property("devicePixelRatio").toDouble(), 2.0);
    EXPECT_EQ(windowChanged.count, 1);
    // The ratio was 2 before as well: the signal says that the source changed, not that the number
    // did.
    EXPECT_EQ(ratioChanged.count, 1);

    screen.setWindow(&window);
    EXPECT_EQ(windowChanged.count, 1);
    EXPECT_EQ(ratioChanged.count, 1);
}

TEST(Screen, NullAfterAWindowEmitsBothAndFallsBack)
{
    QWindow window;
    Screen screen;
    screen.setWindow(&window);
    // Attached after the first setWindow(), whose signals would otherwise be counted.
    SignalCounter windowChanged(&screen, &Screen::windowChanged);
    SignalCounter ratioChanged(&screen, &Screen::devicePixelRatioChanged);
    screen.setWindow(nullptr);
    EXPECT_EQ(windowChanged.count, 1);
    EXPECT_EQ(ratioChanged.count, 1);
    EXPECT_DOUBLE_EQ(screen.devicePixelRatio(), qApp->devicePixelRatio());
    // No longer following the window: its screen changes reach nothing.
    emit window.screenChanged(window.screen());
    EXPECT_EQ(ratioChanged.count, 1);
}

TEST(Screen, DeletedWindowReadsNullWithoutSignal)
{
    auto window = std::make_unique<QWindow>();
    Screen screen;
    screen.setWindow(window.get());
    SignalCounter windowChanged(&screen, &Screen::windowChanged);
    window.reset();
    EXPECT_EQ(screen.window(), nullptr);
    EXPECT_EQ(windowChanged.count, 0);
    EXPECT_DOUBLE_EQ(screen.devicePixelRatio(), 2.0);
    // A deleted window counts as null: writing null changes nothing.
    screen.setWindow(nullptr);
    EXPECT_EQ(windowChanged.count, 0);
}

TEST(Screen, ScreenChangesAndGeometryChangesAreAnnounced)
{
    QWindow window;
    Screen screen;
    screen.setWindow(&window);
    SignalCounter ratioChanged(&screen, &Screen::devicePixelRatioChanged);
    // Emitted by hand, so no second display is needed; the count can be read at once because a
    // direct connection runs before emit returns.
    emit window.screenChanged(window.screen());
    EXPECT_EQ(ratioChanged.count, 1);
    ASSERT_NE(window.screen(), nullptr);
    emit window.screen()->geometryChanged(window.screen()->geometry());
    emit window.screen()->virtualGeometryChanged(window.screen()->virtualGeometry());
    // One from screenChanged plus one each from the two geometry signals of the window's current
    // screen makes 3.
    EXPECT_EQ(ratioChanged.count, 3);
}

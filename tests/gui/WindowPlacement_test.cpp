/*
 * Checks the placement of a widget over a window of the application or on a screen. For centring
 * over a window, the cases cover which window serves as the anchor: the focus window, a main
 * window, or none, in which case the call returns false and leaves the widget alone. For the
 * screen, the widget moves when it is not wholly visible or when the caller forces it. Windows are
 * made with known geometry and positions compared afterwards, so the tests need a platform that
 * grants focus.
 */
#include "gui/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The widget's centre lies on the anchor's (to a pixel: halves are truncated).
void expectCentredOver(const QWidget& widget, const QRect& anchor)
{
    // Frame geometry includes the window decoration, so what is compared is the visible outline
    // and not the client area.
    const QPoint distance = widget.frameGeometry().center() - anchor.center();
    EXPECT_LE(std::abs(distance.x()), 1) << distance.x();
    EXPECT_LE(std::abs(distance.y()), 1) << distance.y();
}

TEST(WindowPlacement, WithoutAnyWindowNothingMoves)
{
    QLabel widget(QStringLiteral("box"));
    widget.move(17, 23);
    // The widget itself must not serve as the anchor, and the false result tells the caller that
    // nothing was placed.
    EXPECT_FALSE(Gui::centerInActiveWindow(&widget, true));
    EXPECT_EQ(widget.pos(), QPoint(17, 23));
}

TEST(WindowPlacement, CentresOverAHiddenMainWindow)
{
    QMainWindow main;
    main.setGeometry(100, 80, 400, 300);
    QLabel widget(QStringLiteral("box"));
    widget.resize(100, 60);

    // The main window is neither shown nor passed in, so it must be found among the application's
    // widgets.
    ASSERT_TRUE(Gui::centerInActiveWindow(&widget, false));
    expectCentredOver(widget, main.frameGeometry());
}

TEST(WindowPlacement, SizeHintGivesTheOffset)
{
    QMainWindow main;
    main.setGeometry(0, 0, 600, 400);
    QLabel widget(QStringLiteral("a label"));
    widget.resize(300, 300);
    // Not shown yet: its frame lies at the origin, so the offset is half the hint.
    ASSERT_TRUE(Gui::centerInActiveWindow(&widget, true));
    // The widget is 300 by 300, yet the offset must come from its size hint; taking the actual
    // size would give 150 each way.
    const QSize hint = widget.sizeHint();
    EXPECT_EQ(widget.pos(), main.frameGeometry().center() - QPoint(hint.width() / 2, hint.height() / 2));
}

TEST(WindowPlacement, AFocusedPopupIsPassedOver)
{
    QWindow popup;
    popup.setFlags(Qt::Popup);
    popup.setGeometry(10, 10, 50, 50);
    popup.show();
    popup.requestActivate();
    // Activation is asynchronous, so the test waits for the focus. Without it the popup would be
    // passed over for the wrong reason.
    ASSERT_TRUE(QTest::qWaitFor([&popup] { return QGuiApplication::focusWindow() == &popup; }, 5000));

    QMainWindow main;
    main.setGeometry(200, 100, 300, 200);
    QLabel widget(QStringLiteral("box"));
    widget.resize(40, 20);
    ASSERT_TRUE(Gui::centerInActiveWindow(&widget, false));
    // The two candidates lie far apart, with centres at about (34, 34) for the popup and (349,
    // 199) for the main window, so a wrong anchor cannot pass within the one-pixel tolerance.
    expectCentredOver(widget, main.frameGeometry());
}

TEST(WindowPlacement, CentresOverTheFocusWindow)
{
    QWindow window;
    window.setGeometry(300, 200, 200, 100);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return QGuiApplication::focusWindow() == &window; }, 5000));
    QLabel widget(QStringLiteral("box"));
    widget.resize(40, 20);
    ASSERT_TRUE(Gui::centerInActiveWindow(&widget, false));
    expectCentredOver(widget, window.frameGeometry());
}

TEST(WindowPlacement, CenterOnScreenLeavesAWidgetThatIsOnAScreen)
{
    QLabel widget(QStringLiteral("box"));
    widget.setGeometry(10, 10, 100, 50);
    // The second argument forces the move: with false a widget that is wholly on a screen stays,
    // with true it is centred in any case.
    Gui::centerOnScreen(&widget, false);
    EXPECT_EQ(widget.pos(), QPoint(10, 10));

    const QSize desk = QGuiApplication::primaryScreen()->geometry().size();
    Gui::centerOnScreen(&widget, true);
    // Half of the space left over on each axis: a 1280 by 720 screen gives (1180 / 2, 670 / 2) =
    // (590, 335).
    EXPECT_EQ(widget.pos(), QPoint((desk.width() - 100) / 2, (desk.height() - 50) / 2));

    // Here the widget covers -500 to -401 across, entirely off the screen, so it is moved without
    // being forced.
    widget.move(-500, -500);
    Gui::centerOnScreen(&widget, false);
    EXPECT_EQ(widget.pos(), QPoint((desk.width() - 100) / 2, (desk.height() - 50) / 2));
}

// A widget only partly on a screen is brought onto one whole.
TEST(WindowPlacement, CenterOnScreenMovesAWidgetPartlyOffTheScreens)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.width() - 100) / 2, (screen.height() - 50) / 2);
    // One place for each edge. At right() - 30, 31 of the 100 columns are still visible; at -20,
    // 30 of the 50 rows are.
    const QPoint places[] = {
        {screen.right() - 30, 10},
        {-30, 10},
        {10, screen.bottom() - 10},
        {10, -20},
    };
    for (const QPoint& place : places) {
        SCOPED_TRACE(place.x());
        SCOPED_TRACE(place.y());
        QLabel widget(QStringLiteral("box"));
        widget.setGeometry(QRect(place, QSize(100, 50)));
        // Makes sure the widget is partly visible, as a fully hidden one would repeat the case
        // tested above.
        ASSERT_TRUE(widget.frameGeometry().intersects(screen));
        Gui::centerOnScreen(&widget, false);
        EXPECT_EQ(widget.pos(), centred);
    }
}

// A hidden top-level window (the main window closed to the tray) is no
// window to centre over: nothing moves.
TEST(WindowPlacement, AHiddenWindowIsNoAnchor)
{
    QWindow hidden;
    hidden.setGeometry(300, 200, 200, 100);
    // Proves that the window is among the candidates, so the false result below means it was
    // rejected for being hidden and not merely overlooked.
    ASSERT_TRUE(QGuiApplication::topLevelWindows().contains(&hidden));
    QLabel widget(QStringLiteral("box"));
    widget.move(17, 23);
    EXPECT_FALSE(Gui::centerInActiveWindow(&widget, true));
    EXPECT_EQ(widget.pos(), QPoint(17, 23));
}

} // namespace

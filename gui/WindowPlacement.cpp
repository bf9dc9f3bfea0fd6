/*
 * Places a widget over another window or on the primary screen. One path picks an anchor rectangle
 * from the application's windows and moves the widget relative to its centre; the other works from
 * screen geometry. Both read the frame geometry, which for a top-level window includes its
 * decorations.
 */
#include "gui/WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace Gui {
namespace {

// The frame geometry of the window to centre over, or an invalid rectangle.
QRect anchorGeometry()
{
    if (QWidget* active = QApplication::activeWindow())
        return active->frameGeometry();
    if (QWindow* focus = QGuiApplication::focusWindow(); focus && focus->type() != Qt::Popup)
        return focus->frameGeometry();
    if (QWindow* modal = QGuiApplication::modalWindow())
        return modal->frameGeometry();
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (widget->inherits("QMainWindow"))
            return widget->frameGeometry();
    }
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->isVisible())
            return window->frameGeometry();
    }
    return {};
}

} // namespace

bool centerInActiveWindow(QWidget* widget, bool useSizeHint)
{
    const QRect frame = widget->frameGeometry();
    const QSize size = useSizeHint ? widget->sizeHint() : frame.size();
    const QPoint offset(frame.left() + size.width() / 2, frame.top() + size.height() / 2);

    const QRect anchor = anchorGeometry();
    // The default QRect that stands for "no window" has zero width and height, so isValid() is
    // false for it.
    if (!anchor.isValid())
        return false;
    widget->move(anchor.center() - offset);
    return true;
}

void centerOnScreen(QWidget* widget, bool force)
{
    const QRect frame = widget->frameGeometry();
    if (!force) {
        const auto screens = QGuiApplication::screens();
        for (const QScreen* screen : screens) {
            // The whole frame must fit in one screen: a window straddling two screens lies in
            // neither and is moved.
            if (screen->geometry().contains(frame))
                return;
        }
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QSize desk = primary->geometry().size();
    // An 800 by 600 frame on a 1920 by 1080 desk goes to (560, 240); a frame larger than the desk
    // gets negative coordinates.
    widget->move((desk.width() - frame.width()) / 2, (desk.height() - frame.height()) / 2);
}

} // namespace Gui

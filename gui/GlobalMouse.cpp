/*
 * Forwards to QGuiApplication's static cursor and input functions and keeps no state of its own.
 */
#include "gui/GlobalMouse.h"

#include <QCursor>
#include <QGuiApplication>

namespace Gui::Qml {

GlobalMouse::GlobalMouse(QObject* parent) : QObject(parent)
{
}

void GlobalMouse::setGlobalCursorShape(Qt::CursorShape shape)
{
    // Overrides stack: after two calls, one restore brings back the first shape, not the default.
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

void GlobalMouse::restoreCursorShape()
{
    QGuiApplication::restoreOverrideCursor();
}

Qt::MouseButtons GlobalMouse::pressedButtons() const
{
    return QGuiApplication::mouseButtons();
}

Qt::KeyboardModifiers GlobalMouse::modifiers() const
{
    return QGuiApplication::keyboardModifiers();
}

} // namespace Gui::Qml

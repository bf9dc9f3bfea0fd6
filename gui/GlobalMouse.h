#pragma once

#include <QObject>

namespace Gui::Qml {

// The application-wide cursor and the mouse and keyboard state, for QML.
class GlobalMouse : public QObject {
    Q_OBJECT

public:
    explicit GlobalMouse(QObject* parent = nullptr);

    // Pushes an override cursor; pair each with restoreCursorShape().
    Q_INVOKABLE void setGlobalCursorShape(Qt::CursorShape shape);
    Q_INVOKABLE void restoreCursorShape();
    Q_INVOKABLE Qt::MouseButtons pressedButtons() const;
    Q_INVOKABLE Qt::KeyboardModifiers modifiers() const;
};

} // namespace Gui::Qml

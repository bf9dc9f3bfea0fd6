/*
 * Keeps signal connections in step with one window and the screen it is on. setWindow moves the
 * window's connection and then calls resetScreen, which moves the screen's two; a change of either
 * ends in devicePixelRatioChanged. Both are held by QPointer, so a screen destroyed elsewhere
 * reads as null and the ratio falls back to the application's.
 */
#include "base/qml/Screen.h"

#include <QGuiApplication>

namespace Base::Qml {

Screen::Screen(QObject* parent) : QObject(parent)
{
}

QWindow* Screen::window() const
{
    return m_window.data();
}

void Screen::setWindow(QWindow* window)
{
    if (window == m_window.data())
        return;
    // The old window is disconnected before m_window is overwritten, or its screen changes would
    // go on calling resetScreen.
    if (m_window)
        disconnect(m_window.data(), &QWindow::screenChanged, this, &Screen::resetScreen);
    m_window = window;
    if (window)
        connect(window, &QWindow::screenChanged, this, &Screen::resetScreen);
    emit windowChanged();
    resetScreen();
}

double Screen::devicePixelRatio() const
{
    if (m_screen)
        return m_screen->devicePixelRatio();
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return application->devicePixelRatio();
    return 1.0;
}

void Screen::resetScreen()
{
    if (m_screen) {
        disconnect(m_screen.data(), &QScreen::geometryChanged, this, &Screen::updateProperties);
        disconnect(m_screen.data(), &QScreen::virtualGeometryChanged, this, &Screen::updateProperties);
    }
    m_screen.clear();
    if (m_window && m_window->screen()) {
        m_screen = m_window->screen();
        connect(m_screen.data(), &QScreen::geometryChanged, this, &Screen::updateProperties);
        connect(m_screen.data(), &QScreen::virtualGeometryChanged, this, &Screen::updateProperties);
    }
    emit devicePixelRatioChanged();
}

void Screen::updateProperties()
{
    emit devicePixelRatioChanged();
}

} // namespace Base::Qml

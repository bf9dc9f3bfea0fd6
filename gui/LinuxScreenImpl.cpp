/*
 * Measures one screen on the first request and answers later ones from that stored result, so size
 * and DPI stem from the same screen and moment. The first call must come after the QGuiApplication
 * is constructed, because the zeros returned without one are kept as well.
 */
#include "gui/LinuxScreenImpl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace Gui {
namespace {

struct ScreenFacts {
    int width = 0;
    int height = 0;
    int dpi = 0;
};

ScreenFacts readScreenFacts()
{
    ScreenFacts facts;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return facts;
    QScreen* screen = nullptr;
    if (QWindow* focus = QGuiApplication::focusWindow())
        screen = focus->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return facts;
    // geometry() is in device-independent pixels: 1280x720 at a ratio of 1.5 becomes 1920x1080.
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    facts.width = pixels.width();
    facts.height = pixels.height();
    facts.dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
    return facts;
}

// Filled at the first call, thread-safely, and kept for the process.
const ScreenFacts& screenFacts()
{
    static const ScreenFacts facts = readScreenFacts();
    return facts;
}

} // namespace

QRect LinuxScreenImpl::screenRect() const
{
    const ScreenFacts& facts = screenFacts();
    return QRect(0, 0, facts.width, facts.height);
}

int LinuxScreenImpl::logicalDpi() const
{
    return screenFacts().dpi;
}

} // namespace Gui

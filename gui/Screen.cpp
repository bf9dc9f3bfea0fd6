/*
 * Forwards both queries to an implementation that the constructor creates and the object owns;
 * createImpl() picks the concrete class.
 */
#include "gui/Screen.h"

#include "gui/LinuxScreenImpl.h"

namespace Gui {

Screen::Screen()
    : impl_(createImpl())
{
}

Screen::~Screen() = default;

std::unique_ptr<Screen::Impl> Screen::createImpl()
{
    return std::make_unique<LinuxScreenImpl>();
}

QRect Screen::screenRect() const
{
    return impl_->screenRect();
}

int Screen::logicalDpi() const
{
    return impl_->logicalDpi();
}

} // namespace Gui

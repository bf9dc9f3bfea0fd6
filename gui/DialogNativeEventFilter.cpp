/*
 * Lets native events pass untouched and hands the session's end query to Dialog, without needing
 * an instance.
 */
#include "gui/DialogNativeEventFilter.h"

#include "gui/Dialog.h"

namespace Mvvm::Qml {

bool DialogNativeEventFilter::nativeEventFilter(const QByteArray& /*eventType*/, void* /*message*/, long* /*result*/)
{
    return false;
}

void DialogNativeEventFilter::sessionEndQueried()
{
    Dialog::setEndSessionQueried();
}

} // namespace Mvvm::Qml

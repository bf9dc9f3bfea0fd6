#include "apputils/QmlResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares a function of its own name, which must not land in a namespace.
static void initAppUtilsBundle()
{
    Q_INIT_RESOURCE(apputils);
}

namespace AppUtils::Qml {

void initResources()
{
    static std::once_flag once;
    std::call_once(once, &initAppUtilsBundle);
}

} // namespace AppUtils::Qml

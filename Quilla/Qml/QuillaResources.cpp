#include "Quilla/Qml/QuillaResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares a function of its own name, which must not land in a namespace.
static void initQuillaBundles()
{
    Q_INIT_RESOURCE(quilla);
    Q_INIT_RESOURCE(quilla_images);
}

namespace Quilla::Qml {

void initResources()
{
    static std::once_flag once;
    std::call_once(once, &initQuillaBundles);
}

} // namespace Quilla::Qml

#include "app/ProductResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares a function of its own name, which must not land in a namespace.
static void initProductBundles()
{
    Q_INIT_RESOURCE(qml);
    Q_INIT_RESOURCE(translations);
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(audio);
}

namespace VexaPixshrink {

void initResources()
{
    static std::once_flag once;
    std::call_once(once, &initProductBundles);
}

} // namespace VexaPixshrink

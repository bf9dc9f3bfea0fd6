#include "vexabase/Qml/VexaBaseResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares a function of its own name, which must not land in a namespace.
static void initVexaBaseBundles()
{
    Q_INIT_RESOURCE(vexabase);
    Q_INIT_RESOURCE(vexabase_gui);
}

namespace VexaBase::Qml {

void initResources()
{
    static std::once_flag once;
    std::call_once(once, &initVexaBaseBundles);
}

} // namespace VexaBase::Qml

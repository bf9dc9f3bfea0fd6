#include "notification/QmlTypes.h"

#include "base/PreRoutine.h"
#include "base/qml/ProcessWideSingleton.h"
#include "notification/Center.h"

#include <QQmlEngine>

#include <atomic>

namespace Notification {

void registerQmlTypes()
{
    static std::atomic_bool registered{false};
    if (registered.exchange(true))
        return;
    qmlRegisterSingletonType<Center>("lumora.notification", 1, 0, "Center", &Base::Qml::processWideSingleton<Center>);
}

const void* registerQmlTypesPreRoutine(const void* anchor)
{
    static std::atomic_bool installed{false};
    Base::addPreRoutineOnce(installed, &registerQmlTypes);
    return anchor;
}

} // namespace Notification

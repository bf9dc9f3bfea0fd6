/*
 * Makes the notification classes known to Qt's meta-type system and to QML. The registration can
 * be called directly or left to a Qt pre-routine; both ways end in the same function, whose own
 * flag keeps the work from being done twice.
 */
#include "notification/QmlTypes.h"

#include "base/PreRoutine.h"
#include "base/qml/ProcessWideSingleton.h"
#include "notification/Action.h"
#include "notification/Center.h"
#include "notification/NewNotificationsFilter.h"
#include "notification/Notification.h"
#include "notification/NotificationType.h"
#include "notification/NotificationsFilter.h"

#include <QQmlEngine>

#include <atomic>

namespace Notification {

void registerQmlTypes()
{
    static std::atomic_bool registered{false};
    // exchange sets the flag and returns its old value in one step, so of several callers just one
    // sees false and goes on.
    if (registered.exchange(true))
        return;
    // Qt looks a parameter type up by the name written in the signature, so one C++ type needs an
    // entry for each spelling in use.
    qRegisterMetaType<Type>("Notification::Type");
    qRegisterMetaType<Type>("const ::Notification::Type");
    // The name the centre's invokable gives its kind parameter.
    qRegisterMetaType<Type>("::Notification::Type");
    // The names the classes' own properties and methods use.
    qRegisterMetaType<Action*>("Notification::Action *");
    qRegisterMetaType<Notification*>("Notification::Notification *");
    qRegisterMetaType<Center*>("Notification::Center *");
    qRegisterMetaType<NotificationsFilter*>("NotificationsFilter *");
    qRegisterMetaType<NewNotificationsFilter*>("NewNotificationsFilter *");

    const char* const uri = "lumora.notification";
    qmlRegisterUncreatableType<NotificationsFilter>(uri, 1, 0, "NotificationsFilter",
        QStringLiteral("Cant'create Filter!"));
    qmlRegisterUncreatableType<NewNotificationsFilter>(uri, 1, 0, "NewNotificationsFilter",
        QStringLiteral("Cant'create Filter!"));
    // Registers the meta-object alone: QML can read the enum values but gets no object of the
    // class.
    qmlRegisterUncreatableMetaObject(NotificationType::staticMetaObject, uri, 1, 0, "NotificationType",
        QStringLiteral("Cant'create NotificationType enum!"));
    qmlRegisterSingletonType<Center>(uri, 1, 0, "Center", &Base::Qml::processWideSingleton<Center>);
}

const void* registerQmlTypesPreRoutine(const void* anchor)
{
    // A separate flag from the one in registerQmlTypes: this one guards the installing, that one
    // the registration itself.
    static std::atomic_bool installed{false};
    Base::addPreRoutineOnce(installed, &registerQmlTypes);
    return anchor;
}

} // namespace Notification

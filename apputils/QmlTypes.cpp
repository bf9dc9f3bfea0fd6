/*
 * Makes C++ types known to QML under fixed module names. registerQmlTypes() does the work once per
 * process, while registerQmlTypesPreRoutine() hands that function to Base::addPreRoutineOnce()
 * instead of calling it. Each keeps a flag of its own, so a direct call and the installed routine
 * can be combined without registering twice.
 */
#include "apputils/QmlTypes.h"

#include "apputils/AuthStateNamespace.h"
#include "apputils/MenuBarFiller.h"
#include "apputils/ProxyViewModel.h"
#include "apputils/SetupProxyViewModel.h"
#include "base/PreRoutine.h"
#include "base/qml/ProcessWideSingleton.h"
#include "feedback/Analytics.h"
#include "feedback/Communication.h"
#include "feedback/NewsCenter.h"
#include "feedback/NewsFragmentFilter.h"
#include "feedback/NewsContentAbstractItem.h"

#include <QQmlEngine>

namespace AppUtils::Qml {
namespace {

constexpr const char* feedbackUri = "lumora.feedback";
constexpr const char* applicationUri = "lumora.application";

// One object per engine, owned by that engine.
QObject* newCommunication(QQmlEngine*, QJSEngine*)
{
    return new Feedback::Communication();
}

QObject* newMenuBarFiller(QQmlEngine*, QJSEngine*)
{
    return new MenuBarFiller();
}

} // namespace

void registerQmlTypes()
{
    static std::atomic_bool registered{false};
    // The exchange sets the flag and reads its old value in one step, so of several callers just
    // one goes on to register.
    if (registered.exchange(true))
        return;

    // Qt runs the callback once for each engine, so two engines have two Communication objects.
    // Analytics and NewsCenter go through processWideSingleton instead.
    qmlRegisterSingletonType<Feedback::Communication>(feedbackUri, 1, 0, "Communication", &newCommunication);
    qRegisterMetaType<ProxyViewModel::ProxyType>();
    qRegisterMetaType<ProxyViewModel*>("AppUtils::Qml::ProxyViewModel *");
    // The setupProxyViewModel property of ProxyViewModel is declared with this fully qualified
    // type.
    qRegisterMetaType<SetupProxyViewModel*>("AppUtils::Qml::SetupProxyViewModel *");
    qmlRegisterSingletonType<Feedback::Analytics>(
        feedbackUri, 1, 0, "Analytics", &Base::Qml::processWideSingleton<Feedback::Analytics>);
    qRegisterMetaType<Feedback::NewsFragmentFilter*>("Feedback::NewsFragmentFilter *");
    qmlRegisterSingletonType<Feedback::NewsCenter>(
        feedbackUri, 1, 0, "NewsCenter", &Base::Qml::processWideSingleton<Feedback::NewsCenter>);
    // QML can use the enums under this name but cannot create an object; an attempt fails with the
    // text given.
    qmlRegisterUncreatableMetaObject(AuthStateNamespace::staticMetaObject, applicationUri, 1, 0, "AuthState",
        QStringLiteral("Cant'create AuthState!"));
    qmlRegisterUncreatableType<Feedback::NewsContentAbstractItem>(feedbackUri, 1, 0, "NewsContentAbstractItem",
        QStringLiteral("Cant'create NewsContentAbstractItem!"));
    // The main window's helper for its menu bar.
    qmlRegisterSingletonType<MenuBarFiller>("lumora.view.apputils.menus", 1, 0, "MenuBarFiller", &newMenuBarFiller);
}

const void* registerQmlTypesPreRoutine(const void* anchor)
{
    static std::atomic_bool installed{false};
    Base::addPreRoutineOnce(installed, &registerQmlTypes);
    // Handed back unchanged, so the call can stand inside an expression that uses the anchor.
    return anchor;
}

} // namespace AppUtils::Qml

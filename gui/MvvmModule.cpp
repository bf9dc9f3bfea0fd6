/*
 * Gets the QML types registered before the application can create an engine. A namespace-scope
 * constant installs the pre-routine during static initialisation, and Qt runs it while
 * constructing the application object. Two atomic flags, one for installing and one for
 * registering, turn repeated calls into no-ops.
 */
#include "gui/MvvmModule.h"

#include "gui/Dialog.h"

#include "base/qml/ProcessWideSingleton.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <atomic>

namespace Mvvm::Qml {
namespace {

const bool preRoutineInstalled = (registerModulePreRoutine(), true);

} // namespace

void registerModule()
{
    static std::atomic_bool registered{false};
    if (registered.exchange(true))
        return;

    qRegisterMetaType<Dialog::IconType>("Mvvm::Qml::Dialog::IconType");
    qRegisterMetaType<Dialog::DialogType>("Mvvm::Qml::Dialog::DialogType");
    qRegisterMetaType<QPointer<QQuickView>>("QPointer<QQuickView>");
    qmlRegisterSingletonType<Dialog>("lumora.mvvm", 1, 0, "Dialog", &Base::Qml::processWideSingleton<Dialog>);
}

void registerModulePreRoutine()
{
    static std::atomic_bool installed{false};
    if (!installed.exchange(true))
        qAddPreRoutine(&registerModule);
}

} // namespace Mvvm::Qml

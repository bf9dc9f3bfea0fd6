#include "gui/MvvmModule.h"

#include "gui/Dialog.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <atomic>

namespace Mvvm::Qml {
namespace {

// The one Dialog of the process; no engine may delete it.
QObject* dialogSingleton(QQmlEngine*, QJSEngine*)
{
    Dialog* dialog = Dialog::instance();
    if (dialog)
        QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    return dialog;
}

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
    qmlRegisterSingletonType<Dialog>("lumora.mvvm", 1, 0, "Dialog", &dialogSingleton);
}

void registerModulePreRoutine()
{
    static std::atomic_bool installed{false};
    if (!installed.exchange(true))
        qAddPreRoutine(&registerModule);
}

} // namespace Mvvm::Qml

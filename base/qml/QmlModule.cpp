/*
 * Registers the types of the QML module lumora.base, version 1.0, once per process. A static
 * initialiser queues registerModule as a Qt pre-routine, so it runs while the QCoreApplication is
 * constructed, before an engine made afterwards imports the module. Singletons come in two kinds:
 * one object for the whole process, which no engine deletes, or a new object for each engine.
 */
#include "base/qml/QmlModule.h"

#include "base/Action.h"
#include "base/AutoStart.h"
#include "base/CrashDump.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/NetworkReachability.h"
#include "base/NotifyListModel.h"
#include "base/NotifySelectionModel.h"
#include "base/Platform.h"
#include "base/Sandbox.h"
#include "base/SystemSleep.h"
#include "base/Url.h"
#include "base/Version.h"
#include "base/qml/ImageProvider.h"
#include "base/qml/ProcessWideSingleton.h"
#include "base/qml/Screen.h"
#include "base/qml/Transform.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <atomic>

namespace Base::Qml {
namespace {

constexpr const char* moduleUri = "lumora.base";
constexpr int major = 1;
constexpr int minor = 0;

// A new object for each engine, which the engine owns.
template <class T>
QObject* perEngineSingleton(QQmlEngine*, QJSEngine*)
{
    return new T();
}

template <class T>
void registerProcessWide(const char* name)
{
    // T::instance() is not called here but when an engine first needs the singleton.
    qmlRegisterSingletonType<T>(moduleUri, major, minor, name, &processWideSingleton<T>);
}

template <class T>
void registerPerEngine(const char* name)
{
    qmlRegisterSingletonType<T>(moduleUri, major, minor, name, &perEngineSingleton<T>);
}

// Installed during static initialisation of every program that links this.
const bool preRoutineInstalled = (registerModulePreRoutine(), true);

} // namespace

// The link option of lumora_base asks for this symbol, so that every program
// keeps this unit, and with it the installation above, even when nothing else
// refers to it.
extern "C" const int lumoraBaseQmlModuleAnchor = 0;

void registerModule()
{
    static std::atomic_bool registered{false};
    // exchange sets the flag and returns its old value in one step, so of several callers just one
    // registers. The others return at once, without waiting for it to finish.
    if (registered.exchange(true))
        return;

    // Registered under the name as it is written in property and signal declarations, by which Qt
    // can look the type up.
    qRegisterMetaType<QQuickImageProvider*>("QQuickImageProvider*");
    qRegisterMetaType<FileSystem::Location>();

    registerProcessWide<AutoStart>("AutoStart");
    registerPerEngine<Platform>("Platform");
    registerPerEngine<Sandbox>("Sandbox");
    registerProcessWide<SystemSleep>("SystemSleep");
    registerPerEngine<Version>("Version");
    registerPerEngine<FileSystem>("FileSystem");
    registerPerEngine<Transform>("Transform");
    registerProcessWide<CrashDump>("CrashDump");
    registerProcessWide<NetworkReachability>("NetworkReachability");
    registerProcessWide<Log>("Log");
    registerPerEngine<Url>("Url");

    // QML can name these types, but an attempt to create one fails with the given text; their
    // objects come from C++.
    qmlRegisterUncreatableType<Action>(moduleUri, major, minor, "Action", QStringLiteral("Cant'create Base::Action!"));
    qmlRegisterUncreatableType<NotifyListModel>(
        moduleUri, major, minor, "NotifyListModel", QStringLiteral("Cant'create Base::NotifyListModel!"));
    qmlRegisterUncreatableType<NotifySelectionModel>(
        moduleUri, major, minor, "NotifySelectionModel", QStringLiteral("Cant'create Base::NotifySelectionModel!"));
    qmlRegisterType<Screen>(moduleUri, major, minor, "Screen");
}

void registerModulePreRoutine()
{
    // The first call comes during static initialisation, when globals of other units may not be
    // constructed yet; a static inside the function is ready whenever it is first reached.
    static std::atomic_bool installed{false};
    if (!installed.exchange(true))
        qAddPreRoutine(&registerModule);
}

} // namespace Base::Qml

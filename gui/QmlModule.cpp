/*
 * Makes C++ types known to the QML engine under their module names and versions. Static
 * initialisation installs a pre-routine, which Qt calls while the application object is
 * constructed, so the types exist before QML that imports them is loaded. Installing and
 * registering each have their own flag, so a direct call to registerModule() and the pre-routine
 * can both happen.
 */
#include "gui/QmlModule.h"

#include "gui/FeedPicture.h"
#include "gui/GlobalMouse.h"
#include "gui/LinearFunc.h"
#include "gui/ListModelWithIndex.h"
#include "gui/SlowGrowthHyperbole.h"
#include "gui/TintedImage.h"
#include "gui/Translator.h"
#include "gui/UnicodeFontConverter.h"

#include "base/qml/ProcessWideSingleton.h"

#include <QAction>
#include <QCoreApplication>
#include <QQmlEngine>

#include <atomic>

namespace Gui::Qml {
namespace {

constexpr const char* moduleUri = "lumora.gui";
constexpr int major = 1;
constexpr int minor = 0;

// A new object for each engine, which the engine owns.
QObject* globalMouse(QQmlEngine*, QJSEngine*)
{
    return new GlobalMouse();
}

// The comma expression calls the function for its effect and yields true as the initialiser.
const bool preRoutineInstalled = (registerModulePreRoutine(), true);

} // namespace

void registerModule()
{
    static std::atomic_bool registered{false};
    // exchange() returns the old flag, so only the first caller, even among concurrent threads,
    // goes on to register.
    if (registered.exchange(true))
        return;

    qmlRegisterType<SlowGrowthHyperbole>(moduleUri, major, minor, "SlowGrowthHyperbole");
    qmlRegisterType<LinearFunc>(moduleUri, major, minor, "LinearFunc");
    qmlRegisterType<UnicodeFontConverter>(moduleUri, major, minor, "UnicodeFontConverter");
    qmlRegisterType<TintedImage>(moduleUri, major, minor, "TintedImage");
    qmlRegisterType<FeedPicture>(moduleUri, major, minor, "FeedPicture");
    // QML may name an uncreatable type, but an attempt to instantiate it fails with this text.
    qmlRegisterUncreatableType<QAction>(moduleUri, major, minor, "QAction", QStringLiteral("Cant'create QAction!"));
    qmlRegisterSingletonType<GlobalMouse>(moduleUri, major, minor, "GlobalMouse", &globalMouse);
    qmlRegisterSingletonType<Translator>(moduleUri, major, minor, "Translator", &Base::Qml::processWideSingleton<Translator>);
    qmlRegisterUncreatableType<ListModelWithIndex>("lumora.base", 1, 0, "ListModelWithIndex",
                                                   QStringLiteral("Cant'create ListModelWithIndex!"));
}

void registerModulePreRoutine()
{
    static std::atomic_bool installed{false};
    if (!installed.exchange(true))
        qAddPreRoutine(&registerModule);
}

} // namespace Gui::Qml

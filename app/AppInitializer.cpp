/*
 * Adds this program's own parts to the general start-up class it derives from. The constructor
 * prepares the resources, QML types and links, while the other methods supply the main view model,
 * the singletons and the dialog settings.
 */
#include "app/AppInitializer.h"

#include "app/ApplicationLinks.h"
#include "app/Main.h"
#include "app/ProductResources.h"
#include "app/QmlTypes.h"
#include "base/FileSystem.h"
#include "base/NetworkReachability.h"
#include "feedback/MessageCenter.h"
#include "gui/Dialog.h"
#include "notification/Center.h"
#include "softwareupdate/Manager.h"

#include <QFileInfo>

namespace VexaPixshrink {

// defaultDialogDirectory runs before the base class is built, so it must not use any member.
AppInitializer::AppInitializer(QString mainQmlUrl, AppUtils::ApplicationInfo info,
    lumora::http::HttpApplicationContext* httpContext, std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool)
    : Vexa::Qml::AppInitializer(
        std::move(mainQmlUrl), std::move(info), httpContext, std::move(requestsPool), defaultDialogDirectory())
{
    initResources();
    registerQmlTypesPreRoutine(nullptr);
    Feedback::Links::setInstance(std::make_unique<ApplicationLinks>());
}

AppInitializer::~AppInitializer() = default;

QString AppInitializer::defaultDialogDirectory()
{
    // Linux names a videos folder even where none exists; the dialog layer
    // then falls back to the documents folder.
    const QString folder = Base::FileSystem::location(QStandardPaths::MoviesLocation, false, false);
    // A plain file at that path fails isDir and gives an empty string, just as a missing folder
    // does.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

std::unique_ptr<AppUtils::Qml::MainViewModel> AppInitializer::createMainViewModel(
    QSharedPointer<SoftwareUpdate::Manager> manager, std::unique_ptr<Feedback::MessageCenter>* messageCenter)
{
    // The message center is handed on by move, so the caller must not rely on its pointer
    // afterwards. messageCenter itself must not be null.
    return std::make_unique<ViewModel::Main>(manager, requestsPool, std::move(*messageCenter));
}

void AppInitializer::createProductSingletons()
{
    // The notification center must exist by now, since it is used without a test. Reachability is
    // created only when there is no instance, so an earlier one is kept.
    Notification::Center::instance()->setSoundPath(QStringLiteral(":/audio/alert.wav"));
    if (!Base::NetworkReachability::instance())
        Base::NetworkReachability::create(*httpContext, reachabilitySettings());
}

void AppInitializer::addProductQmlImports()
{
    Mvvm::Qml::Dialog::setViewSettingsName(QStringLiteral("vexaPixshrink/View"));
    Mvvm::Qml::Dialog::setSettingsContext(QStringLiteral("vexaPixshrink"));
    Mvvm::Qml::Dialog::addContextComponent(QStringLiteral("themeContext"), QStringLiteral("qrc:/Gui/Theme.qml"));
}

void AppInitializer::afterApplicationHook()
{
}

lumora::http::ProbeSettings AppInitializer::reachabilitySettings() const
{
    // Empty braces leave the probe settings at the type's own defaults; createProductSingletons
    // passes them on.
    return {};
}

} // namespace VexaPixshrink

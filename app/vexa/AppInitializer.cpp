/*
 * Adds the family's shared services and QML setup to the base class's startup, reading info,
 * httpContext and requestsPool from there. The overrides with work of their own do it first and
 * then call a product hook; the others only pass the call on. The hooks are empty here, so a
 * product overrides just those it needs.
 */
#include "app/vexa/AppInitializer.h"

#include "app/vexa/ApplicationLinks.h"
#include "apputils/QmlResources.h"
#include "feedback/Advertisement.h"
#include "feedback/Analytics.h"
#include "gui/Dialog.h"
#include "notification/Resources.h"
#include "recommendation/RecommendationService.h"
#include "Quilla/Qml/QuillaResources.h"
#include "vexabase/Qml/VexaBaseResources.h"


#include <QCoreApplication>

namespace Vexa::Qml {

void AppInitializer::initAfterApplication()
{
    afterApplicationHook();
}

void AppInitializer::createSingletons()
{
    // A copy, so info keeps its suffix without the slash: "beta" is appended to the version as
    // "/beta", and an empty one adds nothing.
    QString suffix = info.versionSuffix;
    if (!suffix.isEmpty())
        suffix.prepend(QLatin1Char('/'));

    // Null when the installed links are of another type; the feed is then created with an empty
    // address.
    const ApplicationLinks* links = ApplicationLinks::instance();
    const QString advertisementUrl = links ? links->advertisementUrl() : QString();
    // An instance that exists already is kept, and the address above goes unused.
    if (!Feedback::Advertisement::instance())
        Feedback::Advertisement::create(httpContext, info.shortName, info.version, advertisementUrl);

    Recommendation::RecommendationService::initialize(requestsPool, Feedback::Analytics::clientId(),
        QCoreApplication::applicationName(), QCoreApplication::applicationVersion() + suffix);
    createProductSingletons();
}

void AppInitializer::addQmlImports()
{
    AppUtils::Qml::initResources();
    Notification::registerResources();
    Quilla::Qml::initResources();
    VexaBase::Qml::initResources();

    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/AppUtils/Qml"));
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/notification/Gui"));
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/Quilla/Qml"));
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/vexabase/Qml"));
    Mvvm::Qml::Dialog::setSettingsContext(QStringLiteral("common"));
    Mvvm::Qml::Dialog::addContextComponent(
        QStringLiteral("themeContext"), QStringLiteral("qrc:/Quilla/Qml/lumora/gui/quilla/Theme.qml"));
    // Runs last, so an override adds to the family's paths and theme.
    addProductQmlImports();
}

void AppInitializer::beforeApplicationHook()
{
    productBeforeApplicationHook();
}

void AppInitializer::createProductSingletons()
{
}

void AppInitializer::addProductQmlImports()
{
}

void AppInitializer::afterApplicationHook()
{
}

void AppInitializer::productBeforeApplicationHook()
{
}

} // namespace Vexa::Qml

// QuickTest main for the Quilla and vexa modules: the modules registered, the bundles
// loaded, the import roots added and the Quilla theme made every engine's
// themeContext, as the application shell sets them up first.
#include "ListModelFixture.h"
#include "ProxyFixture.h"

#include "Quilla/Qml/QuillaResources.h"
#include "apputils/QmlResources.h"
#include "apputils/QmlTypes.h"
#include "feedback/Analytics.h"
#include "feedback/NewsCenter.h"
#include "gui/MvvmModule.h"
#include "notification/QmlTypes.h"
#include "notification/Resources.h"
#include "vexabase/Qml/VexaBaseResources.h"
#include "base/qml/QmlModule.h"
#include "gui/QmlModule.h"
#include "gui/RegisterTypes.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include "TestPaths.h"

// Qt Quick Test finds the slot by its name and calls it with each engine it makes, before the
// test's QML is loaded into that engine.
class QuillaQmlTestSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/Quilla/Qml", "qrc:/vexabase/Qml",
                                 "qrc:/AppUtils/Qml", "qrc:/notification/Gui"})
            engine->addImportPath(QString::fromLatin1(path));
        // Properties of the root context are visible by name in every test file the engine loads.
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("testSourceDir"), QString::fromStdString(lumora::test::inSourceTree(QUICK_TEST_SOURCE_DIR)));
        context->setContextProperty(QStringLiteral("testScreenshotDir"), qEnvironmentVariable("LUMORA_SCREENSHOT_DIR"));
        // The engine is the parent of both fixtures, so they and the models they made go away with
        // it.
        context->setContextProperty(QStringLiteral("listModels"), new ListModelFixture(engine));
        context->setContextProperty(QStringLiteral("proxyModels"), new ProxyFixture(engine));

        // The import roots are already added, so imports inside the theme can resolve through
        // them. A qrc file loads synchronously, so create() can follow at once.
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Quilla/Qml/lumora/gui/quilla/Theme.qml")));
        QObject* theme = component.create();
        if (!theme)
            qFatal("Theme: %s", qPrintable(component.errorString()));
        // create() leaves the object to its caller; as a child, the theme lives as long as the
        // engine.
        theme->setParent(engine);
        context->setContextProperty(QStringLiteral("themeContext"), theme);
    }
};

int main(int argc, char** argv)
{
    // All types are registered before an engine exists, since importing an unregistered module
    // fails.
    Base::Qml::registerModulePreRoutine();
    Gui::registerTypesPreRoutine();
    Gui::Qml::registerModulePreRoutine();
    // The main-window views use the dialog layer, feedback and notifications.
    Mvvm::Qml::registerModulePreRoutine();
    AppUtils::Qml::registerQmlTypesPreRoutine(nullptr);
    Notification::registerQmlTypesPreRoutine(nullptr);
    // The module test reads the directory files out of the bundles.
    qputenv("QML_XHR_ALLOW_FILE_READ", "1");
    // QApplication picks its platform plugin when constructed, so the default must be set before
    // it. A platform chosen by the caller stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quilla Test"));
    // The bundles must be in place before an engine looks up the qrc: import roots.
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
    Quilla::Qml::initResources();
    AppUtils::Qml::initResources();
    VexaBase::Qml::initResources();
    Notification::registerResources();
    Feedback::Analytics::create(nullptr, QString(), QStringLiteral("client"), app.applicationName(), QString(), 0);
    Feedback::NewsCenter::create(nullptr, QString());
    QuillaQmlTestSetup setup;
    // Qt Quick Test makes an application only when there is none, so it runs with the one above.
    // The temporary path string lives until the call returns, which is the whole run.
    return quick_test_main_with_setup(argc, argv, "quilla_qml", lumora::test::inSourceTree(QUICK_TEST_SOURCE_DIR).c_str(), &setup);
}

#include "QuickTestMain.moc"

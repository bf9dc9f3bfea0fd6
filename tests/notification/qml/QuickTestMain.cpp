// QuickTest main for the notification views: the modules registered, the
// bundles loaded, the Quilla theme as themeContext, toasts kept in the process
// and a fixture ("notifications") that pushes into the centre.
#include "NotificationFixture.h"

#include "Quilla/Qml/QuillaResources.h"
#include "apputils/QmlResources.h"
#include "apputils/QmlTypes.h"
#include "base/qml/QmlModule.h"
#include "feedback/Analytics.h"
#include "gui/MvvmModule.h"
#include "gui/QmlModule.h"
#include "gui/RegisterTypes.h"
#include "notification/Center.h"
#include "notification/QmlTypes.h"
#include "notification/Resources.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>
#include "TestPaths.h"


namespace {

// Filled by main() before the tests start, because the setup slot receives nothing but the engine.
QString databasePath;

} // namespace

// Qt Quick Test finds the slot by name through the meta-object, hence Q_OBJECT and the moc include
// at the end. It calls it once for each QML test file, each with its own engine, so every file
// gets a new theme and a fixture counting from zero, while the centre carries over.
class NotificationQmlTestSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/Quilla/Qml", "qrc:/AppUtils/Qml",
                 "qrc:/notification/Gui"})
            engine->addImportPath(QString::fromLatin1(path));
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("testScreenshotDir"), qEnvironmentVariable("LUMORA_SCREENSHOT_DIR"));
        // The Quilla theme with the product's primary colour, so that links show as in the program.
        QQmlComponent theme(engine);
        theme.setData("import QtQml 2.15\nimport lumora.gui.quilla 1.0 as Q\n"
                      "Q.Theme { palette: Q.Palette { primaryColor: \"#3F66FF\" } }\n",
            QUrl(QStringLiteral("qrc:/NotificationTestTheme.qml")));
        QObject* themeObject = theme.create();
        // A syntax error or a failed import in the inline QML ends up here as a null object; the
        // run aborts with the component's errors.
        if (!themeObject)
            qFatal("Theme: %s", qPrintable(theme.errorString()));
        // create() leaves the object to its caller; as the engine's child it outlives the local
        // component and goes with the engine.
        themeObject->setParent(engine);
        context->setContextProperty(QStringLiteral("themeContext"), themeObject);
        context->setContextProperty(QStringLiteral("notifications"), new NotificationFixture(databasePath, engine));
    }
};

int main(int argc, char** argv)
{
    // Declared first, so destroyed last: the directory is removed only after the setup object and
    // the application are gone.
    QTemporaryDir dataDir;
    qputenv("XDG_CONFIG_HOME", dataDir.filePath(QStringLiteral("config")).toLocal8Bit());
    databasePath = dataDir.filePath(QStringLiteral("app.db"));
    Base::Qml::registerModulePreRoutine();
    Gui::registerTypesPreRoutine();
    Gui::Qml::registerModulePreRoutine();
    Mvvm::Qml::registerModulePreRoutine();
    AppUtils::Qml::registerQmlTypesPreRoutine(nullptr);
    Notification::registerQmlTypesPreRoutine(nullptr);
    // The platform plugin is chosen when QApplication is constructed, so this must come before it.
    // A value already set, such as xcb, is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Notification Test"));
    app.setOrganizationName(QStringLiteral("LumoraTest"));
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
    Quilla::Qml::initResources();
    AppUtils::Qml::initResources();
    Notification::registerResources();
    // Installed before the centre is first fetched below.
    Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
    Feedback::Analytics::create(nullptr, QString(), QStringLiteral("client"), app.applicationName(), QString(), 0);
    Notification::Center::instance()->setSystemNotificationsEnabled(false);
    NotificationQmlTestSetup setup;
    // The path's temporary lives until the full call returns, so c_str() stays valid for the whole
    // run.
    return quick_test_main_with_setup(argc, argv, "notification_qml", lumora::test::inSourceTree(QUICK_TEST_SOURCE_DIR).c_str(), &setup);
}

#include "QuickTestMain.moc"

// QuickTest main for the gui QML module: a QApplication made first (the Controls 1
// menus need one), the modules registered, both resource bundles loaded.
#include "base/qml/QmlModule.h"
#include "gui/QmlModule.h"
#include "gui/RegisterTypes.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include "TestPaths.h"

class GuiQmlTestSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/base/qml"));
        engine->addImportPath(QStringLiteral("qrc:/gui/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("testSourceDir"),
                                                  QString::fromStdString(lumora::test::inSourceTree(QUICK_TEST_SOURCE_DIR)));
        engine->rootContext()->setContextProperty(QStringLiteral("testScreenshotDir"),
                                                  qEnvironmentVariable("LUMORA_SCREENSHOT_DIR"));
        if (qEnvironmentVariableIsSet("LUMORA_TEST_THEME_CONTEXT"))
            setThemeContext(engine);
    }

private:
    // A product theme of its own, as the window layer would give every window.
    static void setThemeContext(QQmlEngine* engine)
    {
        QQmlComponent component(engine);
        component.setData("import QtQuick 2.15\n"
                          "QtObject {\n"
                          "  property QtObject palette: QtObject { property color errorColor: \"#123456\" }\n"
                          "  property QtObject textMetrics: QtObject { property int h1PixelSize: 99 }\n"
                          "}\n",
                          QUrl());
        QObject* theme = component.create();
        Q_ASSERT(theme);
        theme->setParent(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("themeContext"), theme);
    }
};

int main(int argc, char** argv)
{
    Base::Qml::registerModulePreRoutine();
    Gui::registerTypesPreRoutine();
    Gui::Qml::registerModulePreRoutine();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
    GuiQmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "gui_qml", lumora::test::inSourceTree(QUICK_TEST_SOURCE_DIR).c_str(), &setup);
}

#include "QuickTestMain.moc"

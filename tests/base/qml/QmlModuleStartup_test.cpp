// A program that links the QML half of the framework without calling its
// installer: the module must still be registered at start-up.
#include "base/Version.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>

#include <gtest/gtest.h>

TEST(QmlModuleStartup, BaseModuleIsInstalledWithoutCallingTheInstaller)
{
    EXPECT_TRUE(Base::Version::isLess("1.0", "1.1"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml 2.15
        import lumora.base 1.0
        QtObject { property bool less: Version.isLess("1.5.0.280", "1.5.0.281") })",
        QUrl(QStringLiteral("qrc:/startup.qml")));
    QScopedPointer<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_TRUE(object->property("less").toBool());
}

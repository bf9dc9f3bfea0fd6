// A program that uses the framework without calling its installers: the
// start-up registration must still be in place.
#include "base/Version.h"

#include <QMetaType>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>

#include <gtest/gtest.h>

// Imports the module straight away, which works only if start-up code has already registered it.
TEST(QmlModuleStartup, BaseModuleIsInstalledWithoutCallingTheInstaller)
{
    EXPECT_TRUE(Base::Version::isLess("1.0", "1.1"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The text is compiled from memory; the URL merely names it in error messages. A failed import
    // makes create() return null, so the assertion prints the component's errors.
    component.setData(R"(
        import QtQml 2.15
        import lumora.base 1.0
        QtObject { property bool less: Version.isLess("1.5.0.280", "1.5.0.281") })",
        QUrl(QStringLiteral("qrc:/startup.qml")));
    QScopedPointer<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_TRUE(object->property("less").toBool());
}

TEST(QmlModuleStartup, SignalArgumentTypesAreRegisteredWithoutCallingTheInstaller)
{
    // Looking a type up by name gives UnknownType unless it was registered under exactly that
    // name.
    EXPECT_NE(QMetaType::type("Base::ListChangedSignalArgs"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("Base::PropertyChangedSignalArgs"), QMetaType::UnknownType);
}

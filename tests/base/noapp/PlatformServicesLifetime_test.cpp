// These cases construct and destroy the application object themselves.
#include "base/AutoStart.h"
#include "base/CrashDump.h"
#include "base/qml/QmlModule.h"
#include "base/SystemSleep.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QCoreApplication> makeApplication()
{
    // Static, because the application object refers to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "lumora_test";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

TEST(PlatformServicesLifetime, ServicesGoWithTheApplicationObjectAndStayGone)
{
    auto app = makeApplication();
    // The services are requested while the application exists. QPointer lets the test see their
    // deletion without keeping them alive.
    QPointer<Base::AutoStart> autoStart = Base::AutoStart::instance();
    QPointer<Base::SystemSleep> systemSleep = Base::SystemSleep::instance();
    QPointer<Base::CrashDump> crashDump = Base::CrashDump::instance();
    ASSERT_TRUE(autoStart && systemSleep && crashDump);

    app.reset();

    EXPECT_TRUE(autoStart.isNull());
    EXPECT_TRUE(systemSleep.isNull());
    EXPECT_TRUE(crashDump.isNull());
    // Asking again must not bring a service back, so code that runs late in shutdown has to expect
    // null.
    EXPECT_EQ(Base::AutoStart::instance(), nullptr);
    EXPECT_EQ(Base::SystemSleep::instance(), nullptr);
    EXPECT_EQ(Base::CrashDump::instance(), nullptr);
}

TEST(PlatformServicesLifetime, ModuleIsRegisteredWhileTheApplicationIsConstructed)
{
    // The engine's compiled-file cache goes to a folder of the test's own.
    const lumora::test::TempDir cache;
    // Set before the engine is created, so that the engine finds the folder when it looks for its
    // cache.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.str()));
    // Must come before makeApplication, as the pre-routine runs inside the QCoreApplication
    // constructor.
    Base::Qml::registerModulePreRoutine();
    auto app = makeApplication();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The binding calls into the module: 1 is below 2, so v turns true. An unset bool property
    // would be false, so the result proves that the call was made.
    component.setData("import QtQml 2.15\nimport lumora.base 1.0\nQtObject { property bool v: Version.isLess(\"1\", \"2\") }",
        QUrl(QStringLiteral("qrc:/test.qml")));
    // Declared after the engine, so the object is destroyed first. create() returns null on an
    // error, which the assertion reports with the component's message.
    QScopedPointer<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_TRUE(object->property("v").toBool());
}

} // namespace

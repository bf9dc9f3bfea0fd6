// The QML module's singleton: one centre for every engine, never owned by one.
#include "notification/Center.h"
#include "notification/QmlTypes.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/PlatformServices.h"

#include <QMetaType>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns the object that the name Center resolves to in this engine, or null when the component
// cannot be created. The caller's holder owns the created root and has to be emptied before the
// engine goes.
QObject* centreSeenBy(QQmlEngine& engine, std::unique_ptr<QObject>& holder)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\nimport lumora.notification 1.0\nQtObject { property var centre: Center }\n",
        QUrl(QStringLiteral("qrc:/centre.qml")));
    holder.reset(component.create());
    if (!holder)
        return nullptr;
    return holder->property("centre").value<QObject*>();
}

} // namespace

TEST(NotificationQmlTypes, CentreIsOneObjectForEveryEngineAndOutlivesThem)
{
    Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
    Notification::registerQmlTypes();
    // Registered twice on purpose: a repeated call must leave the type usable for both engines
    // below.
    Notification::registerQmlTypes();
    // A QPointer turns null when its object is deleted, which is how the check after the block
    // would notice an engine that had destroyed the centre.
    QPointer<Notification::Center> centre = Notification::Center::instance();
    {
        auto first = std::make_unique<QQmlEngine>();
        auto second = std::make_unique<QQmlEngine>();
        std::unique_ptr<QObject> a;
        std::unique_ptr<QObject> b;
        EXPECT_EQ(centreSeenBy(*first, a), centre.data());
        EXPECT_EQ(centreSeenBy(*second, b), centre.data());
        EXPECT_EQ(QQmlEngine::objectOwnership(centre.data()), QQmlEngine::CppOwnership);
        // The QML roots go first, then the engines that made them.
        a.reset();
        b.reset();
        first.reset();
        second.reset();
    }
    EXPECT_FALSE(centre.isNull());
    EXPECT_NE(QMetaType::type("Notification::Notification*"), int(QMetaType::UnknownType));
    Notification::Center::destroyInstance();
}

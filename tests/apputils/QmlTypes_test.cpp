/*
 * Checks what QML sees of the application and feedback modules: enumeration values, the errors of
 * types that can't be created, and how long singletons live. The tests load short QML texts
 * through one helper, and a second helper built on it reads a singleton out through a property.
 * Analytics and the news centre are process-wide state, so the test that creates them also
 * destroys them. The last two tests need no engine and check metatypes and the registration call
 * from C++.
 */
#include "apputils/QmlTypes.h"
#include "apputils/ProxyViewModel.h"
#include "feedback/Analytics.h"
#include "feedback/NewsCenter.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The root object of the QML text, or null with the errors in errors.
std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml, QString* errors = nullptr)
{
    // The component may go away on return, since the created object doesn't depend on it. The
    // engine must outlive the object, so the callers declare it first.
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object && errors)
        *errors = component.errorString();
    return object;
}

QObject* singleton(QQmlEngine& engine, const char* name)
{
    // The pointer is read through a temporary QtObject that is gone on return, so the result is
    // valid only as long as the singleton's owner keeps it. Null means that the text failed to
    // load or that the property held no object.
    const QByteArray qml = "import QtQml 2.0\nimport lumora.feedback 1.0\nQtObject { property QtObject value: "
        + QByteArray(name) + " }\n";
    auto object = create(engine, qml);
    return object ? object->property("value").value<QObject*>() : nullptr;
}

TEST(ShellQmlTypes, EnumerationsReadFromQml)
{
    QQmlEngine engine;
    QString errors;
    auto object = create(engine,
        "import QtQml 2.0\nimport lumora.application 1.0\nimport lumora.feedback 1.0\n"
        "QtObject { property int loggedIn: AuthState.LoggedInState; property int loggedOut: AuthState.LoggedOutState;"
        " property int load: AuthState.LoadState; property int button: NewsContentAbstractItem.Button }\n",
        &errors);
    // Stops here when the text didn't load, as the lines below use the object.
    ASSERT_TRUE(object) << errors.toStdString();
    EXPECT_EQ(object->property("loggedIn").toInt(), 0);
    EXPECT_EQ(object->property("loggedOut").toInt(), 1);
    EXPECT_EQ(object->property("load").toInt(), 2);
    EXPECT_EQ(object->property("button").toInt(), 0);
}

TEST(ShellQmlTypes, UncreatableTypesFailWithTheirMessage)
{
    const struct {
        const char* module;
        const char* type;
    } cases[] = {{"lumora.feedback", "NewsContentAbstractItem"}, {"lumora.application", "AuthState"}};
    for (const auto& c : cases) {
        QQmlEngine engine;
        QString errors;
        auto object = create(engine,
            "import QtQml 2.0\nimport " + QByteArray(c.module) + " 1.0\nQtObject { property QtObject item: "
                + QByteArray(c.type) + " {} }\n",
            &errors);
        // The braces after the type name ask for an instance, which must fail; reading an
        // enumeration value from the same type, as above, needs none.
        EXPECT_FALSE(object) << c.type;
        // The message is compared letter for letter, so a change to the registered text has to be
        // made here too.
        EXPECT_TRUE(errors.contains(QStringLiteral("Cant'create %1!").arg(QLatin1String(c.type))))
            << errors.toStdString();
    }
}

TEST(ShellQmlTypes, CommunicationIsOneObjectPerEngine)
{
    QQmlEngine first;
    QQmlEngine second;
    QObject* fromFirst = singleton(first, "Communication");
    QObject* fromSecond = singleton(second, "Communication");
    ASSERT_NE(fromFirst, nullptr);
    ASSERT_NE(fromSecond, nullptr);
    // Both engines are still alive here, so different addresses really mean two objects.
    EXPECT_NE(fromFirst, fromSecond);
    EXPECT_EQ(singleton(first, "Communication"), fromFirst);
    EXPECT_EQ(QQmlEngine::objectOwnership(fromFirst), QQmlEngine::JavaScriptOwnership);
}

TEST(ShellQmlTypes, ProcessWideSingletonsOutliveAnEngine)
{
    auto* analytics = Feedback::Analytics::create(nullptr, QString(), QString(), QString(), QString(), 1);
    auto* news = Feedback::NewsCenter::create(nullptr, QString());
    QPointer<QObject> watchedAnalytics(analytics);
    QPointer<QObject> watchedNews(news);
    {
        QQmlEngine engine;
        EXPECT_EQ(singleton(engine, "Analytics"), analytics);
        EXPECT_EQ(singleton(engine, "NewsCenter"), news);
    }
    // The engine is gone by now; a QPointer would read null if the engine had deleted its object.
    EXPECT_FALSE(watchedAnalytics.isNull());
    EXPECT_FALSE(watchedNews.isNull());
    QQmlEngine other;
    EXPECT_EQ(singleton(other, "Analytics"), analytics);
    EXPECT_EQ(singleton(other, "NewsCenter"), news);
    EXPECT_EQ(QQmlEngine::objectOwnership(analytics), QQmlEngine::CppOwnership);
    // Without this the instances would outlive the test, and the next one expects to find none.
    Feedback::Analytics::destroyInstance();
    Feedback::NewsCenter::destroyInstance();
}

TEST(ShellQmlTypes, AbsentSingletonReadsNull)
{
    QQmlEngine engine;
    EXPECT_EQ(singleton(engine, "Analytics"), nullptr);
    EXPECT_EQ(singleton(engine, "NewsCenter"), nullptr);
}

TEST(ShellQmlTypes, ProxyViewModelTypesAreMetatypes)
{
    // The names are looked up before qMetaTypeId is used below, because that call can itself
    // register the type.
    for (const char* name : {"AppUtils::Qml::ProxyViewModel::ProxyType", "AppUtils::Qml::ProxyViewModel *",
             "AppUtils::Qml::SetupProxyViewModel *"})
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
    const int typeId = qMetaTypeId<AppUtils::Qml::ProxyViewModel::ProxyType>();
    EXPECT_EQ(QVariant::fromValue(AppUtils::Qml::ProxyViewModel::AutoDetect).userType(), typeId);
}

TEST(ShellQmlTypes, RegisterOnceReturnsItsArgument)
{
    int anchor = 0;
    EXPECT_EQ(AppUtils::Qml::registerQmlTypesPreRoutine(&anchor), &anchor);
    // Null is passed through as well, so the result says nothing about whether the registration
    // succeeded.
    EXPECT_EQ(AppUtils::Qml::registerQmlTypesPreRoutine(nullptr), nullptr);
}

} // namespace

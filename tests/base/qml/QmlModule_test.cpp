/*
 * Builds small QML documents that import lumora.base 1.0 and compares what QML sees with the C++
 * side. The fixture registers the module before each test, then create() turns QML text into a
 * root object whose properties the test reads back. The module's singletons come in two kinds:
 * process-wide objects, which engines share and must not delete, and per-engine objects, which go
 * with their engine. A test that creates the NetworkReachability instance also deletes it, because
 * another test starts by expecting none.
 */
#include "base/AutoStart.h"
#include "base/Log.h"
#include "base/NetworkReachability.h"
#include "base/Platform.h"
#include "base/qml/ImageProvider.h"
#include "base/qml/QmlModule.h"
#include "base/SystemSleep.h"

#include "TempDir.h"

#include "lumora/http/HttpApplicationContext.h"

#include <boost/asio/thread_pool.hpp>

#include <QQmlComponent>
#include <QPointer>
#include <QQmlEngine>
#include <QScopedPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

// A context whose probe never gets past its lookup: nothing leaves the
// process. The pool lives until exit, past the post-routine that may delete
// an instance a failed test left behind.
const lumora::http::HttpApplicationContext& idleContext()
{
    // Plain pointers that are not deleted, so no static destructor takes the pool or the context
    // away during exit. The pool comes first because the context is built on its executor.
    static auto* pool = new boost::asio::thread_pool(1);
    static auto* context = new lumora::http::HttpApplicationContext(boost::asio::executor(pool->get_executor()));
    return *context;
}

// Settings under which the probe can neither finish nor fail while a test runs: the lookup drops
// its arguments and gives no result, and its time limit is an hour away.
lumora::http::ProbeSettings idleProbe()
{
    lumora::http::ProbeSettings settings;
    settings.defaultUrl = "http://127.0.0.1:9/";
    settings.resolveTimeout = std::chrono::hours(1);
    settings.resolve = [](auto&&...) {};
    return settings;
}

// Creates the QML text's root object in the engine; null with the errors
// written to errors when it fails.
QObject* create(QQmlEngine& engine, const QByteArray& qml, QString* errors = nullptr)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test.qml")));
    // The object does not depend on the local component and belongs to the caller, which is why
    // the tests hold it in a QScopedPointer.
    QObject* object = component.create();
    if (!object && errors)
        *errors = component.errorString();
    return object;
}

class QmlModule : public ::testing::Test {
protected:
    void SetUp() override { Base::Qml::registerModule(); }
};

TEST_F(QmlModule, VersionAndUrlAreCallableFromQml)
{
    QQmlEngine engine;
    QString errors;
    // Declared after the engine and therefore destroyed before it, so the root object does not
    // outlive the engine that made it.
    QScopedPointer<QObject> object(create(engine, R"(
        import QtQml 2.15
        import lumora.base 1.0
        QtObject {
            property bool less: Version.isLess("1.5.0.280", "1.5.0.281")
            property bool notLess: Version.isLess("1.10", "1.9")
            property string shortVersion: Version.minimize("1.5.2.280")
            property bool good: Url.isValid("https://example.com/a?b=c")
            property bool bad: Url.isValid("https://example.com/a b")
        })", &errors));
    ASSERT_TRUE(object) << errors.toStdString();
    EXPECT_TRUE(object->property("less").toBool());
    EXPECT_FALSE(object->property("notLess").toBool());
    EXPECT_EQ(object->property("shortVersion").toString(), QStringLiteral("1.5.2"));
    EXPECT_TRUE(object->property("good").toBool());
    EXPECT_FALSE(object->property("bad").toBool());
}

TEST_F(QmlModule, PlatformFactsAndEnumerationsReachQml)
{
    QQmlEngine engine;
    QString errors;
    QScopedPointer<QObject> object(create(engine, R"(
        import QtQml 2.15
        import lumora.base 1.0
        QtObject {
            property bool linux: Platform.isLinux()
            property bool windows: Platform.isWindows()
            property string os: Platform.os()
            property string buildPlatform: Platform.buildPlatform()
            property bool sameArchitecture: Platform.buildArchitecture() === Platform.X64
            property int armv8: Platform.Armv8
            property int windows10: Platform.Windows10
            property int mac11: Platform.Mac11
        })", &errors));
    ASSERT_TRUE(object) << errors.toStdString();
    EXPECT_TRUE(object->property("linux").toBool());
    EXPECT_FALSE(object->property("windows").toBool());
    EXPECT_EQ(object->property("os").toString(), QStringLiteral("linux"));
    EXPECT_EQ(object->property("buildPlatform").toString(), Base::Platform::buildPlatform());
    // Both sides make the same comparison with X64, so the check also holds on another processor,
    // where both are false.
    EXPECT_EQ(object->property("sameArchitecture").toBool(), Base::Platform::buildArchitecture() == Base::Platform::X64);
    EXPECT_EQ(object->property("armv8").toInt(), 4);
    EXPECT_EQ(object->property("windows10").toInt(), 5);
    EXPECT_EQ(object->property("mac11").toInt(), 11);
}

TEST_F(QmlModule, ProcessWideSingletonsAreSharedAndNotOwnedByEngines)
{
    const QByteArray qml = R"(
        import QtQml 2.15
        import lumora.base 1.0
        QtObject {
            property QtObject autoStart: AutoStart
            property QtObject systemSleep: SystemSleep
            property QtObject crashDump: CrashDump
            property bool sandboxGrants: Sandbox.startAccessingResource("/tmp/x")
            property QtObject platform: Platform
        })";
    QObject* firstPlatform = nullptr;
    {
        QQmlEngine engine;
        QString errors;
        QScopedPointer<QObject> object(create(engine, qml, &errors));
        ASSERT_TRUE(object) << errors.toStdString();
        EXPECT_EQ(object->property("autoStart").value<QObject*>(), Base::AutoStart::instance());
        EXPECT_EQ(object->property("systemSleep").value<QObject*>(), Base::SystemSleep::instance());
        EXPECT_NE(object->property("crashDump").value<QObject*>(), nullptr);
        EXPECT_TRUE(object->property("sandboxGrants").toBool());
        firstPlatform = object->property("platform").value<QObject*>();
        ASSERT_NE(firstPlatform, nullptr);

        // Has to run beside the first engine: two live objects cannot share an address, so
        // differing Platform pointers prove two objects and not reused memory.
        QQmlEngine second;
        QScopedPointer<QObject> other(create(second, qml));
        ASSERT_TRUE(other);
        EXPECT_EQ(other->property("autoStart").value<QObject*>(), Base::AutoStart::instance());
        EXPECT_NE(other->property("platform").value<QObject*>(), firstPlatform) << "one Platform per engine";
    }
    // Both engines are gone; the process-wide objects live on.
    ASSERT_NE(Base::AutoStart::instance(), nullptr);
    // Calling through the pointer goes further than the null check, which a dangling pointer would
    // pass if an engine had deleted the object.
    EXPECT_TRUE(Base::AutoStart::instance()->available());
    ASSERT_NE(Base::SystemSleep::instance(), nullptr);
}

// One QML type that cannot be created from QML, with text that its error message must contain.
struct UncreatableCase {
    const char* type;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UncreatableCase. Failure messages then show the type name.
void PrintTo(const UncreatableCase& c, std::ostream* os)
{
    *os << c.type;
}

// Adds only the parameter interface: ::testing::TestWithParam would bring in ::testing::Test a
// second time beside the one from QmlModule.
class QmlUncreatable : public QmlModule, public ::testing::WithParamInterface<UncreatableCase> {
};

TEST_P(QmlUncreatable, CreatingFromQmlFailsWithTheReason)
{
    QQmlEngine engine;
    QString errors;
    // For Action the text is two import lines followed by Action {}. The imports must resolve, or
    // the error would be about the module and lack the expected reason.
    const QByteArray qml = QByteArray("import QtQml 2.15\nimport lumora.base 1.0\n") + GetParam().type + " {}";
    QScopedPointer<QObject> object(create(engine, qml, &errors));
    EXPECT_FALSE(object);
    EXPECT_TRUE(errors.contains(QString::fromLatin1(GetParam().reason))) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, QmlUncreatable,
    ::testing::Values(UncreatableCase{"Action", "Cant'create Base::Action!"},
        UncreatableCase{"NotifyListModel", "Cant'create Base::NotifyListModel!"},
        UncreatableCase{"NotifySelectionModel", "Cant'create Base::NotifySelectionModel!"}),
    [](const ::testing::TestParamInfo<UncreatableCase>& info) { return std::string(info.param.type); });

TEST_F(QmlModule, EnumerationsOfTheUncreatableTypesReachQml)
{
    QQmlEngine engine;
    QString errors;
    QScopedPointer<QObject> object(create(engine, R"(
        import QtQml 2.15
        import lumora.base 1.0
        QtObject {
            property int objectRole: NotifyListModel.ObjectRole
            property int toggle: NotifySelectionModel.Toggle
            property int infoLevel: Log.InfoLevel
        })", &errors));
    ASSERT_TRUE(object) << errors.toStdString();
    EXPECT_EQ(object->property("objectRole").toInt(), 257);
    EXPECT_EQ(object->property("toggle").toInt(), 8);
    EXPECT_EQ(object->property("infoLevel").toInt(), 2);
}

TEST_F(QmlModule, FileSystemIsAPerEngineSingleton)
{
    QQmlEngine engine;
    QString errors;
    QScopedPointer<QObject> object(create(engine, R"(
        import QtQml 2.15
        import lumora.base 1.0
        QtObject {
            property QtObject fileSystem: FileSystem
            property string renamed: FileSystem.changeFilePathExt("/tmp/a.txt", "png")
        })", &errors));
    ASSERT_TRUE(object) << errors.toStdString();
    QObject* fileSystem = object->property("fileSystem").value<QObject*>();
    ASSERT_NE(fileSystem, nullptr);
    EXPECT_STREQ(fileSystem->metaObject()->className(), "Base::FileSystem");
    EXPECT_FALSE(object->property("renamed").toString().isEmpty());
}

TEST_F(QmlModule, LogIsTheGlobalInstanceAndStaysWithTheProgram)
{
    lumora::test::TempDir dataHome;
    // Must precede initialize(), so that a lookup of the user's data directory made there finds
    // the temporary one.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.str()));
    Base::Log::initialize({});
    ASSERT_NE(Base::Log::instance(), nullptr);
    {
        QQmlEngine engine;
        QString errors;
        QScopedPointer<QObject> object(create(engine, R"(
            import QtQml 2.15
            import lumora.base 1.0
            QtObject {
                property QtObject log: Log
                Component.onCompleted: Log.info("qml", "hello from QML")
            })", &errors));
        ASSERT_TRUE(object) << errors.toStdString();
        EXPECT_EQ(object->property("log").value<QObject*>(), Base::Log::instance());
    }
    EXPECT_NE(Base::Log::instance(), nullptr);
    Base::Log::shutdown();
}

TEST_F(QmlModule, RegisteringTwiceIsHarmless)
{
    // SetUp() has already registered the module, so these calls come on top of that. The import
    // must still resolve; "a:b" is valid as scheme a with path b.
    Base::Qml::registerModule();
    Base::Qml::registerModulePreRoutine();
    QQmlEngine engine;
    QScopedPointer<QObject> object(create(engine, "import QtQml 2.15\nimport lumora.base 1.0\nQtObject { property bool v: Url.isValid(\"a:b\") }"));
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->property("v").toBool());
}

} // namespace

TEST_F(QmlModule, MetatypesComeFirst)
{
    // The lookup by name has to come before qMetaTypeId(), which can register the type itself and
    // would then hide a missing registration. The second spelling, with a space, must normalise to
    // the same id.
    EXPECT_NE(QMetaType::type("QQuickImageProvider*"), int(QMetaType::UnknownType));
    EXPECT_EQ(QMetaType::type("QQuickImageProvider *"), qMetaTypeId<QQuickImageProvider*>());
    EXPECT_NE(QMetaType::type("Base::FileSystem::Location"), int(QMetaType::UnknownType));
}

TEST_F(QmlModule, NetworkReachabilityIsNullUntilCreated)
{
    const QByteArray qml = R"(
        import QtQml 2.15
        import lumora.base 1.0
        QtObject { property QtObject reachability: NetworkReachability })";
    {
        QQmlEngine engine;
        QScopedPointer<QObject> object(create(engine, qml));
        ASSERT_TRUE(object);
        EXPECT_EQ(object->property("reachability").value<QObject*>(), nullptr);
    }
    Base::NetworkReachability* reachability = Base::NetworkReachability::create(idleContext(), idleProbe());
    EXPECT_EQ(Base::NetworkReachability::create(idleContext(), idleProbe()), reachability);
    QQmlEngine engine;
    QScopedPointer<QObject> object(create(engine, qml));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->property("reachability").value<QObject*>(), reachability);
    // True although the idle probe cannot answer: reachable is the starting assumption.
    EXPECT_TRUE(reachability->reachable());
    // The engine does not own the instance, so the test deletes it, and instance() must then be
    // null.
    delete reachability;
    EXPECT_EQ(Base::NetworkReachability::instance(), nullptr);
}

TEST_F(QmlModule, TwoEnginesShareProcessWideObjectsAndOwnTheirOwn)
{
    // Without this the NetworkReachability entry would be null and fail the non-null check for the
    // shared objects.
    Base::NetworkReachability::create(idleContext(), idleProbe());
    const QByteArray qml = R"(
        import QtQml 2.15
        import lumora.base 1.0
        QtObject {
            property var shared: [AutoStart, SystemSleep, CrashDump, NetworkReachability]
            property var own: [Platform, Sandbox, Version, FileSystem, Transform, Url]
        })";
    auto first = std::make_unique<QQmlEngine>();
    QQmlEngine second;
    QScopedPointer<QObject> a(create(*first, qml));
    QScopedPointer<QObject> b(create(second, qml));
    ASSERT_TRUE(a && b);
    // Reads a QML array into guarded pointers. A QPointer turns null when its object is deleted,
    // which the checks after first.reset() need; a raw pointer would dangle.
    auto objects = [](QObject* root, const char* name) {
        QList<QPointer<QObject>> list;
        for (const QVariant& v : root->property(name).toList())
            list << v.value<QObject*>();
        return list;
    };
    const auto sharedA = objects(a.data(), "shared");
    const auto sharedB = objects(b.data(), "shared");
    const auto ownA = objects(a.data(), "own");
    const auto ownB = objects(b.data(), "own");
    // Stops the test if a list did not convert: an empty list would let the loops below pass
    // without checking anything.
    ASSERT_EQ(sharedA.size(), 4);
    ASSERT_EQ(ownA.size(), 6);
    for (int i = 0; i < sharedA.size(); ++i) {
        EXPECT_NE(sharedA[i], nullptr) << i;
        EXPECT_EQ(sharedA[i], sharedB[i]) << i;
    }
    for (int i = 0; i < ownA.size(); ++i) {
        EXPECT_NE(ownA[i], nullptr) << i;
        EXPECT_NE(ownA[i], ownB[i]) << i;
    }
    // Index 4 follows from the order of the own array: Platform is 0, Sandbox 1, Version 2,
    // FileSystem 3, Transform 4.
    EXPECT_STREQ(ownA[4]->metaObject()->className(), "Base::Transform");

    // The root object goes before its engine. The engine's end must then delete its six own
    // objects, while those of the second engine and the four shared ones stay.
    a.reset();
    first.reset();
    for (int i = 0; i < ownA.size(); ++i) {
        EXPECT_TRUE(ownA[i].isNull()) << i;
        EXPECT_FALSE(ownB[i].isNull()) << i;
    }
    for (const auto& object : sharedA)
        EXPECT_FALSE(object.isNull());
    delete Base::NetworkReachability::instance();
}

TEST_F(QmlModule, ScreenIsCreatable)
{
    QQmlEngine engine;
    QString errors;
    QScopedPointer<QObject> object(create(engine, R"(
        import QtQml 2.15
        import lumora.base 1.0
        Screen {})", &errors));
    ASSERT_TRUE(object) << errors.toStdString();
    // The element declares no properties of its own, so its metaobject still carries the plain C++
    // class name. The ratio depends on the display, so only its sign is checked.
    EXPECT_STREQ(object->metaObject()->className(), "Base::Qml::Screen");
    EXPECT_GT(object->property("devicePixelRatio").toDouble(), 0);
}

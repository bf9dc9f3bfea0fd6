// The product's types as QML sees them. The registration routine is asked
// for by the header alone and runs while the test's application object is
// constructed.
#include "app/QmlTypes.h"

#include "TempDir.h"

#include "app/Main.h"
#include "app/Settings.h"
#include "feedback/MessageCenter.h"
#include "softwareupdate/Manager.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include <boost/asio/thread_pool.hpp>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace {

// Carries the load errors along with the object, because the component that reports them is gone
// once create() returns.
struct Created {
    std::unique_ptr<QObject> object;
    QString errors;
};

// QQmlComponent::create() hands the object to its caller, so the unique_ptr deletes it. Callers
// declare the engine before the result, which makes the object go first.
Created create(QQmlEngine& engine, const QByteArray& qml)
{
    QQmlComponent component(&engine);
    // The document comes from memory; the URL only serves as the base for relative names and as
    // the file name in error messages.
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Test.qml")));
    Created result;
    // A document that fails to load gives null here, and the loop below then collects the reason.
    result.object.reset(component.create());
    for (const QQmlError& error : component.errors())
        result.errors += error.toString() + QLatin1Char('\n');
    return result;
}

TEST(ProductQmlTypes, EnumerationsReadThroughMediaItemViewModel)
{
    QQmlEngine engine;
    const Created created = create(engine,
        "import QtQml 2.15\nimport lumora.application 1.0\n"
        "QtObject { property int done: MediaItemViewModel.DoneState;"
        " property int invalid: MediaItemViewModel.InvalidFormatError;"
        " property int compressError: MediaItemViewModel.CompressError }");
    ASSERT_TRUE(created.object) << created.errors.toStdString();
    // The numbers are written out on purpose: reordering the enumeration would leave the QML names
    // valid but change these values.
    EXPECT_EQ(created.object->property("done").toInt(), 2);
    EXPECT_EQ(created.object->property("invalid").toInt(), 5);
    EXPECT_EQ(created.object->property("compressError").toInt(), 7);
}

TEST(ProductQmlTypes, TypesCannotBeCreatedFromQml)
{
    // Each message is searched for as a part of the error text, because QQmlError::toString() puts
    // the URL and position in front of it.
    const struct {
        const char* type;
        const char* message;
    } cases[] = {
        {"SettingsViewModel", "Cant'create SettingsViewModel!"},
        {"AdvancedCompressingSettings", "Cant'create AdvancedCompressingSettings!"},
        {"MediaItemViewModel", "Cant'create MediaItemViewModel!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        QQmlEngine engine;
        const Created created =
            create(engine, QByteArray("import lumora.application 1.0\n") + c.type + " {}\n");
        EXPECT_FALSE(created.object);
        EXPECT_TRUE(created.errors.contains(QString::fromLatin1(c.message))) << created.errors.toStdString();
    }
}

TEST(ProductQmlTypes, FurtherNamesAreRegistered)
{
    for (const char* name : {"MediaItem *", "Settings *", "AdvancedCompressingSettings *"})
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
    // qMetaTypeId may register the type itself, but under its qualified name, so the unqualified
    // name has to be an alias that leads to the same id.
    EXPECT_EQ(QMetaType::type("Settings *"), qMetaTypeId<ViewModel::Settings*>());
}

TEST(ProductQmlTypes, MainViewModelsSettingsAreReadableFromQml)
{
    // The folders are redirected before the manager and Main are built, so that what they look up
    // through these variables lies in the temporary folder.
    lumora::test::TempDir home;
    qputenv("HOME", QByteArray::fromStdString(home.str()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "config").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home / "data").string()));
    QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Vexa Pixshrink"));

    boost::asio::thread_pool thread(1);
    lumora::http::HttpApplicationContext context(boost::asio::executor(thread.get_executor()));
    auto pool = lumora::http::HttpRequestsPool::create(context, 20);
    {
        // The block ends before pool->stop(). Inside it the reverse order of declaration removes
        // the QML object, then the engine, then main, to which the context property keeps a plain
        // pointer.
        auto manager = QSharedPointer<SoftwareUpdate::Manager>::create(QStringLiteral("vexapixshrink"),
            QStringLiteral("Vexa Pixshrink"), QStringLiteral("1.5.0.0280"), QString(), context, pool, nullptr);
        ViewModel::Main main(manager, pool,
            std::make_unique<Feedback::MessageCenter>(pool, Feedback::MessageCenter::Params{}, nullptr));

        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("dataContext"), &main);
        // Both comparisons are needed: a property whose type QML does not know reads as undefined,
        // and undefined !== null is true, so the null check alone would pass.
        const Created created = create(engine,
            "import QtQml 2.15\n"
            "QtObject { property bool settingsRead: dataContext.settingsViewModel !== null"
            " && dataContext.settingsViewModel !== undefined;"
            " property bool advancedRead: dataContext.advancedCompressingSettings !== null"
            " && dataContext.advancedCompressingSettings !== undefined }");
        ASSERT_TRUE(created.object) << created.errors.toStdString();
        EXPECT_TRUE(created.object->property("settingsRead").toBool()) << created.errors.toStdString();
        EXPECT_TRUE(created.object->property("advancedRead").toBool());
    }
    pool->stop();
}

} // namespace

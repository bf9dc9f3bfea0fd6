// The settings made before the application object exists. No application
// object lives in this program.
#include "TestInitializer.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

using lumora::test::HttpParts;
using lumora::test::TestInitializer;
using lumora::test::testInfo;

// Every member starts false, so the empty braces in the case table mean that no attribute is
// expected.
struct OpenGlAttributes {
    bool desktop = false;
    bool es = false;
    bool software = false;
};

OpenGlAttributes attributesAfter(const QStringList& arguments)
{
    // Application attributes are static state of the process and outlive each case. Without this
    // reset, the desktop bit set by the first case could still show in the second, which expects
    // es alone.
    for (auto attribute : {Qt::AA_UseDesktopOpenGL, Qt::AA_UseOpenGLES, Qt::AA_UseSoftwareOpenGL})
        QCoreApplication::setAttribute(attribute, false);
    HttpParts http;
    TestInitializer initializer(QStringLiteral("qrc:/qml/Main.qml"), testInfo(), &http.context, http.pool);
    initializer.parseCommandLine(QStringList{QStringLiteral("pixshrink")} + arguments);
    // The command line has to be parsed first, because the attribute chosen here depends on the
    // value of the option.
    initializer.initBeforeApplication();
    return {QCoreApplication::testAttribute(Qt::AA_UseDesktopOpenGL),
        QCoreApplication::testAttribute(Qt::AA_UseOpenGLES), QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL)};
}

TEST(InitBeforeApplication, OpenGlOptionSetsOnlyItsOwnAttribute)
{
    const struct {
        QStringList arguments;
        OpenGlAttributes expected;
    } cases[] = {
        {{QStringLiteral("--opengl"), QStringLiteral("desktop")}, {true, false, false}},
        {{QStringLiteral("--opengl=es")}, {false, true, false}},
        {{QStringLiteral("-o"), QStringLiteral("software")}, {false, false, true}},
        {{QStringLiteral("--opengl"), QStringLiteral("ES")}, {}},
        {{QStringLiteral("--opengl"), QStringLiteral("gles")}, {}},
        {{QStringLiteral("--opengl=")}, {}},
        {{}, {}},
        {{QStringLiteral("--no-such-option"), QStringLiteral("a")}, {}},
    };
    for (const auto& c : cases) {
        // The trace names the arguments in a failure message, as all cases share the same three
        // checks.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const OpenGlAttributes set = attributesAfter(c.arguments);
        EXPECT_EQ(set.desktop, c.expected.desktop);
        EXPECT_EQ(set.es, c.expected.es);
        EXPECT_EQ(set.software, c.expected.software);
    }
}

TEST(InitBeforeApplication, SetsTheQtSettingsAndCallsTheProductHook)
{
    // Starts from the opposite value, so the false expected below can only come from the call
    // under test.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    HttpParts http;
    TestInitializer initializer(QStringLiteral("qrc:/qml/Main.qml"), testInfo(), &http.context, http.pool);
    initializer.parseCommandLine({QStringLiteral("pixshrink")});
    // Drops whatever parsing may have recorded, so the exact comparison below covers
    // initBeforeApplication alone.
    initializer.hooks.clear();
    initializer.initBeforeApplication();

    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(QGuiApplication::highDpiScaleFactorRoundingPolicy(), Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(initializer.hooks, QStringList{QStringLiteral("productBeforeApplicationHook")});
}

TEST(InitBeforeApplication, OptionListEndsWithOpenGlAfterTheAdditionalOptions)
{
    HttpParts http;
    TestInitializer initializer(QStringLiteral("qrc:/qml/Main.qml"), testInfo(), &http.context, http.pool);
    initializer.extraOptions = {QCommandLineOption(QStringLiteral("first")), QCommandLineOption(QStringLiteral("second"))};

    const QList<QCommandLineOption> options = initializer.commandLineOptions();
    // Stops the test here if the count differs, since the indexing below would run past the end of
    // a shorter list.
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0].names(), QStringList{QStringLiteral("first")});
    EXPECT_EQ(options[1].names(), QStringList{QStringLiteral("second")});
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument
    // in two. The one-element lists above have no such comma.
    EXPECT_EQ(options[2].names(), (QStringList{QStringLiteral("o"), QStringLiteral("opengl")}));
    EXPECT_EQ(options[2].valueName(), QStringLiteral("opengl"));
    EXPECT_TRUE(options[2].defaultValues().isEmpty());
    EXPECT_EQ(options[2].description(), QStringLiteral("OpenGL render mode: 'desktop', 'es' or 'software'."));
}

} // namespace

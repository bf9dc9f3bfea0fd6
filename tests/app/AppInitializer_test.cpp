// The product's initializer layers, hook by hook, with the application
// object of the test program standing in for the run routine's.
#include "TestInitializer.h"
#include "TempDir.h"

#include "app/ApplicationLinks.h"
#include "app/vexa/ApplicationLinks.h"
#include "base/NetworkReachability.h"
#include "feedback/Advertisement.h"
#include "feedback/Links.h"
#include "gui/Dialog.h"
#include "notification/Center.h"
#include "recommendation/RecommendationService.h"

#include "CollectServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using lumora::test::HttpParts;
using lumora::test::TestInitializer;
using lumora::test::testInfo;

// Each test gets a fresh home directory and its own HTTP parts, but the singletons reached through
// instance() are process-wide. An initializer made inside a test body is destroyed when the body
// ends, before TearDown runs, and the members go after TearDown. Keep that order, because
// initializers point into http.
class ProductInitializer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // On Linux QStandardPaths reads these variables, so its folders fall under the temporary
        // home and a test doesn't depend on what the user's real home contains.
        qputenv("HOME", QByteArray::fromStdString(home.str()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "config").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home / "data").string()));
        // With test mode on, Qt would substitute its own test folders and ignore the two XDG
        // variables set above.
        QStandardPaths::setTestModeEnabled(false);
        // Name and version are read back later: the recommendation request must carry them as
        // "an=Vexa%20Pixshrink" and "av=1.5.0.0280".
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Vexa Pixshrink"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0.0280"));
    }

    void TearDown() override
    {
        // The reachability probes on the HTTP thread, which goes with the fixture.
        Base::NetworkReachability::destroyInstance();
        // Without this the object would outlive its test, and the next test would start with an
        // advertisement that it did not create.
        Feedback::Advertisement::destroyInstance();
    }

    // The caller owns the initializer, but the initializer is handed the address of http.context,
    // so it must not outlive the fixture. Leaving out the suffix passes a null QString.
    std::unique_ptr<TestInitializer> makeInitializer(const QString& versionSuffix = QString())
    {
        return std::make_unique<TestInitializer>(
            QStringLiteral("qrc:/qml/Main.qml"), testInfo(versionSuffix), &http.context, http.pool);
    }

    lumora::test::TempDir home;
    HttpParts http;
};

TEST_F(ProductInitializer, InstallsTheProductsLinks)
{
    // Construction alone has to install the links; no hook is called before they are looked up.
    auto initializer = makeInitializer();
    Feedback::Links* links = Feedback::Links::instance();
    ASSERT_NE(links, nullptr);
    EXPECT_NE(dynamic_cast<VexaPixshrink::ApplicationLinks*>(links), nullptr);
    // The cast goes up to the common base so that both sides are the same pointer type, which
    // shows that the family accessor and the general one yield one object.
    EXPECT_EQ(static_cast<Feedback::Links*>(Vexa::ApplicationLinks::instance()), links);
}

TEST_F(ProductInitializer, InitQmlGivesTheImportPathsInOrderAndTheProductTheme)
{
    auto initializer = makeInitializer();
    EXPECT_EQ(Mvvm::Qml::Dialog::instance(), nullptr);
    initializer->initQml();

    // QStringList equality is sensitive to order, so swapping two import paths fails here just as
    // a missing one does.
    EXPECT_EQ(Mvvm::Qml::Dialog::importPaths(),
        (QStringList{QStringLiteral("qrc:/base/qml"), QStringLiteral("qrc:/gui/qml"), QStringLiteral("qrc:/AppUtils/Qml"),
            QStringLiteral("qrc:/notification/Gui"), QStringLiteral("qrc:/Quilla/Qml"),
            QStringLiteral("qrc:/vexabase/Qml")}));
    EXPECT_EQ(Mvvm::Qml::Dialog::contextComponent(QStringLiteral("themeContext")), QStringLiteral("qrc:/Gui/Theme.qml"));
    ASSERT_NE(initializer->dialog(), nullptr);
    EXPECT_EQ(Mvvm::Qml::Dialog::instance(), initializer->dialog());

    // Every bundle an import path names is loaded.
    for (const char* folder : {":/base/qml/lumora/base", ":/gui/qml/lumora/gui", ":/AppUtils/Qml/lumora/view/apputils",
             ":/notification/Gui/lumora/notification", ":/Quilla/Qml/lumora/gui/quilla", ":/Gui", ":/qml"})
        EXPECT_TRUE(QDir(QString::fromLatin1(folder)).exists()) << folder;

    // Releasing the initializer must also clear the global dialog, otherwise instance() would be
    // left pointing at an object that is gone.
    initializer.reset();
    EXPECT_EQ(Mvvm::Qml::Dialog::instance(), nullptr);
}

TEST_F(ProductInitializer, DialogsStartInTheVideosFolderWhenThereIsOne)
{
    // The temporary home starts without a Videos folder, so the default is empty here. The same
    // call is repeated after the folder is made, which proves that the result is not remembered
    // from the first call.
    EXPECT_TRUE(VexaPixshrink::AppInitializer::defaultDialogDirectory().isEmpty());
    auto without = makeInitializer();
    EXPECT_TRUE(without->dialogDirectory().isEmpty());
    without->initQml();
    // The dialog layer falls back to the documents folder.
    EXPECT_EQ(without->dialog()->openDialogDirectory(), QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0));
    without.reset();

    const QString videos = QString::fromStdString((home / "Videos").string());
    ASSERT_TRUE(QDir().mkpath(videos));
    EXPECT_EQ(VexaPixshrink::AppInitializer::defaultDialogDirectory(), videos);
    // The temporary initializer lives until the end of this statement, long enough for its
    // directory to be read.
    EXPECT_EQ(makeInitializer()->dialogDirectory(), videos);
}

// A test event at a loopback server shows the version the service was given.
class ProbeEvent : public Recommendation::Event {
public:
    // The pair comes out as "probe=1" in the request target, which lets a test recognise its own
    // event.
    Recommendation::Parameters parameters() const override { return {{"probe", "1"}}; }
};

// Sends one event through the service and returns the target of the first request that the server
// recorded. The check inside is EXPECT, as gtest's ASSERT macros need a function returning void.
// If nothing arrived, the result is an empty string and front() is not called on an empty list.
std::string recommendationTarget(lumora::test::CollectServer& server)
{
    Recommendation::RecommendationService::instance().sendEvent(ProbeEvent());
    EXPECT_TRUE(server.waitForHits(1));
    const auto hits = server.hits();
    return hits.empty() ? std::string() : hits.front().target;
}

TEST_F(ProductInitializer, VersionSuffixReachesTheRecommendationServiceOnly)
{
    lumora::test::CollectServer server;
    // The address is in the environment before createSingletons runs, so it is there however early
    // the service looks for it.
    qputenv("RECO_TEST_SERVER", ("http://127.0.0.1:" + server.server().portText()).c_str());
    auto initializer = makeInitializer(QStringLiteral("beta"));
    initializer->createSingletons();
    const std::string target = recommendationTarget(server);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(target.rfind("/vdr?", 0), 0u) << target;
    // The suffix is joined to the version by a slash, which is percent-encoded in the query:
    // "1.5.0.0280" and "beta" give "1.5.0.0280%2Fbeta".
    EXPECT_NE(target.find("av=1.5.0.0280%2Fbeta"), std::string::npos) << target;
    EXPECT_NE(target.find("an=Vexa%20Pixshrink"), std::string::npos) << target;
    EXPECT_NE(target.find("&probe=1"), std::string::npos) << target;

    const auto* advertisement = Feedback::Advertisement::instance();
    ASSERT_NE(advertisement, nullptr);
    // Same initializer, same suffix, yet the advertisement holds the bare version. Its name is
    // also the short "pixshrink", not the application name set in SetUp.
    EXPECT_EQ(advertisement->applicationVersion(), QStringLiteral("1.5.0.0280"));
    EXPECT_EQ(advertisement->applicationName(), QStringLiteral("pixshrink"));
    EXPECT_EQ(advertisement->feedUrl(), Vexa::ApplicationLinks::instance()->advertisementUrl());
}

TEST_F(ProductInitializer, EmptySuffixGivesTheBareVersion)
{
    lumora::test::CollectServer server;
    qputenv("RECO_TEST_SERVER", ("http://127.0.0.1:" + server.server().portText()).c_str());
    auto initializer = makeInitializer();
    initializer->createSingletons();
    const std::string target = recommendationTarget(server);
    EXPECT_TRUE(target.find("av=1.5.0.0280&") != std::string::npos
        || (target.size() >= 14 && target.compare(target.size() - 14, 14, "av=1.5.0.0280") == 0))
        << target;
}

TEST_F(ProductInitializer, SingletonsAreMadeOnceAndTheSoundPathSetEachTime)
{
    auto initializer = makeInitializer();
    initializer->createSingletons();
    Feedback::Advertisement* advertisement = Feedback::Advertisement::instance();
    Base::NetworkReachability* reachability = Base::NetworkReachability::instance();
    ASSERT_NE(advertisement, nullptr);
    ASSERT_NE(reachability, nullptr);
    EXPECT_EQ(Notification::Center::instance()->soundPath(), QStringLiteral(":/audio/alert.wav"));

    // Clearing the path makes the second call observable; otherwise the value left by the first
    // call would satisfy the check below even if nothing were set again.
    Notification::Center::instance()->setSoundPath(QString());
    initializer->createSingletons();
    // Comparing addresses shows that the repeated call kept the existing objects instead of
    // replacing them.
    EXPECT_EQ(Feedback::Advertisement::instance(), advertisement);
    EXPECT_EQ(Base::NetworkReachability::instance(), reachability);
    EXPECT_EQ(Notification::Center::instance()->soundPath(), QStringLiteral(":/audio/alert.wav"));
    const auto* service = &Recommendation::RecommendationService::instance();
    initializer->createSingletons();
    EXPECT_EQ(&Recommendation::RecommendationService::instance(), service);
}

TEST_F(ProductInitializer, AfterApplicationReachesTheProductHook)
{
    auto initializer = makeInitializer();
    initializer->initAfterApplication();
    // The whole list is compared, so the hook must have run exactly once and no other hook may
    // have been recorded, during construction either.
    EXPECT_EQ(initializer->hooks, QStringList{QStringLiteral("afterApplicationHook")});
}

} // namespace

// The recommendation service: its server URL, the switch and its setting, and
// events at a loopback server. The service is process-wide: each case runs in
// a process of its own.
#include "recommendation/RecommendationService.h"

#include "base/Platform.h"
#include "feedback/Analytics.h"

#include "CollectServer.h"
#include "LogCapture.h"
#include "ParamName.h"
#include "SettingsFolder.h"
#include "TempDir.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpUtils.h"

#include <boost/asio/thread_pool.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using Recommendation::RecommendationService;
using namespace std::chrono_literals;

// The value has a space in it, so a test can see from "kind=a%20b" that an event's own parameters
// are encoded too.
class TestEvent : public Recommendation::Event {
public:
    Recommendation::Parameters parameters() const override { return {{"kind", "a b"}}; }
};

// The members depend on each other in the order of their declaration: the context runs on the
// thread's executor and the pool on the context. They are destroyed in reverse, so the pool goes
// before what it runs on.
class RecommendationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QSettings finds its file through this variable and the two names, so they are set before
        // a test touches the settings. The folder is temporary, which keeps the real user's
        // settings out of the test and the test's values out of theirs.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.str()));
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Recommendation Test"));
    }
    void TearDown() override
    {
        // One test gives up the pool itself, so it can be null here.
        if (pool)
            pool->stop();
    }

    static void useServer(lumora::test::CollectServer& server)
    {
        // Called before initialize, since the service takes its server from this variable. The
        // port is the one the loopback server was given.
        qputenv("RECO_TEST_SERVER", ("http://127.0.0.1:" + server.server().portText()).c_str());
    }

    // The default client id has a space and an ampersand, characters that would break the query if
    // they were not encoded.
    void initialize(const QString& clientId = QStringLiteral("c d&e"))
    {
        RecommendationService::initialize(pool, clientId, QStringLiteral("Vexa Pixshrink"), QStringLiteral("1.5.0.0280"));
    }

    lumora::test::TempDir config;
    boost::asio::thread_pool thread{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(thread.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
};

TEST_F(RecommendationTest, InstanceBeforeInitializeThrows)
{
    // Caught by hand rather than with EXPECT_THROW, because the message is checked as well.
    try {
        RecommendationService::instance();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot get instance of uninitialized Recommendation Service");
    }
}

TEST_F(RecommendationTest, TheServerUrlCarriesTheSixPairsEncoded)
{
    // Nothing listens at this address and nothing needs to: the test only builds the text of the
    // URL and sends no request.
    qputenv("RECO_TEST_SERVER", "http://127.0.0.1:9");
    const std::string url = RecommendationService::buildServerUrl("c d&e", "Vexa Pixshrink", "1.5.0.0280/beta");
    ASSERT_EQ(url.rfind("http://127.0.0.1:9/vdr?", 0), 0u) << url;
    const auto pairs = lumora::http::ParseQuery(url.substr(url.find('?') + 1));
    std::vector<std::string> names;
    for (const auto& pair : pairs)
        names.push_back(pair.first);
    // Sorted, so the order of the pairs in the URL is left open. A raw "&" in the client id would
    // split it and add a seventh name here.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"_os_name", "_os_version", "_platform", "an", "av", "cid"}));
    EXPECT_NE(url.find("cid=c%20d%26e"), std::string::npos) << url;
    EXPECT_NE(url.find("av=1.5.0.0280%2Fbeta"), std::string::npos) << url;
    EXPECT_NE(url.find("_platform=" + lumora::http::UrlEncode(Base::Platform::buildPlatform().toStdString())),
        std::string::npos);

    // An address that already has a query gets no second "?": "/vdr" is put at the end of its text
    // and the pairs follow after "&".
    qputenv("RECO_TEST_SERVER", "http://127.0.0.1:9/x?k=1");
    EXPECT_NE(RecommendationService::buildServerUrl("c", "a", "v").find("http://127.0.0.1:9/x?k=1/vdr&"), std::string::npos);

    // The variable is read anew on each call, so removing it takes effect at once.
    qunsetenv("RECO_TEST_SERVER");
    EXPECT_EQ(RecommendationService::buildServerUrl("c", "a", "v").rfind("http://statistics.", 0), 0u)
        << "the built-in server unless a build names another";
}

TEST_F(RecommendationTest, AnEventReachesTheServerWithItsParameters)
{
    lumora::test::CollectServer server;
    useServer(server);
    initialize();
    lumora::test::LogCapture log;
    RecommendationService::instance().sendEvent(TestEvent());
    ASSERT_TRUE(server.waitForHits(1));
    const std::string target = server.hits().front().target;
    EXPECT_EQ(target.rfind("/vdr?", 0), 0u) << target;
    EXPECT_NE(target.find("&kind=a%20b"), std::string::npos) << target;
    // The server counts a request when it arrives, before the client has dealt with the answer.
    // The pause gives a late warning time to appear; without it the check would pass too early.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(log.count("Recommendation service event sending failed"), 0u);
}

TEST_F(RecommendationTest, AFailedEventLogsAWarning)
{
    lumora::test::CollectServer server(404);
    useServer(server);
    initialize();
    lumora::test::LogCapture log;
    RecommendationService::instance().sendEvent(TestEvent());
    ASSERT_TRUE(server.waitForHits(1));
    // The warning comes after the answer, on the pool's thread, so it is waited for: looked for
    // every 5 ms, for 5 seconds at most.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (log.count("Recommendation service event sending failed. ") == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    const auto lines = log.containing("Recommendation service event sending failed. Request to '");
    // Exactly one line, so one failed event gives one warning. ASSERT stops the test here, since
    // front() of an empty list is not allowed.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().severity, lumora::severity_level::warning);
    EXPECT_EQ(lines.front().channel.value_or(""), "Recommendation");
    EXPECT_EQ(lines.front().className.value_or(""), "RecommendationService");
    // No client id reaches the log: the URL's values are redacted.
    const std::string& message = lines.front().message;
    EXPECT_NE(message.find("&cid=<redacted>&"), std::string::npos) << message;
    EXPECT_EQ(message.find("c%20d%26e"), std::string::npos) << message;
    EXPECT_NE(message.find("' failed with error: "), std::string::npos) << message;
}

TEST_F(RecommendationTest, SwitchedOffAtStartNothingIsSent)
{
    // Stored before initialize, since the switch is read when the service starts.
    QSettings().setValue(QStringLiteral("Settings/recoStatSendingEnabled"), false);
    lumora::test::CollectServer server;
    useServer(server);
    initialize();
    EXPECT_FALSE(RecommendationService::instance().isEnabled());
    RecommendationService::instance().sendEvent(TestEvent());
    // That nothing comes can only be shown by waiting: false after 300 ms means no request
    // arrived.
    EXPECT_FALSE(server.waitForHits(1, 300ms));
}

// The service outlives the pool's owner: an event after the pool is gone is
// dropped.
TEST_F(RecommendationTest, AnEventAfterThePoolIsGoneIsDropped)
{
    lumora::test::CollectServer server;
    useServer(server);
    initialize();
    // A server URL shows that the service did have a sender, so the event below is dropped because
    // of the missing pool and not for want of one.
    ASSERT_FALSE(RecommendationService::instance().serverUrl().empty());
    pool->stop();
    // Expires only if no one else owns the pool, which proves that the service keeps no share in
    // it. Were it to keep one, the pool would live as long as the service.
    const std::weak_ptr<lumora::http::HttpRequestsPool> released = pool;
    pool.reset();
    ASSERT_TRUE(released.expired());
    RecommendationService::instance().sendEvent(TestEvent());
    EXPECT_TRUE(server.hits().empty());
}

// A switch-off that cannot be read is no yes: nothing is sent, and the value
// stays as stored. QVariant::toBool takes these texts for true.
class UnreadableSwitchTest : public RecommendationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableSwitchTest, NothingIsSentAndTheValueIsKept)
{
    const QString path = QSettings().fileName();
    // Nothing has been stored yet, so the settings folder may not exist, and opening the file for
    // writing would not create it.
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray stored = QByteArrayLiteral("[Settings]\nrecoStatSendingEnabled=") + GetParam() + '\n';
    {
        // The block closes the file, so all its bytes are written before the service reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    lumora::test::CollectServer server;
    useServer(server);
    // Capturing starts before initialize so that a warning given while the switch is read is not
    // missed. The count of 1 further down covers the start, the query and the event together.
    lumora::test::LogCapture log;
    initialize();
    EXPECT_FALSE(RecommendationService::instance().isEnabled());
    RecommendationService::instance().sendEvent(TestEvent());
    EXPECT_FALSE(server.waitForHits(1, 300ms));
    EXPECT_EQ(log.count("which is neither true nor false: it is taken as unknown"), 1u);
    // The bytes are compared, so a service that wrote its own idea of the switch back would be
    // found.
    EXPECT_EQ(lumora::test::SettingsFolder::settingsFileState(path), stored);
}

INSTANTIATE_TEST_SUITE_P(StoredTexts, UnreadableSwitchTest, ::testing::Values("False", "off", "no", "2"),
    [](const auto& info) { return lumora::test::paramName(info.param); });

// Settings that cannot be read may hold a switch-off, with a client id
// from elsewhere too.
struct UnreadableKind {
    const char* name;
    lumora::test::SettingsFolder::Unreadable how;
};

class UnreadableSettingsTest : public RecommendationTest, public ::testing::WithParamInterface<UnreadableKind> {};

TEST_P(UnreadableSettingsTest, NothingIsSent)
{
    const QString path = lumora::test::SettingsFolder::makeUnreadable(
        GetParam().how, QByteArrayLiteral("[Settings]\nrecoStatSendingEnabled=false\n"));
    // The state is taken before the service starts and compared at the end: settings that cannot
    // be read must not be replaced, since the stored "false" would be lost with them.
    const QByteArray before = lumora::test::SettingsFolder::settingsFileState(path);
    lumora::test::CollectServer server;
    useServer(server);
    initialize();
    EXPECT_FALSE(RecommendationService::instance().isEnabled());
    RecommendationService::instance().sendEvent(TestEvent());
    EXPECT_FALSE(server.waitForHits(1, 300ms));
    EXPECT_EQ(lumora::test::SettingsFolder::settingsFileState(path), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableSettingsTest,
    ::testing::Values(UnreadableKind{"Folder", lumora::test::SettingsFolder::Unreadable::Folder},
        UnreadableKind{"OpenQuote", lumora::test::SettingsFolder::Unreadable::OpenQuote}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecommendationTest, SwitchingOffTwiceWritesOnceAndSchedulesTheProperty)
{
    lumora::test::CollectServer collect;
    // Set up before the switch changes, because the change is passed on to the analytics, whose
    // only endpoint here is the loopback server.
    Feedback::Analytics::create(pool, QString(), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("v"),
        QStringList{QString::fromStdString(collect.endpoint())});
    initialize();
    RecommendationService& service = RecommendationService::instance();
    ASSERT_TRUE(service.isEnabled());
    service.setEnabled(false);
    // Removed behind the service's back: if the second call stored the value again, the key would
    // be back, and the check below would see it.
    QSettings().remove(QStringLiteral("Settings/recoStatSendingEnabled"));
    service.setEnabled(false);
    EXPECT_FALSE(service.isEnabled());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("Settings/recoStatSendingEnabled"))) << "the second call wrote";
    Feedback::Analytics::addEvent(QStringLiteral("A"), QStringLiteral("B"), QString(), boost::none, {}, false);
    // One hit, the event just added: switching off sent none of its own. The changed setting
    // waited and travels with this event as its property.
    ASSERT_EQ(collect.hits().size(), 1u);
    EXPECT_EQ(collect.hits().front().value("cprop"), R"({"recommendations-enabled":false})");
    // Taken down while the pool and the server still exist, since both end with this test.
    Feedback::Analytics::destroyInstance();
}

TEST_F(RecommendationTest, InitializeKeepsTheFirstService)
{
    initialize(QStringLiteral("first"));
    // The address is kept to show that the second call did not replace the object; the client id
    // in the URL shows that it did not change it either.
    RecommendationService* first = &RecommendationService::instance();
    initialize(QStringLiteral("second"));
    EXPECT_EQ(&RecommendationService::instance(), first);
    EXPECT_NE(first->serverUrl().find("cid=first"), std::string::npos);
}

TEST_F(RecommendationTest, WithoutAClientIdThereIsNoSender)
{
    // A null client id leaves the server URL empty, although the pool is there.
    initialize(QString());
    EXPECT_TRUE(RecommendationService::instance().serverUrl().empty());
}

// Uses no fixture, so no pool is made at all. A null pool is accepted: the URL stays empty, and
// sending an event returns without an error.
TEST(RecommendationWithoutPool, NoSenderNothingSent)
{
    RecommendationService::initialize(nullptr, QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("v"));
    EXPECT_TRUE(RecommendationService::instance().serverUrl().empty());
    TestEvent event;
    RecommendationService::instance().sendEvent(event);
}

} // namespace

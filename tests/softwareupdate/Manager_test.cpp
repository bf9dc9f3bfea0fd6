/*
 * Drives a SoftwareUpdate::Manager from the outside: a test serves an appcast from a loopback
 * server or a local file, calls check(), waits for the outcome and then compares signals, state,
 * stored settings and log lines. Requests run on the fixture's worker thread and pool, so an
 * outcome that depends on a reply is waited for, and Reports has to be attached before check() or
 * it misses the first transitions. The later tests leave the network aside and follow
 * installShellCommand() and applicationAboutToQuit() to a recorded launch. Settings, the working
 * folder, the process launcher and the analytics instance belong to the whole process, which is
 * why scoped helpers or an explicit last call end their use.
 */
#include "softwareupdate/Manager.h"
#include "softwareupdate/ManagerController.h"
#include "softwareupdate/MetaTypes.h"

#include "CollectServer.h"
#include "Daemon.h"
#include "DtdDocuments.h"
#include "FakeProxy.h"
#include "FileAccessChecks.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "SignalCounter.h"
#include "SystemCallFaults.h"
#include "TempDir.h"
#include "TestCa.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"
#include "WorkingFolder.h"

#include "feedback/Analytics.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/Socks5Category.h"
#include "platform/FakeProcessLauncher.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <boost/asio/thread_pool.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

// Failures read in test output.
void PrintTo(const QPair<SoftwareUpdate::Manager::Error, QString>& failure, std::ostream* out)
{
    *out << "(" << failure.first << ", \"" << failure.second.toStdString() << "\")";
}

namespace {

using lumora::test::appcastFeed;
using lumora::test::LogCapture;
using lumora::test::LoopbackServer;
using lumora::test::SignalCounter;
using lumora::test::SystemCall;
using lumora::test::SystemCallFaults;
using lumora::test::TempDir;
using lumora::test::waitFor;
using SoftwareUpdate::Manager;
using SoftwareUpdate::Patch;

const QString appVersion = QStringLiteral("1.5.0.0280");

// What a manager reports, recorded in order.
struct Reports {
    // The connections have no receiver object, so they last as long as the manager and hold the
    // address of this Reports. It must not be copied or moved, and the manager must emit none of
    // these signals once it is gone.
    explicit Reports(Manager& manager)
    {
        // The state is read while the signal is being emitted, so the list holds what a slot would
        // see at that moment, not what the manager settles on later.
        QObject::connect(&manager, &Manager::stateChanged, [this, &manager] { states << manager.state(); });
        QObject::connect(&manager, &Manager::updateAvailable, [this](const Patch& patch) { offered << patch.version; });
        QObject::connect(&manager, &Manager::updateFailed, [this](Manager::Error error, const QString& description) {
            failures << qMakePair(error, description);
        });
    }

    // Transitions alone: the state at construction is not in the list. A successful check gives
    // CheckingState, UpdateAvailableState; a silent failure gives CheckingState, NoUpdateState.
    QList<Manager::State> states;
    QStringList offered;
    QList<QPair<Manager::Error, QString>> failures;
};

// The order of the members is the order of their dependence: the context takes its executor from
// the threads, and the pool is created on the context. They are destroyed in reverse, so a new
// member that uses one of them goes below it.
class ManagerTest : public ::testing::Test {
protected:
    // Stops the pool in the destructor's body, while the context and the threads under it still
    // exist; the members are destroyed only afterwards. Managers are locals of the test bodies and
    // are gone by then.
    ~ManagerTest() override { pool->stop(); }

    // Points the installation at the temporary folder, which can be written, so needsAdminRights()
    // is false unless a test sets another folder. A test that needs its own context or pool builds
    // its manager by hand.
    std::unique_ptr<Manager> makeManager(const QString& appcastUrl)
    {
        auto manager = std::make_unique<Manager>(
            QStringLiteral("vexapixshrink"), QStringLiteral("Vexa Pixshrink"), appVersion, appcastUrl, context, pool);
        manager->setInstallDirectory(QString::fromStdString(dir.str()));
        return manager;
    }

    // Plain http is accepted for this loopback address, while the same scheme with another host is
    // refused as an unsupported address, so the host here can't be changed freely.
    QString loopbackUrl(const LoopbackServer& server) const
    {
        return QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server.port());
    }

    // Reads through a fresh QSettings, so it sees what the manager stored and not what it holds in
    // memory. A key that was not stored gives an invalid QVariant, which is how the tests tell
    // "stored as empty" from "not stored".
    static QVariant setting(const char* key) { return QSettings().value(QLatin1String(key)); }

    lumora::test::IsolatedUpdateSettings settings;
    // A shorthand into `settings`, bound when the fixture is built; it has to stay below that
    // member.
    const TempDir& dir = settings.dir;
    boost::asio::thread_pool threads{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(threads.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
};

TEST_F(ManagerTest, ConstructionLogsItsIdentityAndRemovesTheUpdateFolder)
{
    // An empty path is ruled out first: with one, the mkpath() below would create "/leftover" at
    // the root of the file system.
    const QString folder = Manager::updateFolder();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder + "/leftover"));
    // Started before the manager is made, because the identity line is written while it is
    // constructed.
    LogCapture capture;
    const auto manager = makeManager(QStringLiteral("https://example.org/appcast.xml"));
    const auto lines = capture.containing("appId=");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().message, "appId=vexapixshrink, appName=Vexa Pixshrink, appVersion=1.5.0.0280, "
                                     "appCast=https://example.org/appcast.xml");
    EXPECT_EQ(lines.front().channel, "SoftwareUpdate");
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
    // The defaults that the setter tests build on: automatic updates are available but not
    // enabled, and beta access is off.
    EXPECT_TRUE(manager->autoUpdateAvailable());
    EXPECT_FALSE(manager->autoUpdateEnabled());
    EXPECT_FALSE(manager->betaAccessEnabled());
}

// A reset that cannot remove the update folder whole says so, naming the
// folder and the error of the entry that would not go; what is left goes at
// the next start.
TEST_F(ManagerTest, AnUpdateFolderThatIsNotRemovedIsLoggedWithItsError)
{
    const QString folder = Manager::updateFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Each row lets one system call fail on one entry of the same tree,
    // SoftwareUpdate/unpacked/program, so the removal breaks off at a different depth: at the
    // file, at the folder holding it, or at the top.
    const struct {
        const char* name;
        SystemCall call;
        const char* pathEnd; // as the call is given it: the entries by name
        int error;
    } cases[] = {
        { "a file inside", SystemCall::Unlink, "program", EACCES },
        { "a folder inside that cannot be opened", SystemCall::Open, "unpacked", EIO },
        { "a folder inside that cannot be looked at", SystemCall::Stat, "unpacked", EACCES },
        { "the folder itself", SystemCall::Unlink, "SoftwareUpdate", EBUSY },
    };
    const std::string line = "update folder not removed, ";
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Rebuilt for each row, since the second manager of the row before has removed the whole
        // tree.
        lumora::test::writeTextFile(folder + "/unpacked/program", "#!/bin/sh\n");
        {
            LogCapture capture;
            SystemCallFaults faults({ { row.call, row.pathEnd, row.error } });
            // The manager is dropped at once; the removal under test happens in its constructor,
            // so the faults and the capture have to be in place before this line.
            makeManager(QStringLiteral("https://example.org/appcast.xml"));
            // The injected fault was met exactly once. Without this a row could pass for another
            // reason, such as a path ending that matches nothing.
            EXPECT_EQ(faults.failures(), 1);
            // The first count pins the whole line, the second its beginning alone: together they
            // show that one line was written and that no other error was logged beside it.
            EXPECT_EQ(capture.count(line + std::strerror(row.error) + ": " + folder.toStdString()), 1u);
            EXPECT_EQ(capture.count(line), 1u);
        }
        EXPECT_TRUE(QFileInfo::exists(folder));
        // The fault is gone with its block, so a second construction stands for the next start: it
        // removes what was left and logs nothing. The new capture counts from zero.
        LogCapture capture;
        makeManager(QStringLiteral("https://example.org/appcast.xml"));
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_EQ(capture.count(line), 0u);
    }
}

// The reset removes links as links: what a link at the update folder's path,
// or one inside it, points at stays.
TEST_F(ManagerTest, TheUpdateFolderIsRemovedWithoutFollowingLinks)
{
    const QString folder = Manager::updateFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString documents = QString::fromStdString(dir.str()) + "/documents";
    ASSERT_TRUE(QDir().mkpath(documents + "/photos"));
    QFile letter(documents + "/letter.txt");
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
    letter.close();
    // In the order of QDir::Name, so that it can be compared directly with the listing below.
    const QStringList kept = { "letter.txt", "photos" };
    for (const bool inside : { false, true }) {
        SCOPED_TRACE(inside ? "a link inside the folder" : "the folder is a link");
        // A failed assertion ends this row alone.
        [&] {
            // QFile::link() does not create parent folders, and the row in which the folder itself
            // is a link makes no other mkpath() under that path.
            QDir().mkpath(QFileInfo(folder).path());
            if (inside) {
                ASSERT_TRUE(QDir().mkpath(folder + "/unpacked"));
                ASSERT_TRUE(QFile::link(documents, folder + "/unpacked/documents"));
            } else {
                ASSERT_TRUE(QFile::link(documents, folder));
            }
            makeManager(QStringLiteral("https://example.org/appcast.xml"));
            // QFileInfo::exists() follows a link and is false for one that points nowhere, so a
            // link left behind has to be asked for separately with isSymLink().
            EXPECT_FALSE(QFileInfo(folder).exists() || QFileInfo(folder).isSymLink());
            EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), kept);
        }();
    }
}

TEST_F(ManagerTest, ManualCheckOffersTheNewRelease)
{
    LoopbackServer server(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, appcastFeed("1.7.0.1"), {} } } }));
    const auto manager = makeManager(loopbackUrl(server));
    Reports reports(*manager);
    SignalCounter started(manager.get(), &Manager::checkStarted);
    SignalCounter notAvailable(manager.get(), &Manager::updateNotAvailable);

    manager->check();
    // check() has changed the state by the time it returns, before any reply. The second check()
    // on the next line depends on that to be ignored.
    EXPECT_EQ(manager->state(), Manager::CheckingState);
    manager->check(); // already checking: no second request
    ASSERT_TRUE(waitFor([&] { return !reports.offered.isEmpty(); }));

    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(notAvailable.count, 0);
    EXPECT_EQ(reports.offered, QStringList { "1.7.0.1" });
    EXPECT_EQ(reports.states, (QList<Manager::State> { Manager::CheckingState, Manager::UpdateAvailableState }));
    EXPECT_EQ(manager->patch().version, "1.7.0.1");
    EXPECT_EQ(manager->patch().descriptions, QStringList { "notes" });
    // One request for two calls of check(), in line with the single checkStarted signal above.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ManagerTest, SkippedVersionIsPassedOverBySilentChecksOnly)
{
    LoopbackServer server(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, appcastFeed("1.7.0.1"), {} } } }));
    const auto manager = makeManager(loopbackUrl(server));
    Reports reports(*manager);
    SignalCounter notAvailable(manager.get(), &Manager::updateNotAvailable);

    manager->check();
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::UpdateAvailableState; }));
    manager->skip();
    EXPECT_EQ(setting("SoftwareUpdate/skipVersion").toString(), "1.7.0.1");
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
    // Skipping also drops the patch that was offered, so nothing is left to install by mistake
    // from NoUpdateState.
    EXPECT_TRUE(manager->patch().version.isEmpty());

    manager->check(true);
    // Works because check() moves the state to CheckingState before it returns. Otherwise the
    // NoUpdateState left by skip() would end the wait at once and the assertions would run before
    // the reply.
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::NoUpdateState; }));
    EXPECT_EQ(reports.offered.size(), 1);
    EXPECT_EQ(notAvailable.count, 0);

    manager->check(false);
    // Counted over the whole test: the offer from the first check plus this one. The silent check
    // between them added none.
    ASSERT_TRUE(waitFor([&] { return reports.offered.size() == 2; }));
    manager->later();
    EXPECT_TRUE(setting("SoftwareUpdate/skipVersion").toString().isEmpty());
    // later() writes an empty value and does not remove the key, so the setting is valid and
    // empty. The offer itself stands: the state remains UpdateAvailableState.
    EXPECT_TRUE(setting("SoftwareUpdate/skipVersion").isValid());
    EXPECT_EQ(manager->state(), Manager::UpdateAvailableState);
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(ManagerTest, NothingNewerIsReportedOnlyToAManualCheck)
{
    LoopbackServer server(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, appcastFeed(appVersion), {} } } }));
    const auto manager = makeManager(loopbackUrl(server));
    Reports reports(*manager);
    SignalCounter notAvailable(manager.get(), &Manager::updateNotAvailable);

    // The silent check goes first, so that the count of zero after it is meaningful; the manual
    // check then brings the count to exactly one.
    manager->check(true);
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::NoUpdateState; }));
    EXPECT_EQ(notAvailable.count, 0);
    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return notAvailable.count == 1; }));
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
    EXPECT_TRUE(reports.offered.isEmpty());
    EXPECT_TRUE(reports.failures.isEmpty());
}

TEST_F(ManagerTest, BetaAccessStillPrefersANewerRegularRelease)
{
    const QString betaItem = QStringLiteral(
        "<item><sparkle:conditionalVersion sparkle:beta=\"true\">1.8.0.1</sparkle:conditionalVersion>"
        "<sparkle:version>1.6.0.1</sparkle:version><enclosure url=\"https://example.org/b.zip\" md5=\"m\"/></item>");
    const std::string body = QStringLiteral("<rss><channel>%1</channel></rss>").arg(betaItem).toStdString();
    LoopbackServer server(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, body, {} } } }));
    const auto manager = makeManager(loopbackUrl(server));
    Reports reports(*manager);
    // Set before the check, since the setting has to be in effect when the feed's versions are
    // chosen from.
    manager->setBetaAccessEnabled(true);
    manager->check();
    ASSERT_TRUE(waitFor([&] { return !reports.offered.isEmpty(); }));
    EXPECT_EQ(reports.offered, QStringList { "1.6.0.1" });
}

// A server that answers the feed with the status and body, or none when the
// status is 0; `port` is where to ask either way.
std::unique_ptr<LoopbackServer> feedServer(int status, const std::string& body, unsigned short& port)
{
    if (status == 0) {
        // The port is handed out but nothing is started on it, so a connection is refused. With a
        // status other than 0 the caller has to keep the returned server for as long as it wants
        // answers.
        port = lumora::test::Daemon::freePort();
        return nullptr;
    }
    auto server = std::make_unique<LoopbackServer>(LoopbackServer::answerByTarget({ { "/appcast.xml", { status, body, {} } } }));
    port = server->port();
    return server;
}

// One row of a failing manual check: what the server answers, and the error and description that
// have to come of it.
struct FailureCase {
    const char* name;
    int status; // 0: nothing listens
    std::string body;
    Manager::Error error;
    const char* description; // a regular expression
};

TEST_F(ManagerTest, ManualCheckFailuresReportAndReset)
{
    const FailureCase cases[] = {
        // The number is the transport's error code for the refused connection.
        { "nothing listens", 0, {}, Manager::NetworkError, "code [1-9][0-9]*, http code Undefined" },
        { "not found", 404, "missing", Manager::NetworkError, "code 404, http code Not Found" },
        { "not xml", 200, "not xml", Manager::ParseError, "can't read xml data" },
        { "no channel", 200, "<rss/>", Manager::ParseError, "invalid xml data" },
    };
    // A skipped version stored beforehand, to show that a failing check leaves it alone. It is the
    // same for all the rows, as none of them may change it.
    QSettings().setValue(QStringLiteral("SoftwareUpdate/skipVersion"), QStringLiteral("1.0"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            unsigned short port = 0;
            const auto server = feedServer(c.status, c.body, port);
            const auto manager = makeManager(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(port));
            Reports reports(*manager);
            LogCapture capture;
            // A manual check: the same failures in a silent one are logged but do not reach
            // updateFailed.
            manager->check(false);
            ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
            ASSERT_EQ(reports.failures.size(), 1);
            EXPECT_EQ(reports.failures.front().first, c.error);
            const std::string description = reports.failures.front().second.toStdString();
            // MatchesRegex has to match the whole description, so text before or after it fails
            // the row. "code 404, http code Not Found" matches itself; the refused connection
            // allows any number that does not start with 0.
            EXPECT_THAT(description, testing::MatchesRegex(c.description));
            EXPECT_EQ(manager->state(), Manager::NoUpdateState);
            // The error is logged as its number, so the expected line is built from the
            // enumerator's value. NetworkError is 1, which gives "failed, error: 1, description:
            // code 404, http code Not Found" for the second row.
            EXPECT_EQ(capture.count("failed, error: " + std::to_string(c.error) + ", description: " + description), 1u);
            EXPECT_EQ(setting("SoftwareUpdate/skipVersion").toString(), "1.0");
            // A failed check must not write settings of its own accord: the key is absent, not
            // merely false.
            EXPECT_FALSE(setting("SoftwareUpdate/autoUpdate").isValid());
        }();
    }
}

// A proxy that refuses the tunnel to the feed's server: the line says the
// status is the proxy's and names the proxy, the description says it is the
// proxy's without its address; neither reads it as the feed's http code.
TEST_F(ManagerTest, AProxysRefusalOfTheTunnelIsNotTheFeedsStatus)
{
    using lumora::test::ProxyKind;
    // `answer` is the error the client makes of the refusal, and both the number and the text
    // expected below come from it. For connect407 the description is "code 407, proxy code "
    // followed by that error's message.
    const struct {
        const char* name;
        LoopbackServer::Script proxy;
        ProxyKind kind;
        boost::system::error_code answer;
    } cases[] = {
        {"connect407", lumora::test::proxyRefusingTunnel("407 Proxy Authentication Required"), ProxyKind::httpProxy,
            lumora::http::detail::make_error_code(407)},
        {"connect404", lumora::test::proxyRefusingTunnel("404 Not Found"), ProxyKind::httpProxy,
            lumora::http::detail::make_error_code(404)},
        {"socks5", lumora::test::socksRefusing(true), ProxyKind::socks5,
            lumora::http::error::socks5::make_error_code(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            LoopbackServer proxy(LoopbackServer::Mode::concurrent, c.proxy);
            // The proxy belongs to the connection settings of a context, so each row gets its own
            // context and pool and the fixture's stay without one. The settings are put in place
            // before the pool is created on it.
            lumora::http::HttpApplicationContext proxied(boost::asio::executor(threads.get_executor()));
            auto connection = std::make_shared<lumora::http::HttpConnectionSettings>();
            connection->proxy = lumora::test::proxySettings(c.kind, proxy);
            proxied.setConnectionSettings(connection);
            const auto proxiedPool = lumora::http::HttpRequestsPool::create(proxied, 20);
            // Built by hand because makeManager() uses the fixture's context and pool. The address
            // is https, for which an HTTP proxy is asked to open a tunnel; the proxy refuses, so
            // nothing has to listen on port 9.
            auto manager = std::make_unique<Manager>(QStringLiteral("vexapixshrink"), QStringLiteral("Vexa Pixshrink"),
                appVersion, QStringLiteral("https://127.0.0.1:9/appcast.xml"), proxied, proxiedPool);
            manager->setInstallDirectory(QString::fromStdString(dir.str()));
            Reports reports(*manager);
            LogCapture capture;
            manager->check(false);
            ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
            const std::string answer = c.answer.message();
            EXPECT_EQ(reports.failures.front(),
                qMakePair(Manager::NetworkError,
                    QStringLiteral("code %1, proxy code %2").arg(c.answer.value()).arg(QString::fromStdString(answer))));
            EXPECT_EQ(capture.count("check failed, error code: " + answer + ", proxy 127.0.0.1:" + proxy.portText()
                          + " refused the tunnel: " + answer),
                1u);
            // The line for a status of the feed's own server must be absent, or a 404 from the
            // proxy would read as a missing feed.
            EXPECT_EQ(capture.count("http error code"), 0u);
            EXPECT_EQ(manager->state(), Manager::NoUpdateState);
            // The manager goes before the pool it sends through is stopped, and both before the
            // context. The fixture's destructor stops its own pool, not this one.
            manager.reset();
            proxiedPool->stop();
        }();
    }
}

TEST_F(ManagerTest, FailureAndBetaAccessReachAnalytics)
{
    lumora::test::CollectServer collect;
    // The analytics instance is one for the process. It sends through the fixture's pool to the
    // collecting server, whose endpoint is given here in place of a real one.
    Feedback::Analytics::create(pool, QString(), QStringLiteral("cid"), QStringLiteral("Vexa Pixshrink"), appVersion,
        QStringList { QString::fromStdString(collect.endpoint()) });
    unsigned short port = 0;
    const auto server = feedServer(0, {}, port);
    const auto manager = makeManager(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(port));
    // Set before the failure, because the hit carries the value in its "cprop" field.
    manager->setBetaAccessEnabled(true);
    Reports reports(*manager);
    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    ASSERT_TRUE(collect.waitForHits(1));
    const auto hit = collect.hits().front();
    EXPECT_EQ(hit.value("ec"), "Update");
    EXPECT_EQ(hit.value("ea"), "Failed");
    EXPECT_EQ(hit.value("el"),
        "SoftwareUpdate::Manager: failed, error: 1, description: " + reports.failures.front().second.toStdString());
    EXPECT_EQ(hit.value("cprop"), R"({"beta-access-enabled":true})");
    // Taken down before the collecting server and the fixture's pool go, since the instance works
    // with both.
    Feedback::Analytics::destroyInstance();
}

TEST_F(ManagerTest, SilentCheckFailuresOnlyReset)
{
    const struct {
        const char* name;
        int status;
        std::string body;
    } cases[] = {
        { "nothing listens", 0, {} },
        { "not found", 404, "missing" },
        { "not xml", 200, "not xml" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            unsigned short port = 0;
            const auto server = feedServer(c.status, c.body, port);
            const auto manager = makeManager(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(port));
            Reports reports(*manager);
            LogCapture capture;
            manager->check(true);
            // A silent failure emits no updateFailed to wait for, so the wait is for its log line.
            ASSERT_TRUE(waitFor([&] { return capture.count("check failed") == 1; }));
            // The whole list is compared: the check went through CheckingState and back, with no
            // state in between.
            EXPECT_EQ(reports.states, (QList<Manager::State> { Manager::CheckingState, Manager::NoUpdateState }));
            EXPECT_TRUE(reports.failures.isEmpty());
        }();
    }
}

// The gate holds the server's answer back, which makes the order certain: the request arrives,
// then cancel() is called, then the answer is let go.
TEST_F(ManagerTest, CancelWhileTheFeedIsHeldEndsInACancelFailure)
{
    auto gate = std::make_shared<lumora::test::AnswerGate>();
    LoopbackServer server(LoopbackServer::Mode::concurrent, gate->script({ { "/appcast.xml", { 200, appcastFeed("1.7.0.1"), {} } } }));
    const auto manager = makeManager(loopbackUrl(server));
    Reports reports(*manager);
    manager->check();
    // Without this wait cancel() could come before the request has reached the server, and the
    // test would cover another case.
    ASSERT_TRUE(gate->waitForInProgress(1));
    manager->cancel();
    // cancel() does not settle the check on the spot. The state stays CheckingState until the
    // failure is reported, so a caller has to wait for updateFailed before it takes the manager as
    // idle.
    EXPECT_EQ(manager->state(), Manager::CheckingState);
    gate->releaseAll();
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    // A cancelled check is reported as a failure of its own kind with an empty description, even
    // though the feed held a release to offer.
    EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::CancelError, QString() } }));
    EXPECT_TRUE(reports.offered.isEmpty());
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
}

TEST_F(ManagerTest, UnsupportedAppcastAddressesAreNeverRequested)
{
    const QString addresses[] = {
        QStringLiteral("http://example.org/appcast.xml"),
        QStringLiteral("ftp://127.0.0.1/appcast.xml"),
        QStringLiteral("/tmp/appcast.xml"),
        // Resolved as written, not as "localhost".
        QStringLiteral("http://%6cocalhost/appcast.xml"),
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const auto manager = makeManager(address);
        Reports reports(*manager);
        LogCapture capture;
        manager->check(false);
        // Compared without a wait: the address is refused inside check() itself, and the failure
        // is emitted before it returns.
        EXPECT_EQ(reports.failures,
            (QList<QPair<Manager::Error, QString>> { { Manager::NetworkError, QStringLiteral("unsupported appcast address") } }));
        EXPECT_EQ(capture.count("check failed, unsupported appcast address"), 1u);
        // The same refusal in a silent check adds no report, so the count below is still the one
        // from the manual check.
        manager->check(true);
        EXPECT_EQ(reports.failures.size(), 1);
        EXPECT_EQ(manager->state(), Manager::NoUpdateState);
    }
}

// Where a redirect of the appcast leads.
enum class RedirectTarget { plainOtherHost, https, file };

// One redirect to follow or refuse. The name becomes part of the test's name, so it has to be
// unique and made of letters and digits.
struct AppcastRedirect {
    const char* name;
    int status;
    RedirectTarget target;
};

// Without this, gtest would print the parameter as raw bytes.
void PrintTo(const AppcastRedirect& redirect, std::ostream* out)
{
    *out << redirect.name;
}

class ManagerRedirectTest : public ManagerTest, public ::testing::WithParamInterface<AppcastRedirect> {};

// Each row has its own servers: a refused address is never asked, and only
// this row's requests are counted.
TEST_P(ManagerRedirectTest, RedirectsOfTheAppcastPassTheAddressRule)
{
    const AppcastRedirect& c = GetParam();
    lumora::test::TestCa ca;
    // Serves a valid feed on another loopback address. If the redirect to it were followed, a
    // release would be offered and a request counted, so a wrong pass can't go unnoticed.
    LoopbackServer other(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, appcastFeed("1.7.0.1"), {} } } }),
        nullptr, "127.0.0.2");
    // The certificate names the IP address, because the https location names its host by address
    // and the client compares the two.
    LoopbackServer secure(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, appcastFeed("1.7.0.1"), {} } } }),
        ca.serverContext({ "IP:127.0.0.1" }));
    const std::string feedFile = (dir / "redirected.xml").string();
    {
        // Written in a block of its own, so that the file is closed and its contents flushed
        // before a client could be led to it.
        QFile file(QString::fromStdString(feedFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(appcastFeed("1.7.0.1")));
    }
    const std::string location = c.target == RedirectTarget::plainOtherHost
        ? "http://127.0.0.2:" + other.portText() + "/appcast.xml"
        : c.target == RedirectTarget::https ? "https://127.0.0.1:" + secure.portText() + "/appcast.xml"
                                            : "file://" + feedFile;
    LoopbackServer redirect(LoopbackServer::answerByTarget(
        { { "/appcast.xml", { c.status, "moved", { { "Location", location } } } } }));
    const auto manager = makeManager(loopbackUrl(redirect));
    Reports reports(*manager);
    manager->check(false);
    // Waits for either outcome, so that a wrong one fails at the assertions that name it and not
    // as a timeout.
    ASSERT_TRUE(waitFor([&] { return !reports.offered.isEmpty() || !reports.failures.isEmpty(); }));
    EXPECT_EQ(redirect.requests().size(), 1u);
    // Asked in all the rows: the count has to be zero whether the redirect is refused, leads to a
    // file or is followed to https.
    EXPECT_EQ(other.requests().size(), 0u) << "a refused address was asked";
    if (c.target == RedirectTarget::https) {
        EXPECT_EQ(reports.offered, QStringList { "1.7.0.1" });
        EXPECT_TRUE(reports.failures.isEmpty());
        EXPECT_EQ(secure.requests().size(), 1u);
        return;
    }
    EXPECT_TRUE(reports.offered.isEmpty());
    ASSERT_EQ(reports.failures.size(), 1);
    EXPECT_EQ(reports.failures.front().first, Manager::NetworkError);
    // The description is pinned for this target alone. The redirect to a file also ends in
    // NetworkError, but it fails in the client and not by the address rule, so its text is not
    // compared.
    if (c.target == RedirectTarget::plainOtherHost) {
        EXPECT_EQ(reports.failures.front().second, "unsupported appcast address");
    }
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
}

INSTANTIATE_TEST_SUITE_P(Table, ManagerRedirectTest,
    ::testing::Values(AppcastRedirect { "FoundToAPlainOtherHost", 302, RedirectTarget::plainOtherHost },
        AppcastRedirect { "TemporaryToAPlainOtherHost", 307, RedirectTarget::plainOtherHost },
        // Control: the client follows no redirect to a file, so this row
        // fails before the address rule is asked, whatever that rule says.
        AppcastRedirect { "FoundToAFile", 302, RedirectTarget::file },
        AppcastRedirect { "FoundToHttps", 302, RedirectTarget::https },
        AppcastRedirect { "TemporaryToHttps", 307, RedirectTarget::https }),
    [](const ::testing::TestParamInfo<AppcastRedirect>& info) { return std::string(info.param.name); });

TEST_F(ManagerTest, AnAppcastAboveTheLimitIsNotParsed)
{
    std::string body = appcastFeed("1.7.0.1");
    // Fills the feed with spaces to one byte above the limit. White space after the root element
    // is allowed in XML, so the size is the one reason to refuse it. The feed has to be shorter
    // than the limit, or the unsigned subtraction would wrap around.
    body.append(static_cast<std::size_t>(Manager::maxAppcastSize) + 1 - body.size(), ' ');
    QFile file(QString::fromStdString((dir / "large.xml").string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(body));
    file.close();
    LoopbackServer server(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, body, {} } } }));
    // The same body over http and from a file, because the limit has to hold for both ways of
    // reading a feed.
    for (const QString& address : { loopbackUrl(server), QUrl::fromLocalFile(file.fileName()).toString() }) {
        SCOPED_TRACE(address.toStdString());
        // A failed assertion ends this row alone.
        [&] {
            const auto manager = makeManager(address);
            Reports reports(*manager);
            LogCapture capture;
            manager->check(false);
            ASSERT_TRUE(waitFor([&] { return !reports.offered.isEmpty() || !reports.failures.isEmpty(); }));
            EXPECT_TRUE(reports.offered.isEmpty());
            EXPECT_EQ(reports.failures,
                (QList<QPair<Manager::Error, QString>> { { Manager::ParseError, QStringLiteral("can't read xml data") } }));
            // The limit is 1048576 bytes and the body is one byte longer. The size appears in the
            // log, while the reported description is the one for any unreadable XML.
            EXPECT_EQ(capture.count("appcast too large: 1048577 bytes"), 1u);
        }();
    }
}

TEST_F(ManagerTest, AnAppcastOfExactlyTheLimitIsParsed)
{
    std::string body = appcastFeed("1.7.0.1");
    // Exactly 1048576 bytes, filled as in the test above: the limit itself is still accepted, and
    // one byte more is not.
    body.append(static_cast<std::size_t>(Manager::maxAppcastSize) - body.size(), ' ');
    LoopbackServer server(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, body, {} } } }));
    const auto manager = makeManager(loopbackUrl(server));
    Reports reports(*manager);
    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return !reports.offered.isEmpty() || !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.offered, QStringList { "1.7.0.1" });
    EXPECT_TRUE(reports.failures.isEmpty());
}

TEST_F(ManagerTest, ADeeplyNestedAppcastIsAParseErrorAndTheManagerLives)
{
    // Closed and far deeper than the scan's bound: the DOM reader would
    // overflow the stack.
    const int levels = 100000;
    std::string body = "<rss><channel>";
    for (int i = 0; i < levels; ++i)
        body += "<x>";
    for (int i = 0; i < levels; ++i)
        body += "</x>";
    body += "</channel></rss>";
    // Guards the purpose of the test: a body above the size limit would be refused with the same
    // description before its depth mattered. Each level takes 7 bytes, so 100000 levels and the 30
    // bytes around them make 700030.
    ASSERT_LE(body.size(), static_cast<std::size_t>(Manager::maxAppcastSize));
    LoopbackServer server(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, body, {} } } }));
    const auto manager = makeManager(loopbackUrl(server));
    Reports reports(*manager);
    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.failures,
        (QList<QPair<Manager::Error, QString>> { { Manager::ParseError, QStringLiteral("can't read xml data") } }));
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
}

TEST_F(ManagerTest, AnAppcastWithAnInternalSubsetIsAParseErrorAndTheManagerLives)
{
    using namespace lumora::test;
    // A feed that offers a release, its declaration of XML left out: the
    // document type declaration goes before the root.
    std::string feed = appcastFeed("1.7.0.1");
    // Erases through the end of the "?>" that closes the XML declaration; the 2 is the length of
    // that mark.
    feed.erase(0, feed.find("?>") + 2);
    std::vector<std::pair<std::string, std::string>> bodies;
    for (const HostileDtd& dtd : hostileDtds("rss"))
        bodies.emplace_back(dtd.name, withInternalSubset("rss", dtd.declarations, feed));
    // A small, valid set of declarations that does no harm. It has to be refused like the others,
    // which shows that the presence of an internal subset decides and not its size or contents.
    bodies.emplace_back("SmallValid", withInternalSubset("rss", smallDeclarations("item"), feed));
    for (const auto& row : bodies) {
        SCOPED_TRACE(row.first);
        const std::string& body = row.second;
        // A failed assertion ends this row alone.
        [&] {
            LoopbackServer server(LoopbackServer::answerByTarget({ { "/appcast.xml", { 200, body, {} } } }));
            const auto manager = makeManager(loopbackUrl(server));
            Reports reports(*manager);
            manager->check(false);
            ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty() || !reports.offered.isEmpty(); }));
            EXPECT_TRUE(reports.offered.isEmpty());
            EXPECT_EQ(reports.failures,
                (QList<QPair<Manager::Error, QString>> { { Manager::ParseError, QStringLiteral("can't read xml data") } }));
            EXPECT_EQ(manager->state(), Manager::NoUpdateState);
        }();
    }
}

TEST_F(ManagerTest, LocalFeedFileIsRead)
{
    QFile file(QString::fromStdString((dir / "appcast.xml").string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(appcastFeed("1.7.0.1")));
    file.close();
    // Given as a file URL. A bare path is not accepted as an appcast address, even when the file
    // is there.
    const auto manager = makeManager(QUrl::fromLocalFile(file.fileName()).toString());
    Reports reports(*manager);
    manager->check();
    ASSERT_TRUE(waitFor([&] { return !reports.offered.isEmpty() || !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.offered, QStringList { "1.7.0.1" });
}

TEST_F(ManagerTest, DeletedWithACheckInFlightDropsTheReply)
{
    auto gate = std::make_shared<lumora::test::AnswerGate>();
    LoopbackServer server(LoopbackServer::Mode::concurrent, gate->script({ { "/appcast.xml", { 200, appcastFeed("1.7.0.1"), {} } } }));
    auto manager = makeManager(loopbackUrl(server));
    int reported = 0;
    QObject::connect(manager.get(), &Manager::updateAvailable, [&reported] { ++reported; });
    QObject::connect(manager.get(), &Manager::updateFailed, [&reported] { ++reported; });
    LogCapture capture;
    manager->check();
    // The request has to be at the server before the manager is deleted; otherwise no reply would
    // be on its way to be dropped.
    ASSERT_TRUE(gate->waitForInProgress(1));
    manager.reset();
    gate->releaseAll();
    // The reply reaches the main thread and finds no manager.
    ASSERT_TRUE(server.waitForRequests(1));
    // The condition does not become true, so this waits out its whole limit and gives a late reply
    // the time to do damage. The result is ignored on purpose.
    waitFor([] { return false; }, 500);
    EXPECT_EQ(reported, 0);
    // Not merely unreported: the reply is dropped before its body is parsed.
    EXPECT_EQ(capture.count("parsing"), 0u);
}

TEST_F(ManagerTest, SettersStoreAndSignalOnlyChanges)
{
    {
        const auto manager = makeManager(QStringLiteral("https://example.org/a.xml"));
        SignalCounter available(manager.get(), &Manager::autoUpdateAvailableChanged);
        SignalCounter enabled(manager.get(), &Manager::autoUpdateEnabledChanged);
        SignalCounter beta(manager.get(), &Manager::betaAccessEnabledChanged);
        // The sequences mix calls that change nothing with one that does. Available starts as
        // true, so only the call with false signals; enabled starts as false, so only the first
        // call with true does. Each counter therefore ends at 1.
        manager->setAutoUpdateAvailable(true);
        manager->setAutoUpdateAvailable(false);
        manager->setAutoUpdateEnabled(false);
        manager->setAutoUpdateEnabled(true);
        manager->setAutoUpdateEnabled(true);
        manager->setBetaAccessEnabled(true);
        manager->setBetaAccessEnabled(true);
        EXPECT_EQ(available.count, 1);
        EXPECT_EQ(enabled.count, 1);
        EXPECT_EQ(beta.count, 1);
        EXPECT_EQ(setting("SoftwareUpdate/autoUpdate").toBool(), true);
        // Beta access is kept in memory alone, so its key is absent after the setter. A new
        // manager starts without it unless it is set again.
        EXPECT_FALSE(setting("SoftwareUpdate/betaAccessEnabled").isValid());
    }
    // Made after the first manager is gone, so what it knows comes from the settings: enabled was
    // stored and is read back, while available was not and is true again.
    const auto next = makeManager(QStringLiteral("https://example.org/a.xml"));
    EXPECT_TRUE(next->autoUpdateEnabled());
    EXPECT_TRUE(next->autoUpdateAvailable());
}

TEST_F(ManagerTest, WritableFolderProbeLeavesNothingBehind)
{
    const auto manager = makeManager(QStringLiteral("https://example.org/a.xml"));
    const QString folder = QString::fromStdString(dir.str());
    EXPECT_FALSE(manager->needsAdminRights());
    // The probe finds out by creating this file in the installation folder, so it has to remove it
    // again.
    EXPECT_FALSE(QFileInfo::exists(folder + "/check.write"));

    // A probe an earlier run left behind is replaced and removed.
    QFile leftover(folder + "/check.write");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    EXPECT_FALSE(manager->needsAdminRights());
    EXPECT_FALSE(QFileInfo::exists(folder + "/check.write"));

    // A folder that does not exist can't take the file, so it counts as one that needs admin
    // rights; the probe does not create it.
    manager->setInstallDirectory(folder + "/missing");
    EXPECT_TRUE(manager->needsAdminRights());

    // A folder that is not known is not known to be writable.
    manager->setInstallDirectory(QString());
    EXPECT_TRUE(manager->needsAdminRights());
    // With an empty folder the name alone would be a path relative to the working folder, so this
    // is where a careless probe would have left its file.
    EXPECT_FALSE(QFileInfo::exists("check.write"));
}

// Launches recorded instead of made while it lives.
struct RecordedLaunches {
    RecordedLaunches()
    {
        // The services take ownership of the fake and `launcher` keeps a plain pointer to it. The
        // pointer has to be taken before the move, which leaves `fake` empty.
        auto fake = std::make_unique<Platform::FakeProcessLauncher>();
        launcher = fake.get();
        Platform::PlatformServices::setProcessLauncher(std::move(fake));
    }
    ~RecordedLaunches() { Platform::PlatformServices::setProcessLauncher(nullptr); }
    // A copy would clear the process-wide launcher when it is destroyed, while the original still
    // counts on the fake.
    RecordedLaunches(const RecordedLaunches&) = delete;
    RecordedLaunches& operator=(const RecordedLaunches&) = delete;

    // Not owned: it is good while this object lives, so recorded launches have to be read before
    // the end of its scope.
    Platform::FakeProcessLauncher* launcher = nullptr;
};

// An unpacked update holding the installer program.
void writeInstaller(const QString& update)
{
    // The folder and the program in it both bear the application id that makeManager() passes, so
    // the two have to be changed together.
    const QString program = update + "/vexapixshrink/vexapixshrink";
    ASSERT_TRUE(QDir().mkpath(update + "/vexapixshrink"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // A newly created file has no execute permission; the owner's is added to those it has.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
}

// The installer is started without elevation only when the folder it is
// handed, the one it writes, takes a new file. "x/link/.." is "y" to the
// kernel but "x" once cleaned; a relative folder is the one under the working
// folder of the moment it was set.
TEST_F(ManagerTest, TheWritableProbeReadsTheFolderTheInstallerIsHanded)
{
    // Each row sets a folder, makes one folder read-only and says which one the installer is
    // handed. In the first two rows the path is the same, x/link/../folder: the kernel reads it as
    // y/folder, the manager hands over x/folder. So a read-only x/folder prevents the start, and a
    // read-only y/folder does not.
    const struct {
        const char* name;
        const char* folder; // below the row's tree, or relative to it when relative
        bool relative;
        const char* movedTo; // the working folder after the folder was set, below the row's tree; "" for none
        const char* readOnly; // below the row's tree; "" for none
        const char* handed; // below the row's tree
        bool started;
    } cases[] = {
        { "through a link and \"..\", the folder written is read-only", "x/link/../folder", false, "", "x/folder",
            "x/folder", false },
        { "through a link and \"..\", the folder the link leads to is read-only", "x/link/../folder", false, "",
            "y/folder", "x/folder", true },
        { "relative, through a link and \"..\"", "x/link/../folder", true, "", "x/folder", "x/folder", false },
        { "relative, the working folder changed after it was set", "x/folder", true, "y", "x/folder", "x/folder",
            false },
        { "clean and read-only (control)", "x/folder", false, "", "x/folder", "x/folder", false },
        { "clean and writable (control)", "x/folder", false, "", "", "x/folder", true },
    };
    int index = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            const QString tree = QString::fromStdString((dir / ("probe" + std::to_string(index++))).string());
            // y/x/folder is the trap for the row that changes the working folder to y: "x/folder"
            // resolved again from there would be this writable folder, and the installer would be
            // started although x/folder is read-only.
            for (const char* folder : { "x/folder", "y/folder", "y/inner", "y/x/folder" })
                ASSERT_TRUE(QDir().mkpath(tree + "/" + folder));
            // The link leads to y/inner, one level below y, so that going up from it ends in y and
            // not in x.
            ASSERT_TRUE(QFile::link(tree + "/y/inner", tree + "/x/link"));
            const QString update = tree + "/update";
            writeInstaller(update);
            RecordedLaunches launches;
            const auto manager = makeManager(QStringLiteral("https://example.org/a.xml"));
            manager->setShellBehavior(Manager::CallOnQuit);
            Reports reports(*manager);
            LogCapture capture;
            {
                // The working folder is the row's tree while the directory is set, so a relative
                // "x/folder" means the one in this tree.
                lumora::test::WorkingFolder working(tree.toStdString());
                manager->setInstallDirectory(row.relative ? QString(row.folder) : tree + "/" + row.folder);
                // Changed after setInstallDirectory() and before the probe, so the row fails if
                // the relative folder is resolved at the time of use.
                if (*row.movedTo != '\0')
                    QDir::setCurrent(tree + "/" + row.movedTo);
                const QString readOnly = *row.readOnly == '\0' ? QString() : tree + "/" + row.readOnly;
                // Taken from the row's tree, an ordinary writable folder, to be put back on the
                // read-only one after the probe.
                const QFileDevice::Permissions permissions = QFile::permissions(tree);
                if (!readOnly.isEmpty()) {
                    // The folder can still be entered and listed by its owner, but takes no new
                    // file, which is exactly what the probe asks.
                    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
                }
                {
                    // The row needs permission bits to be enforced. Root may write to a read-only
                    // folder all the same, and the probe would then succeed where it has to fail.
                    lumora::test::FileAccessChecks checks;
                    ASSERT_TRUE(checks.active());
                    manager->installShellCommand(update);
                    manager->applicationAboutToQuit();
                }
                if (!readOnly.isEmpty()) {
                    ASSERT_TRUE(QFile::setPermissions(readOnly, permissions));
                }
            }
            const QString handed = tree + "/" + row.handed;
            const auto lines = capture.containing("shell commands: ");
            ASSERT_EQ(lines.size(), 1u);
            // The command is logged in all the rows, started or not, with the folder in quotes.
            // The arguments of the launch below carry the same folder without them, since no shell
            // splits them.
            EXPECT_THAT(lines.front().message, testing::EndsWith(QStringLiteral(" --suinstall=\"%1\" ").arg(handed).toStdString()));
            if (row.started) {
                EXPECT_EQ(launches.launcher->launches.size(), 1);
                // value(0) gives a default entry when the list is empty, so a row without a launch
                // fails here and does not read past the end.
                EXPECT_EQ(launches.launcher->launches.value(0).arguments, QStringList { "--suinstall=" + handed });
                EXPECT_TRUE(reports.failures.isEmpty());
            } else {
                EXPECT_TRUE(launches.launcher->launches.isEmpty());
                // Without a launch the failure is a ShellError with no description, and it is the
                // only one reported.
                EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::ShellError, QString() } }));
            }
            // Looked for in the folder handed over and in both folders it could be mistaken for: a
            // probe in the wrong place shows up here even if the start went as expected.
            for (const char* folder : { "x/folder", "y/folder", "y/x/folder" })
                EXPECT_FALSE(QFileInfo::exists(tree + "/" + folder + "/check.write")) << folder;
        }();
    }
}

// The installer program is looked for in the folder it is started from: the
// cleaned one, not the one "link/.." leads to.
TEST_F(ManagerTest, TheInstallerProgramIsLookedForWhereItIsStarted)
{
    // The program exists in one of two folders that the same path can mean. The error of the first
    // row is not read, as that row expects a start.
    const struct {
        const char* name;
        const char* programIn; // the update folder holding the program, below the row's tree
        bool started;
        Manager::Error error; // when not started
    } cases[] = {
        { "only in the cleaned folder", "x/update", true, Manager::CancelError },
        { "only where the link leads", "y/update", false, Manager::PatchFormatError },
    };
    int index = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            const QString tree = QString::fromStdString((dir / ("program" + std::to_string(index++))).string());
            // The installation folder is writable here, so the place of the program alone decides
            // the outcome.
            for (const char* folder : { "x/update", "y/update", "y/inner", "installation" })
                ASSERT_TRUE(QDir().mkpath(tree + "/" + folder));
            ASSERT_TRUE(QFile::link(tree + "/y/inner", tree + "/x/link"));
            writeInstaller(tree + "/" + row.programIn);
            RecordedLaunches launches;
            const auto manager = makeManager(QStringLiteral("https://example.org/a.xml"));
            manager->setShellBehavior(Manager::CallOnQuit);
            manager->setInstallDirectory(tree + "/installation");
            Reports reports(*manager);
            // Cleaned, this path is x/update; followed through the link it is y/update. A program
            // in x/update is therefore found and started, and one in y/update counts as missing.
            manager->installShellCommand(tree + "/x/link/../update");
            manager->applicationAboutToQuit();
            if (row.started) {
                EXPECT_EQ(launches.launcher->launches.size(), 1);
                EXPECT_EQ(launches.launcher->launches.value(0).program, tree + "/x/update/vexapixshrink/vexapixshrink");
                EXPECT_TRUE(reports.failures.isEmpty());
            } else {
                EXPECT_TRUE(launches.launcher->launches.isEmpty());
                // A missing program is a fault of the patch, PatchFormatError, and not the
                // ShellError of a folder that can't be written.
                EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { row.error, QString() } }));
            }
        }();
    }
}

TEST_F(ManagerTest, UnwritableInstallationMakesAnAddressedReleaseManual)
{
    const auto manager = makeManager(QStringLiteral("https://example.org/a.xml"));
    // A folder that does not exist stands for an installation that can't be written; it needs no
    // change of permissions.
    manager->setInstallDirectory(QString::fromStdString((dir / "missing").string()));
    // Adds a page address to the item. The release then has both an archive to install and a page
    // to open by hand.
    const QByteArray data = QByteArray::fromStdString(appcastFeed("1.7.0.1")).replace("</item>", "<link>https://example.org/p</link></item>");
    QString error;
    // The feed is parsed directly, without a server or a check. Both addresses are kept, and it is
    // `manual` that tells the user of the patch to open the page and leave the archive.
    ASSERT_TRUE(manager->parseAppcast(data, false, false, QString(), error));
    EXPECT_TRUE(manager->patch().manual);
    EXPECT_EQ(manager->patch().manualUrl, "https://example.org/p");
    EXPECT_EQ(manager->patch().autoUrl, "https://example.org/u.zip");
}

TEST_F(ManagerTest, ControllerSharesTheManager)
{
    // No check is made here, so the feed address need not be a valid one.
    const auto manager = QSharedPointer<Manager>::create("id", "name", "1", "feed", context, pool);
    SoftwareUpdate::ManagerController controller(manager, "https://www.example.org", "mailto:a@example.org");
    EXPECT_EQ(controller.manager(), manager);
    EXPECT_EQ(controller.siteUrl(), "https://www.example.org");
    // Handed back as given, with the "mailto:" in front, so whoever passes the address decides its
    // form.
    EXPECT_EQ(controller.supportEmail(), "mailto:a@example.org");
}

TEST(SoftwareUpdateMetaTypes, RegisteredUnderTheirNames)
{
    SoftwareUpdate::registerMetaTypes();
    // The lookup goes by the exact string, including the space before the asterisk, and gives
    // UnknownType for a name that is not registered.
    EXPECT_NE(QMetaType::type("SoftwareUpdate::Manager *"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("SoftwareUpdate::Patch"), QMetaType::UnknownType);
    // Serves as an address to pass through. The routine returns the pointer it was given, null
    // included, so a caller can wrap an argument in it.
    const int anchor = 0;
    EXPECT_EQ(SoftwareUpdate::registerMetaTypesPreRoutine(&anchor), &anchor);
    EXPECT_EQ(SoftwareUpdate::registerMetaTypesPreRoutine(nullptr), nullptr);
}

} // namespace

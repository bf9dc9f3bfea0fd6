// Analytics hits as a loopback collect server receives them: the query, its
// encoding, the user properties, the endpoints, failures and the lifetime of
// the service while a hit is under way.
#include "feedback/Analytics.h"
#include "feedback/CollectHosts.h"

#include "AnalyticsHarness.h"
#include "FakeProxy.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "SettingsFolder.h"
#include "TempDir.h"
#include "UnwritableSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <thread>

namespace {

using Feedback::Analytics;
using lumora::test::CollectServer;
using namespace std::chrono_literals;

// The same name and version that AnalyticsHarness::start passes by default. Tests that call
// Analytics::create themselves use these, so the queries they expect match those of the other
// tests.
const QString appName = QStringLiteral("Vexa Pixshrink");
const QString appVersion = QStringLiteral("1.5.0.0280/beta");

using lumora::test::eventually;
using lumora::test::processEventsFor;

// GoogleTest makes a new fixture for each test, so hit counts start at zero on a server of the
// test's own. The harness destructor takes the service down before it stops the pool, which also
// covers a test that ends early on a failed assertion.
class AnalyticsTest : public ::testing::Test, protected lumora::test::AnalyticsHarness {
protected:
    // The one hit that an event sent synchronously gives.
    CollectServer::Hit sendOne(const QString& category, const QString& action, const QString& label,
        boost::optional<int> value = boost::none, const QVariantMap& properties = {})
    {
        // Tests send several hits to one server, so the check is on the growth: with 2 hits
        // before, exactly 3 are expected after.
        const std::size_t before = server.hits().size();
        // The final false sends the event synchronously, which is why the hits can be read on the
        // next line without a wait.
        Analytics::addEvent(category, action, label, value, properties, false);
        const auto hits = server.hits();
        EXPECT_EQ(hits.size(), before + 1);
        // EXPECT_EQ does not leave the function, so a hit that never arrived still gets here. An
        // empty hit then fails the caller's checks, where back() on an empty list would be
        // undefined.
        return hits.empty() ? CollectServer::Hit() : hits.back();
    }
};

// The whole target is matched, not parts of it, so a field that is added, dropped or moved fails
// here. The space of the name becomes %20 while the slash of the version stays as it is, and the
// empty tid is still sent.
TEST_F(AnalyticsTest, AnEventGivesTheFieldsInProtocolOrder)
{
    start();
    // The value is 0 on purpose: zero is a value and gives ev=0, unlike boost::none, which leaves
    // ev out.
    const CollectServer::Hit hit = sendOne(QStringLiteral("Application"), QStringLiteral("Run"), QStringLiteral("First"), 0);
    const std::regex expected(
        R"(/collect\?v=1&tid=&cid=c1&t=event&an=Vexa%20Pixshrink&av=1\.5\.0\.0280/beta&ec=Application&ea=Run&el=First&ev=0&z=(\d+))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(hit.target, match, expected)) << hit.target;
    // z differs from hit to hit, so it is held to digits by the pattern and to the range 0 to
    // 65535 here.
    EXPECT_LE(std::stoi(match[1].str()), 65535);
    EXPECT_EQ(hit.method, "GET");
}

TEST_F(AnalyticsTest, TextFieldsArePercentEncodedAndOptionalFieldsOnlyWhenSet)
{
    start();
    struct Case {
        QString category;
        QString label;
        // Tells no value (boost::none) from a value of 0.
        boost::optional<int> value;
        const char* rawPart; // in the target as sent
        std::vector<std::string> names;
    };
    // The rows cover both optional fields. U+00EF is two bytes in UTF-8 and so becomes %C3%AF. A
    // null label drops el and boost::none drops ev, while 0 keeps it. In the last row &, =, # and
    // the line break must be encoded, or the label would end early and its rest would read as
    // further fields.
    const std::vector<Case> cases{
        {QStringLiteral("Ab c"), QStringLiteral("F\u00efrst"), 7, "&ec=Ab%20c&ea=Run&el=F%C3%AFrst&ev=7&z=",
            {"v", "tid", "cid", "t", "an", "av", "ec", "ea", "el", "ev", "z"}},
        {QStringLiteral("A"), QString(), boost::none, "&ec=A&ea=Run&z=", {"v", "tid", "cid", "t", "an", "av", "ec", "ea", "z"}},
        {QStringLiteral("A"), QString(), 0, "&ea=Run&ev=0&z=", {"v", "tid", "cid", "t", "an", "av", "ec", "ea", "ev", "z"}},
        {QStringLiteral("A"), QStringLiteral("x&y=z#w\r\n"), boost::none, "&el=x%26y%3Dz%23w%0D%0A&z=",
            {"v", "tid", "cid", "t", "an", "av", "ec", "ea", "el", "z"}},
    };
    // The rows share one service and one server; sendOne counts from the hits already there, so
    // the order of the rows does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rawPart);
        const CollectServer::Hit hit = sendOne(c.category, QStringLiteral("Run"), c.label, c.value);
        EXPECT_NE(hit.target.find(c.rawPart), std::string::npos) << hit.target;
        // The full list of names, in order, shows that an unset field is absent and not sent
        // empty, which a search for rawPart alone would not tell in each case.
        EXPECT_EQ(hit.names(), c.names) << hit.target;
        // Compares the decoded label with what went in. A row without a label expects an empty
        // text here, since el is absent.
        EXPECT_EQ(hit.value("el"), c.label.toStdString());
    }
}

// The harness sets a browser's user agent on the context, so a hit that took the context's headers
// would show it here.
TEST_F(AnalyticsTest, HitHeadersReplaceTheContextsUserAgent)
{
    start();
    const CollectServer::Hit hit = sendOne(QStringLiteral("A"), QStringLiteral("B"), QString());
    // Collects each user-agent header rather than the first, so that one added beside the
    // context's, instead of in its place, gives two entries and fails.
    std::vector<std::string> agents;
    // -1 stands for a header that was not seen.
    int userAgentAt = -1;
    int cacheControlAt = -1;
    for (std::size_t i = 0; i < hit.headers.size(); ++i) {
        // Header names are case-insensitive in HTTP, so they are compared in lower case.
        const QString name = QString::fromStdString(hit.headers[i].first).toLower();
        if (name == QLatin1String("user-agent")) {
            agents.push_back(hit.headers[i].second);
            userAgentAt = static_cast<int>(i);
        }
        if (name == QLatin1String("cache-control")) {
            EXPECT_EQ(hit.headers[i].second, "no-cache, no-store");
            cacheControlAt = static_cast<int>(i);
        }
    }
    EXPECT_EQ(agents, std::vector<std::string>{"lumora-analytics"});
    // Must hold before the positions are compared: a missing cache-control would leave -1 on the
    // right-hand side.
    ASSERT_GE(cacheControlAt, 0);
    EXPECT_LT(userAgentAt, cacheControlAt);
}

TEST_F(AnalyticsTest, UserPropertiesRideWithTheNextHitOnly)
{
    start();
    // Two schedules of one key before a hit: the later value wins, so the hit carries {"a":2}
    // once, percent-encoded as %7B%22a%22%3A2%7D.
    Analytics::scheduleUserProperties({{QStringLiteral("a"), 1}});
    Analytics::scheduleUserProperties({{QStringLiteral("a"), 2}});
    CollectServer::Hit hit = sendOne(QStringLiteral("A"), QStringLiteral("B"), QString());
    EXPECT_NE(hit.target.find("&cprop=%7B%22a%22%3A2%7D&z="), std::string::npos) << hit.target;

    // A property given with the event itself beats a scheduled one of the same key: 2 is pending,
    // 3 comes with the event, and 3 is sent.
    Analytics::scheduleUserProperties({{QStringLiteral("a"), 2}});
    hit = sendOne(QStringLiteral("A"), QStringLiteral("B"), QString(), boost::none, {{QStringLiteral("a"), 3}});
    EXPECT_EQ(hit.value("cprop"), R"({"a":3})");
    // Nothing was scheduled since the last hit, so cprop is absent altogether. The overridden
    // value 2 must not turn up here either.
    hit = sendOne(QStringLiteral("A"), QStringLiteral("B"), QString());
    EXPECT_FALSE(hit.has("cprop")) << hit.target;

    // QVariantMap keeps its keys sorted, so a comes before b in the JSON although b is given
    // first. The space inside the text value is encoded as %20.
    hit = sendOne(QStringLiteral("A"), QStringLiteral("B"), QString(), boost::none,
        {{QStringLiteral("b"), 1}, {QStringLiteral("a"), QStringLiteral("x y")}});
    EXPECT_NE(hit.target.find("&cprop=%7B%22a%22%3A%22x%20y%22%2C%22b%22%3A1%7D&z="), std::string::npos) << hit.target;
}

// The pending properties are given up once a hit has been tried, whether or not it arrived; a
// later hit does not bring them again.
TEST_F(AnalyticsTest, AHitToADownServerStillEmptiesThePendingProperties)
{
    // A server is opened just to learn a free port and is then closed, so that a connection to
    // that port is refused.
    auto down = std::make_unique<lumora::test::LoopbackServer>(lumora::test::LoopbackServer::silent());
    const QString refused = QStringLiteral("http://127.0.0.1:%1/collect").arg(down->port());
    down.reset();
    start({refused});
    Analytics::scheduleUserProperties({{QStringLiteral("a"), 1}});
    // Synchronous, so the attempt is over before the service is destroyed on the next line.
    Analytics::addEvent(QStringLiteral("A"), QStringLiteral("B"), QString(), boost::none, {}, false);
    Analytics::destroyInstance();

    // The second service sends to the running server of the harness. Its first hit would carry a=1
    // if the property had stayed pending past the refused one.
    start();
    const CollectServer::Hit hit = sendOne(QStringLiteral("A"), QStringLiteral("B"), QString());
    EXPECT_FALSE(hit.has("cprop")) << hit.target;
}

// The flags are bits: 1 adds the maker's endpoint on port 8018, 2 adds the measurement endpoint, 3
// gives both and 0 gives an empty list. The order matters, because events go to the endpoints in
// list order.
TEST(AnalyticsEndpoints, FlagsGiveTheMakersEndpointFirst)
{
    const QString maker = QStringLiteral("http://%1:8018/collect").arg(QLatin1String(Feedback::CollectHosts::analytics));
    const QString measurement = QStringLiteral("http://%1/collect").arg(QLatin1String(Feedback::CollectHosts::measurement));
    EXPECT_EQ(Analytics::endpointsForFlags(0), QStringList());
    EXPECT_EQ(Analytics::endpointsForFlags(1), QStringList{maker});
    EXPECT_EQ(Analytics::endpointsForFlags(2), QStringList{measurement});
    EXPECT_EQ(Analytics::endpointsForFlags(3), (QStringList{maker, measurement}));
}

TEST(AnalyticsEndpoints, TheFlagConstructorKeepsFlagsAndList)
{
    // An integer as the last argument picks the overload that takes flags, where the harness
    // passes a list. The pool may be null here because the test sends nothing.
    Analytics::create(nullptr, QString(), QStringLiteral("c"), appName, appVersion, 3);
    EXPECT_EQ(Analytics::instance()->endpointFlags(), 3);
    EXPECT_EQ(Analytics::instance()->endpoints(), Analytics::endpointsForFlags(3));
    Analytics::destroyInstance();
}

TEST_F(AnalyticsTest, OneEventReachesEveryEndpointInListOrder)
{
    CollectServer second;
    start({QString::fromStdString(server.endpoint()), QString::fromStdString(second.endpoint())});
    // Sent synchronously, so both servers hold their hit when the call returns and the order can
    // be compared without a wait.
    Analytics::addEvent(QStringLiteral("A"), QStringLiteral("B"), QString(), boost::none, {}, false);
    ASSERT_EQ(server.hits().size(), 1u);
    ASSERT_EQ(second.hits().size(), 1u);
    // The order numbers of two different servers are compared, which shows that the first endpoint
    // in the list was served before the second.
    EXPECT_LT(server.hits()[0].order, second.hits()[0].order);
    EXPECT_EQ(server.hits()[0].fields, second.hits()[0].fields);

    // Without the last argument the event is sent asynchronously, hence the waits. They ask for 2
    // hits because each server already holds the synchronous one.
    Analytics::addEvent(QStringLiteral("A"), QStringLiteral("Async"));
    EXPECT_TRUE(server.waitForHits(2));
    EXPECT_TRUE(second.waitForHits(2));
}

TEST_F(AnalyticsTest, ARefusedPortGivesOneRedactedErrorLine)
{
    // Takes a port and frees it again, so the connection is refused and no HTTP answer exists.
    auto down = std::make_unique<lumora::test::LoopbackServer>(lumora::test::LoopbackServer::silent());
    const QString refused = QStringLiteral("http://127.0.0.1:%1/collect").arg(down->port());
    down.reset();
    start({refused});
    lumora::test::LogCapture log;
    Analytics::addEvent(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("L"), boost::none, {}, false);
    // Gives a second error line time to appear; without this pause the count of one below could
    // pass too early.
    processEventsFor(100ms);

    const auto lines = log.containing("request error: ");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines.front().message;
    // rfind with position 0 tests whether the line starts with the text. The port is left out, as
    // it differs from run to run.
    EXPECT_EQ(line.rfind("request error: Request to 'http://127.0.0.1:", 0), 0u) << line;
    EXPECT_NE(line.find("' failed with error: "), std::string::npos) << line;
    EXPECT_NE(line.find("cid=<redacted>"), std::string::npos) << line;
    // c1 is the client id that start passes. It must not stand anywhere in the line, not just
    // after cid=.
    EXPECT_EQ(line.find("c1"), std::string::npos) << line;
    // The 10 characters are the line break and "Content: ". Nothing follows them, because a
    // refused connection has no reply body.
    EXPECT_EQ(line.substr(line.size() - 10), "\nContent: ");
    EXPECT_EQ(lines.front().severity, lumora::severity_level::error);
    EXPECT_EQ(lines.front().channel.value_or(""), "Feedback");
    EXPECT_EQ(lines.front().className.value_or(""), "Analytics");
}

// A hit the collect server takes is no failure: it writes no error line.
TEST_F(AnalyticsTest, AnAcceptedHitWritesNoErrorLine)
{
    start();
    lumora::test::LogCapture log;
    sendOne(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("L"));
    // Sent synchronously: its answer was posted before the call returned.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log.count("request error: "), 0u);
}

TEST_F(AnalyticsTest, AnHttpErrorIsReportedAsAFailure)
{
    // Takes the hit and answers it with status 500, so the request itself succeeds and the failure
    // lies in the status alone.
    CollectServer failing(500);
    start({QString::fromStdString(failing.endpoint())});
    lumora::test::LogCapture log;
    Analytics::addEvent(QStringLiteral("A"), QStringLiteral("B"));
    // The event is asynchronous, so the test waits in steps: for the hit at the server, then for
    // the log line, then a little longer to catch a second line.
    ASSERT_TRUE(failing.waitForHits(1));
    ASSERT_TRUE(eventually([&] { return log.count("request error: ") > 0; }));
    processEventsFor(100ms);
    const auto lines = log.containing("request error: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().message.find("cid=<redacted>"), std::string::npos) << lines.front().message;
    EXPECT_NE(lines.front().message.find("500"), std::string::npos) << lines.front().message;
    EXPECT_EQ(lines.front().message.find("c1"), std::string::npos) << lines.front().message;
}

// A proxy's refusal of the tunnel is logged as the proxy's answer, never as
// an http error of the collect server.
TEST_F(AnalyticsTest, AProxysRefusalOfTheTunnelIsNamedAsTheProxys)
{
    lumora::test::LoopbackServer proxy(lumora::test::LoopbackServer::Mode::concurrent,
        lumora::test::proxyRefusingTunnel("407 Proxy Authentication Required"));
    // Must come before start: useProxy replaces the pool, and the service is given its pool when
    // it is created.
    useProxy(lumora::test::proxySettings(lumora::test::ProxyKind::httpProxy, proxy));
    // An https address makes the client ask the proxy for a tunnel first. The proxy refuses, so
    // whether anything listens on port 9 does not matter.
    start({QStringLiteral("https://127.0.0.1:9/collect")});
    lumora::test::LogCapture log;
    Analytics::addEvent(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("L"), boost::none, {}, false);
    ASSERT_TRUE(eventually([&] { return log.count("request error: ") > 0; }));
    const auto lines = log.containing("request error: ");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines.front().message;
    // The line names the proxy with its own address and the status 407, so the reader does not
    // look for the fault at the collect server.
    EXPECT_NE(line.find(". proxy 127.0.0.1:" + proxy.portText() + " refused the tunnel: lumora.http:407 ("),
        std::string::npos) << line;
    EXPECT_EQ(line.find("http error"), std::string::npos) << line;
}

TEST_F(AnalyticsTest, TheTraceLineRedactsTheClientIdOnly)
{
    start();
    lumora::test::LogCapture log;
    Analytics::addEvent(QStringLiteral("Application"), QStringLiteral("Run"), QString(), boost::none, {}, false);
    std::vector<lumora::test::CapturedRecord> traces;
    // Picks the records that hold the start of the query. Exactly one is expected for one event
    // sent to one endpoint.
    for (const auto& record : log.containing("?v=1&tid=&cid="))
        traces.push_back(record);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces.front().severity, lumora::severity_level::trace);
    EXPECT_EQ(traces.front().message.rfind("?v=1&tid=&cid=<redacted>&t=event&an=Vexa%20Pixshrink&av=1.5.0.0280/beta&ec=Application&ea=Run&z=", 0), 0u)
        << traces.front().message;
    // Goes through all captured records, not just the trace line, so the id in any other message
    // of this event fails as well.
    for (const auto& record : log.records())
        EXPECT_EQ(record.message.find("cid=c1"), std::string::npos) << record.message;
}

// The client id is read from the settings: whatever it holds is sent as the
// one value of "cid", and the trace line still redacts exactly that value.
TEST_F(AnalyticsTest, AStoredClientIdIsPercentEncodedAndStaysOneValue)
{
    struct Case {
        QString id;
        const char* sent; // the target as sent, after "/collect?v=1&tid=&"
    };
    // Each id holds characters that mean something in a query. Sent raw, a&b#c would give cid=a, a
    // field b and a fragment; the second id would bring a t field of its own. In the third the
    // percent sign is encoded too, as %25, or decoding would not give the id back.
    const std::vector<Case> cases{
        {QStringLiteral("a&b#c"), "cid=a%26b%23c&t=event&an=Vexa%20Pixshrink&"},
        {QStringLiteral("x=y&t=pageview"), "cid=x%3Dy%26t%3Dpageview&t=event&an=Vexa%20Pixshrink&"},
        {QStringLiteral("50% {id}"), "cid=50%25%20%7Bid%7D&t=event&an=Vexa%20Pixshrink&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // A failed assertion ends this row alone.
        [&] {
            // The client id is fixed when the service is created, so each row needs a new service.
            // The pool and the server are shared by all rows.
            Analytics::destroyInstance();
            Analytics::create(pool, QString(), c.id, appName, appVersion, QStringList{QString::fromStdString(server.endpoint())});
            lumora::test::LogCapture log;
            const CollectServer::Hit hit = sendOne(QStringLiteral("Application"), QStringLiteral("Run"), QString());
            EXPECT_EQ(hit.target.rfind(std::string("/collect?v=1&tid=&") + c.sent, 0), 0u) << hit.target;
            // An id that had split into several fields would show up as extra names in this list.
            EXPECT_EQ(hit.names(), (std::vector<std::string>{"v", "tid", "cid", "t", "an", "av", "ec", "ea", "z"}))
                << hit.target;
            EXPECT_EQ(hit.value("cid"), c.id.toStdString());
            // The redaction must end exactly where the id ends. For x=y&t=pageview the text after
            // <redacted> has to go on with &t=event, with no rest of the id between.
            const auto traces = log.containing("?v=1&tid=&cid=");
            ASSERT_EQ(traces.size(), 1u);
            EXPECT_EQ(traces.front().message.rfind(
                          "?v=1&tid=&cid=<redacted>&t=event&an=Vexa%20Pixshrink&av=1.5.0.0280/beta&ec=Application&ea=Run&z=", 0),
                0u)
                << traces.front().message;
        }();
    }
}

// Labels and properties come from outside (an advertisement's id): the
// event's debug line writes them as text on one line.
TEST_F(AnalyticsTest, TheEventLineWritesLabelAndPropertiesOnOneLine)
{
    start();
    lumora::test::LogCapture log;
    // The label holds a line break followed by text in the shape of a log record, and an escape
    // character. The property holds U+0085, a line break to some readers, and U+202E, which turns
    // the direction of text.
    sendOne(QStringLiteral("Advertisement"), QStringLiteral("Show"),
        QStringLiteral("ad\n2026-01-01 00:00:00.000000 +0000 (0x00000001) [error] forged\x1b[2J"), boost::none,
        {{QStringLiteral("id"), QStringLiteral("x\u0085y\u202Ez")}});
    const auto lines = log.containing("event category=Advertisement");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().severity, lumora::severity_level::debug);
    EXPECT_EQ(lines.front().message,
        "event category=Advertisement action=Show label=ad\\n2026-01-01 00:00:00.000000 +0000 (0x00000001) [error] "
        "forged\\x1b[2J value= properties={\"id\":\"x\\u0085y\\u202ez\"}");
}

// Hits go over plain HTTP: whoever answers an error writes the body, which
// was logged whole and as sent.
TEST_F(AnalyticsTest, TheBodyOfAnErrorReplyIsLoggedCutAndOnOneLine)
{
    // Starts with control characters, so their escaping shows in the part that is kept, and is
    // then filled far past the length that is logged.
    const std::string body = "oops\n2026-01-01 00:00:00.000000 +0000 (0x00000001) [error] forged\x1b[2J\r\n"
        + std::string(100 * 1024, 'x');
    lumora::test::LoopbackServer failing(lumora::test::LoopbackServer::Mode::concurrent,
        lumora::test::LoopbackServer::replyWith("HTTP/1.1 500 Internal Server Error\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body));
    start({QStringLiteral("http://127.0.0.1:%1/collect").arg(failing.port())});
    lumora::test::LogCapture log;
    Analytics::addEvent(QStringLiteral("A"), QStringLiteral("B"), QString(), boost::none, {}, false);
    ASSERT_TRUE(eventually([&] { return log.count("request error: ") > 0; }));
    const auto lines = log.containing("request error: ");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines.front().message;
    const std::string content = "\nContent: oops\\n2026-01-01 00:00:00.000000 +0000 (0x00000001) [error] "
                                "forged\\x1b[2J\\r\\nxxx";
    // On failure just the first 2000 characters are printed, so that a body logged whole does not
    // flood the test output.
    EXPECT_NE(line.find(content), std::string::npos) << line.substr(0, 2000);
    // The first 1000 bytes of the body are kept and the rest is counted. The body has 71 bytes
    // before the 102400 x's, 102471 in all, so the line ends in "...(101471 more bytes)", which is
    // 22 characters.
    EXPECT_EQ(line.substr(line.size() - 22), "...(" + std::to_string(body.size() - 1000) + " more bytes)");
    // Leaves room for the text before the body and for the escapes, which take more characters
    // than the bytes they stand for.
    EXPECT_LT(line.size(), 2000u);
    // The line's own break before "Content:" is its only one.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
}

TEST_F(AnalyticsTest, AReplyAfterTheServiceIsGoneIsDropped)
{
    // The gate holds back the server's answers until releaseAll, which lets the test destroy the
    // service while a hit is certainly under way.
    auto gate = std::make_shared<lumora::test::AnswerGate>();
    lumora::test::LoopbackServer held(lumora::test::LoopbackServer::Mode::concurrent, gate->script({}));
    start({QStringLiteral("http://127.0.0.1:%1/collect").arg(held.port())});
    lumora::test::LogCapture log;
    Analytics::addEvent(QStringLiteral("A"), QStringLiteral("B"));
    // The request must have reached the server first; otherwise the service could be gone before
    // the hit was sent, and nothing would be tested.
    ASSERT_TRUE(gate->waitForInProgress(1));
    Analytics::destroyInstance();
    gate->releaseAll();
    // Waits until the held answer has been dealt with by the server, so the reply is on its way
    // before the pool is stopped.
    ASSERT_TRUE(eventually([&] { return gate->inProgress() == 0; }));
    pool->stop(); // every completion has run when it returns
    // Runs whatever the completion posted to the main thread; a reply still handled for the
    // destroyed service would log now.
    processEventsFor(100ms);
    EXPECT_EQ(log.count("request error"), 0u);

    // With no service an event is dropped without a crash, so the server still has just the one
    // request from before.
    Analytics::addEvent(QStringLiteral("A"), QStringLiteral("NoService"), QString(), boost::none, {}, false);
    EXPECT_EQ(held.requests().size(), 1u);
}

// Helper for the client-id test: run in a second process, writes the id it reads.
TEST(AnalyticsClientId, DISABLED_WriteForAnotherProcess)
{
    // The same names as in the parent test, since QSettings derives its file from them. With
    // others this process would read a different file and make an id of its own.
    QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("AnalyticsTest"));
    QFile out(qEnvironmentVariable("LUMORA_CLIENT_ID_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(Analytics::clientId().toUtf8());
}

TEST(AnalyticsClientId, MadeOnceStoredAndReadByTheNextProcess)
{
    lumora::test::TempDir config;
    // Points the settings at a temporary folder, away from those of the user running the tests. It
    // is set in this process's environment, so the child started below inherits it.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.str()));
    QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("AnalyticsTest"));

    const QString id = Analytics::clientId();
    // A UUID in lower-case hex, without the braces that QUuid::toString adds by default.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    // The id is already in the settings when clientId returns; a second process could not read the
    // same one otherwise.
    EXPECT_EQ(QSettings().value(QStringLiteral("Analytics/clientId")).toString(), id);
    EXPECT_EQ(Analytics::clientId(), id);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString outFile = QString::fromStdString(config.str()) + QStringLiteral("/id.txt");
    env.insert(QStringLiteral("LUMORA_CLIENT_ID_OUT"), outFile);
    second.setProcessEnvironment(env);
    // Starts this same test program again, filtered to the helper. The helper's name begins with
    // DISABLED_, so a normal run skips it and the extra flag is needed.
    second.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=AnalyticsClientId.DISABLED_WriteForAnotherProcess")});
    ASSERT_TRUE(second.waitForFinished(30000));
    // The exit code is not 0 if an assertion in the helper failed; its output is printed as the
    // reason.
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    QFile in(outFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(in.readAll()), id);
}

// Helper for the unwritable-settings test: run in a second process, reads the
// id while its settings cannot be written, and writes it and how often the
// missing id was logged.
TEST(AnalyticsClientId, DISABLED_WriteWhileUnwritableForAnotherProcess)
{
    QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("AnalyticsTest"));
    const QString how = qEnvironmentVariable("LUMORA_UNWRITABLE");
    QString id;
    std::size_t warnings = 0;
    {
        // Stays empty for "Writable", the control case, which then runs the same steps with
        // nothing in the way.
        std::optional<lumora::test::UnwritableSettings> unwritable;
        if (how == QLatin1String("ReadOnlyFile"))
            unwritable.emplace(lumora::test::UnwritableSettings::How::ReadOnlyFile);
        else if (how == QLatin1String("ReadOnlyFolder"))
            unwritable.emplace(lumora::test::UnwritableSettings::How::ReadOnlyFolder);
        else if (how == QLatin1String("FullDisk"))
            unwritable.emplace(lumora::test::UnwritableSettings::How::FullDisk);
        // Fails when the settings could not be made unwritable, so that such a run does not pass
        // for the case it names.
        ASSERT_TRUE(!unwritable || unwritable->active());
        lumora::test::LogCapture log;
        id = Analytics::clientId();
        // Read inside the block, while the log is still being captured. The block also ends the
        // unwritable state's object before the output file is written.
        warnings = log.count("no client id: a new id cannot be written to the settings");
    }
    QFile out(qEnvironmentVariable("LUMORA_CLIENT_ID_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Two lines, the count and the id. With an empty id the output is "1" and a line break, which
    // the parent still splits into two parts.
    out.write(QByteArray::number(static_cast<qulonglong>(warnings)) + '\n' + id.toUtf8());
}

struct UnwritableClientIdCase {
    // Serves three ends: the value of LUMORA_UNWRITABLE for the helper, the choice of expectations
    // in the test, and the name of the test case.
    const char* how; // "Writable" for the control
    // Whether a settings file, without a client id in it, exists before the helper runs.
    bool withFile;
};

// A new id that cannot be written would be drawn again at the next start, a
// new client each time: it is no id, and nothing is sent under it.
class AnalyticsUnwritableClientId : public ::testing::TestWithParam<UnwritableClientIdCase> {
protected:
    // A member, so it lasts for the whole test body, including the run of the second process.
    lumora::test::SettingsFolder config;
};

TEST_P(AnalyticsUnwritableClientId, ANewIdIsUsedOnlyOnceStored)
{
    QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("AnalyticsTest"));
    // Asked for after the names are set, because the path depends on them.
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    if (GetParam().withFile) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An unrelated entry: the file exists, but it has no client id, so a new one must still be
        // made.
        file.write("[Other]\nkey=value\n");
    }
    const QByteArray before = lumora::test::SettingsFolder::settingsFileState(path);
    const bool writable = qstrcmp(GetParam().how, "Writable") == 0;

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Two levels up from the settings file, and so outside the folder that the ReadOnlyFolder case
    // closes to writing.
    const QString outFile = QFileInfo(QFileInfo(path).path()).path() + QStringLiteral("/id.txt");
    env.insert(QStringLiteral("LUMORA_CLIENT_ID_OUT"), outFile);
    env.insert(QStringLiteral("LUMORA_UNWRITABLE"), QString::fromLatin1(GetParam().how));
    second.setProcessEnvironment(env);
    second.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=AnalyticsClientId.DISABLED_WriteWhileUnwritableForAnotherProcess")});
    ASSERT_TRUE(second.waitForFinished(30000));
    // An assertion that ends the test, since without a successful helper its output file may be
    // missing or half written.
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    QFile in(outFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> result = in.readAll().split('\n');
    ASSERT_EQ(result.size(), 2);
    const QString id = QString::fromUtf8(result.at(1));

    if (writable) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                        .match(id)
                        .hasMatch())
            << id.toStdString();
        EXPECT_EQ(QSettings().value(QStringLiteral("Analytics/clientId")).toString(), id);
        EXPECT_EQ(result.at(0), "0");
    } else {
        EXPECT_TRUE(id.isEmpty()) << id.toStdString();
        // Exactly one warning: the missing id is reported, and not more than once for one call.
        EXPECT_EQ(result.at(0), "1");
        // The failed attempt must leave the file as it was, or absent where there was none.
        EXPECT_EQ(lumora::test::SettingsFolder::settingsFileState(path).toStdString(), before.toStdString());
    }
}

// ReadOnlyFile needs a file to exist, while ReadOnlyFolder runs without one, so that storing the
// id would mean creating it. The generator uses the how text as the name, so each must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, AnalyticsUnwritableClientId,
    ::testing::Values(UnwritableClientIdCase{"Writable", false}, UnwritableClientIdCase{"ReadOnlyFile", true},
        UnwritableClientIdCase{"ReadOnlyFolder", false}, UnwritableClientIdCase{"FullDisk", true}),
    [](const auto& info) { return std::string(info.param.how); });

TEST(AnalyticsClientId, AStoredValueIsUsedUnchanged)
{
    lumora::test::TempDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.str()));
    QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("AnalyticsTest"));
    // Deliberately no UUID: the braces and capitals must come back untouched, which shows that a
    // stored text is neither checked for its form nor rewritten.
    QSettings().setValue(QStringLiteral("Analytics/clientId"), QStringLiteral("{Stored-Value}"));
    EXPECT_EQ(Analytics::clientId(), QStringLiteral("{Stored-Value}"));
}

// A stored value as the INI file holds it, and the id it gives: none where
// the value holds no single text.
struct StoredClientId {
    // Becomes part of the test's name, so it holds letters and digits only.
    const char* name;
    // The entry exactly as it stands in the INI file, below the [Analytics] heading.
    const char* line;
    // Without a value, clientId must return an empty text and log that there is no id.
    std::optional<const char*> id;
};

// QSettings writes a list of one text as the text itself, so such a list is
// the id; a list of several, or a value that is no text, is no id to send.
const StoredClientId storedClientIds[] = {
    {"ListOfTwo", "clientId=abc, def", std::nullopt},
    {"ListWithAnEmptyEntry", "clientId=abc,", std::nullopt},
    {"Rectangle", "clientId=@Rect(1 2 3 4)", std::nullopt},
    {"StreamedListOfTwo",
        "clientId=@Variant(\\0\\0\\0\\v\\0\\0\\0\\x2\\0\\0\\0\\x2\\0\\x61\\0\\0\\0\\x2\\0\\x62)", std::nullopt},
    {"StreamedListOfOne", "clientId=@Variant(\\0\\0\\0\\v\\0\\0\\0\\x1\\0\\0\\0\\x6\\0\\x61\\0\\x62\\0\\x63)", "abc"},
    {"ByteArray", "clientId=@ByteArray(xyz)", "xyz"},
};

class AnalyticsStoredClientId : public ::testing::TestWithParam<StoredClientId> {
protected:
    // Lasts through the test body, so the file can be read back at its end.
    lumora::test::SettingsFolder config;
};

TEST_P(AnalyticsStoredClientId, AValueThatIsNoTextIsNoIdAndStaysStored)
{
    QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("AnalyticsTest"));
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // Written by hand and not through QSettings, so that the exact bytes are known and can be
    // compared at the end.
    const QByteArray content = QByteArrayLiteral("[Analytics]\n") + GetParam().line + '\n';
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    lumora::test::LogCapture log;

    const QString id = Analytics::clientId();

    EXPECT_EQ(id.toStdString(), GetParam().id.value_or(""));
    if (!GetParam().id) {
        // The stored value may be the id: the log does not show it.
        const auto lines = log.containing("no client id");
        // One line says that the id is missing. The search for abc matters in the rows whose
        // stored value contains that text, such as "abc, def".
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front().message.find("abc"), std::string::npos) << lines.front().message;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A value that is no id must not be replaced by a new one, and reading a good one must not
    // rewrite it either: the file stays the same byte for byte.
    EXPECT_EQ(file.readAll().toStdString(), content.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Table, AnalyticsStoredClientId, ::testing::ValuesIn(storedClientIds),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

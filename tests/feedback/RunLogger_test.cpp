// The run logger's events at a loopback collect server, its stored values,
// the thank-you page (captured by a URL handler) and the screen report.
#include "feedback/RunLogger.h"

#include "agreement/Manager.h"
#include "base/Platform.h"
#include "feedback/UrlParams.h"

#include "AnalyticsHarness.h"
#include "BlankLinks.h"
#include "LogCapture.h"
#include "SettingsFolder.h"
#include "UnwritableSettings.h"
#include "UrlRecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Feedback::RunLogger;
using lumora::test::CollectServer;
using lumora::test::eventually;
using lumora::test::processEventsFor;
using namespace std::chrono_literals;

// The page address is built through addParams, so the values SetUp hands to UrlParams::create show
// up in it: "pixshrink" as source and "de" as redirect-locale. The install parameter is not added
// here, so an address ending in &install=update or &install=first got that part from the logger.
class ThanksLinks : public lumora::test::BlankLinks {
public:
    QString thanksPageUrl() const override
    {
        return Feedback::UrlParams::addParams(
            QStringLiteral("https://www.example.org/thanks-for-installing"), Feedback::UrlParams::LocaleOption);
    }
};

// The harness base supplies start() and server. A test calls start() before logRun when it expects
// hits, and leaves it out when only the stored values or the page matter. The settings carry the
// state between a test's preparation, logRun and the checks, so each test writes its keys first
// and reads them back afterwards.
class RunLoggerTest : public ::testing::Test, protected lumora::test::AnalyticsHarness {
protected:
    void SetUp() override
    {
        // The run count is also held in the process, behind the static runCount(). A count left by
        // an earlier test would otherwise still answer there and spoil the checks that it has no
        // value.
        RunLogger::forgetRunCountForTesting();
        // The organization and application names decide which file a default-constructed QSettings
        // opens, so they are set before the first QSettings is used.
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Run Logger Test"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0.0280"));
        Feedback::Links::setInstance(std::make_unique<ThanksLinks>());
        Feedback::UrlParams::create(QStringLiteral("pixshrink"), QStringLiteral("de"), QString());
        // The affiliate is read once a process, by whichever test comes first.
        QSettings().setValue(QStringLiteral("Analytics/affiliateId"), QStringLiteral("partner"));
    }
    // Both singletons outlive a test unless they are destroyed here. The manager goes too, so that
    // a later test which creates none does not meet this one's agreement.
    void TearDown() override
    {
        Agreement::Manager::destroyInstance();
        Feedback::UrlParams::destroyInstance();
    }

    // The hits of one run, Run first, then Platform. Sent asynchronously,
    // they may arrive in either order.
    std::vector<CollectServer::Hit> runHits()
    {
        // EXPECT is used because a function that returns a value cannot use ASSERT. Callers
        // therefore have to check the size themselves before they index the result.
        EXPECT_TRUE(server.waitForHits(2));
        // The extra wait gives a surplus third hit time to arrive, so that the callers' check for
        // exactly two can catch it.
        processEventsFor(50ms);
        auto hits = server.hits();
        // The comparison is true for a Run hit against any other kind and false for two of the
        // same kind. That moves Run to the front and leaves the rest in order of arrival.
        std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
            return a.value("ea") == "Run" && b.value("ea") != "Run";
        });
        return hits;
    }

    // This writes the acceptance straight into the settings and emits nothing. A test that has
    // already called logRun must emit acceptedChanged itself. The key belongs to the "eula" and 1
    // that the tests pass to Manager::create.
    void acceptedAgreement() { QSettings().setValue(QStringLiteral("Agreement/eula_v1"), true); }

    // As members, the settings folder and the recorder exist before SetUp runs and are destroyed
    // after TearDown, so the QSettings calls in both fall within their lifetime.
    lumora::test::SettingsFolder config;
    lumora::test::UrlRecorder recorder;
};

struct CountCase {
    const char* name;
    QVariant stored; // invalid: nothing stored
    // A piece of the raw request target, not a decoded value, so that the percent encoding and the
    // order of the parameters are checked as well.
    const char* rawRun;
    bool first;
};

class RunLoggerCounts : public RunLoggerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(RunLoggerCounts, RunAndPlatformEvents)
{
    const CountCase& c = GetParam();
    if (c.stored.isValid())
        QSettings().setValue(QStringLiteral("Notification/runCount"), c.stored);
    QSettings().setValue(QStringLiteral("Analytics/affiliateId"), QStringLiteral("partner"));
    start();
    // The first argument asks for the thank-you page, the second for analytics.
    RunLogger::logRun(false, true);
    const auto hits = runHits();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NE(hits[0].target.find(c.rawRun), std::string::npos) << hits[0].target;
    EXPECT_EQ(hits[0].value("ea"), "Run");
    // The affiliate rides with the first hit only.
    const QJsonObject runProperties = QJsonDocument::fromJson(QByteArray::fromStdString(hits[0].value("cprop"))).object();
    EXPECT_EQ(runProperties.value(QStringLiteral("affiliate")).toString(), QStringLiteral("partner"));
    // A first run alone carries the start day and year. The day is a day of the year, so 366 must
    // be allowed for leap years.
    if (c.first) {
        const int day = runProperties.value(QStringLiteral("start_day")).toInt();
        EXPECT_GE(day, 1);
        EXPECT_LE(day, 366);
        EXPECT_EQ(runProperties.value(QStringLiteral("start_year")).toInt(), QDateTime::currentDateTimeUtc().date().year());
        EXPECT_TRUE(RunLogger::startDayTime().isValid());
    } else {
        EXPECT_FALSE(runProperties.contains(QStringLiteral("start_day")));
        EXPECT_FALSE(RunLogger::startDayTime().isValid());
    }

    const std::string platform = Base::Platform::buildPlatform().toStdString();
    const std::string version = Base::Platform::version().toStdString();
    EXPECT_EQ(hits[1].value("ea"), "Platform");
    EXPECT_EQ(hits[1].value("el"), platform + "-" + version);
    // The Platform event has a label but no number, unlike Run, whose ev is the count before this
    // run.
    EXPECT_FALSE(hits[1].has("ev"));
    const QJsonObject platformProperties = QJsonDocument::fromJson(QByteArray::fromStdString(hits[1].value("cprop"))).object();
    EXPECT_EQ(platformProperties.value(QStringLiteral("platform")).toString().toStdString(), platform);
    EXPECT_EQ(platformProperties.value(QStringLiteral("platform_version")).toString().toStdString(), version);
    EXPECT_EQ(platformProperties.value(QStringLiteral("run_platform")).toString(), Base::Platform::runPlatform());
    EXPECT_FALSE(platformProperties.contains(QStringLiteral("affiliate")));

    // An absent count converts to 0 and a negative one is raised to 0, so both end as 1. For
    // example, stored -3 gives previous 0, and the file then holds 1.
    const int previous = std::max(0, c.stored.toInt());
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/runCount")).toInt(), previous + 1);
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/lastVersion")).toString(), QStringLiteral("1.5.0.0280"));
    // runCount() already includes the run just logged, while the event reported the count before
    // it: with 9 stored, the hit says ev=9 and runCount() gives 10.
    EXPECT_EQ(RunLogger::runCount(), previous + 1);
}

// The rows sit on both sides of each bucket limit. The stored count itself picks the bucket, so 9
// is still "Less than 10" and 10 is already "Less than 100". The first row also pins the category
// and the parameter order.
INSTANTIATE_TEST_SUITE_P(Table, RunLoggerCounts,
    ::testing::Values(CountCase{"Absent", QVariant(), "&ec=Application&ea=Run&el=First&ev=0&cprop=", true},
        CountCase{"Negative", -3, "&el=First&ev=0&", true},
        CountCase{"Nine", 9, "&el=Less%20than%2010&ev=9&", false},
        CountCase{"Ten", 10, "&el=Less%20than%20100&ev=10&", false},
        CountCase{"NinetyNine", 99, "&el=Less%20than%20100&ev=99&", false},
        CountCase{"Hundred", 100, "&el=More%20than%20100&ev=100&", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The count as the settings file holds it, hand-edited or from another
// writer: a whole number is counted, anything else is unknown and is never
// taken for a first run.
struct StoredCountCase {
    const char* name;
    // Written unchanged after "runCount=" in the file, so a row can hold text that setValue with
    // an int would never produce.
    QByteArray text;
    const char* rawRun; // nullptr: unknown, the run is not recorded
    // What the key must hold after logRun: the next count for a recorded run, the untouched text
    // for an unknown one.
    QByteArray storedAfter;
};

class RunLoggerStoredCount : public RunLoggerTest, public ::testing::WithParamInterface<StoredCountCase> {};

TEST_P(RunLoggerStoredCount, OnlyAWholeNumberIsCounted)
{
    const StoredCountCase& c = GetParam();
    const QString path = QSettings().fileName();
    // QFile does not create missing folders, so the open below would fail on a fresh settings
    // folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The agreement is accepted and the last version is older than 1.5.0.0280, so a recorded run
    // would open the page. In the unknown rows a page that stays away is therefore due to the
    // count alone.
    file.write("[Agreement]\neula_v1=true\n[Analytics]\naffiliateId=partner\n[Notification]\nlastVersion=1.4.0.0\n"
               "runCount="
        + c.text + "\n");
    // Closing flushes the text to disk before QSettings reads the file in logRun.
    file.close();
    Agreement::Manager::create(QStringLiteral("vexapixshrink"), QStringLiteral("eula"), 1);
    start();
    lumora::test::LogCapture capture;
    RunLogger::logRun(true, true);

    if (c.rawRun) {
        // The hits are awaited first, then the page, which comes about a second after the run.
        const auto hits = runHits();
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_NE(hits[0].target.find(c.rawRun), std::string::npos) << hits[0].target;
        ASSERT_TRUE(eventually([&] { return !recorder.opened.isEmpty(); }));
        EXPECT_TRUE(recorder.opened[0].toString().endsWith(QStringLiteral("&install=update")))
            << recorder.opened[0].toString().toStdString();
        EXPECT_EQ(QSettings().value(QStringLiteral("Notification/lastVersion")).toString(), QStringLiteral("1.5.0.0280"));
        // Both sides are compared after the run, so this also holds for the largest count, where
        // neither goes up.
        EXPECT_EQ(RunLogger::runCount(), QSettings().value(QStringLiteral("Notification/runCount")).toInt());
    } else {
        // The page would open after one second.
        processEventsFor(1300ms);
        EXPECT_TRUE(server.hits().empty());
        EXPECT_TRUE(recorder.opened.isEmpty()) << recorder.opened.value(0).toString().toStdString();
        EXPECT_EQ(capture.containing("run not recorded: the stored run count").size(), 1u);
        // An unrecorded run leaves the last version alone too, so the update is still seen as one
        // once the count can be read again.
        EXPECT_EQ(QSettings().value(QStringLiteral("Notification/lastVersion")).toString(), QStringLiteral("1.4.0.0"));
        EXPECT_FALSE(RunLogger::runCount().has_value());
    }
    EXPECT_FALSE(RunLogger::startDayTime().isValid()) << "not a first run";
    // Read as text, because a conversion to int would turn "abc" and an empty value alike into 0
    // and hide a changed entry.
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/runCount")).toString().toLatin1(), c.storedAfter);
}

// 2147483647 is the largest int; it is reported and stays as it is, since adding one would
// overflow. 99999999999 does not fit an int at all. QString::toInt gives 0 for such text as well
// as for "7.5" or "abc", which without a check would look like a first run.
INSTANTIATE_TEST_SUITE_P(Table, RunLoggerStoredCount,
    ::testing::Values(StoredCountCase{"Whole", "7", "&el=Less%20than%2010&ev=7&", "8"},
        StoredCountCase{"Largest", "2147483647", "&el=More%20than%20100&ev=2147483647&", "2147483647"},
        StoredCountCase{"Fraction", "7.5", nullptr, "7.5"},
        StoredCountCase{"Text", "abc", nullptr, "abc"},
        StoredCountCase{"Empty", "", nullptr, ""},
        StoredCountCase{"BeyondInt", "99999999999", nullptr, "99999999999"},
        StoredCountCase{"Boolean", "true", nullptr, "true"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run whose count cannot be written would come back as the same run at
// each start: no events, no page, and its count is unknown.
TEST_F(RunLoggerTest, ARunThatCannotBeWrittenIsNeitherReportedNorCounted)
{
    const QString path = QSettings().fileName();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The count 7 is valid and the page is due, so nothing but the failed write can keep this run
    // from being reported.
    file.write("[Agreement]\neula_v1=true\n[Analytics]\naffiliateId=partner\n[Notification]\nlastVersion=1.4.0.0\n"
               "runCount=7\n");
    file.close();
    const QByteArray before = lumora::test::SettingsFolder::settingsFileState(path);
    Agreement::Manager::create(QStringLiteral("vexapixshrink"), QStringLiteral("eula"), 1);
    start();
    lumora::test::LogCapture capture;
    {
        const lumora::test::UnwritableSettings unwritable(lumora::test::UnwritableSettings::How::ReadOnlyFile);
        // If the settings could still be written, the checks below would say nothing about a
        // failed write, so the test stops here.
        ASSERT_TRUE(unwritable.active());
        RunLogger::logRun(true, true);
    }
    // A page would be due one second after the run; this fires after it.
    bool pageWasDue = false;
    // Started after logRun with the same delay as the page, so a page timer set inside logRun
    // comes due before this one.
    QTimer::singleShot(1000, [&] { pageWasDue = true; });
    ASSERT_TRUE(eventually([&] { return pageWasDue; }));
    // The message is built only when the check fails, that is when there is at least one hit, so
    // front() has an element to return.
    EXPECT_TRUE(server.hits().empty()) << server.hits().front().target;
    EXPECT_TRUE(recorder.opened.isEmpty()) << recorder.opened.value(0).toString().toStdString();
    EXPECT_EQ(capture.count("run not recorded: the settings cannot be written"), 1u);
    EXPECT_FALSE(RunLogger::runCount().has_value());
    // The whole state of the file is compared, not just the count, so a partly written run would
    // be noticed as well.
    EXPECT_EQ(lumora::test::SettingsFolder::settingsFileState(path), before);
}

TEST_F(RunLoggerTest, WithoutAnalyticsTheRunIsStillCounted)
{
    QSettings().setValue(QStringLiteral("Notification/runCount"), 4);
    // start() was not called, so analytics is not running although the run asks for it; the count
    // must not depend on that.
    RunLogger::logRun(false, true);
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/runCount")).toInt(), 5);
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/lastVersion")).toString(), QStringLiteral("1.5.0.0280"));
    // The start day is kept for first runs, and a stored count of 4 makes this the fifth.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("Notification/startDayTime")));
}

// Without an affiliate the hits carry none, not an empty one.
TEST_F(RunLoggerTest, WithoutAnAffiliateTheHitsCarryNone)
{
    QSettings().remove(QStringLiteral("Analytics/affiliateId"));
    QSettings().setValue(QStringLiteral("Notification/runCount"), 4);
    start();
    RunLogger::logRun(false, true);
    const auto hits = runHits();
    ASSERT_EQ(hits.size(), 2u);
    // The whole target is searched for the name, so an affiliate property with an empty value
    // would fail the test too.
    for (const auto& hit : hits)
        EXPECT_EQ(hit.target.find("affiliate"), std::string::npos) << hit.target;
}

TEST_F(RunLoggerTest, NoAnalyticsAskedNoHits)
{
    start();
    RunLogger::logRun(false, false);
    // With no hit to wait for, a fixed time is given in which a wrong one could arrive.
    processEventsFor(200ms);
    EXPECT_TRUE(server.hits().empty());
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/runCount")).toInt(), 1);
}

// One row sets the version stored by the last run, the version running now and whether the caller
// asks for the page; opens is the result expected from the three together.
struct PageCase {
    const char* name;
    const char* lastVersion;
    int count;
    const char* currentVersion;
    bool openThanksPage;
    bool opens;
};

class RunLoggerThanksPage : public RunLoggerTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(RunLoggerThanksPage, OpensAfterANewerVersionOnly)
{
    const PageCase& c = GetParam();
    acceptedAgreement();
    Agreement::Manager::create(QStringLiteral("vexapixshrink"), QStringLiteral("eula"), 1);
    QSettings().setValue(QStringLiteral("Notification/lastVersion"), QString::fromLatin1(c.lastVersion));
    QSettings().setValue(QStringLiteral("Notification/runCount"), c.count);
    // Replaces the version from SetUp for this row; SetUp sets it back before the next test.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(c.currentVersion));
    RunLogger::logRun(c.openThanksPage, false);
    // The two waits lie on either side of the one-second delay: nothing may be open at 700 ms, and
    // by 1300 ms the page must be.
    processEventsFor(700ms);
    EXPECT_TRUE(recorder.opened.isEmpty()) << "not before one second";
    processEventsFor(600ms);
    if (c.opens) {
        ASSERT_EQ(recorder.opened.size(), 1);
        // The full address is compared, so the order of the parameters counts. The stored count of
        // 3 makes this an update and not a first run.
        EXPECT_EQ(recorder.opened[0].toString(),
            QStringLiteral("https://www.example.org/thanks-for-installing?source=pixshrink&redirect-locale=de&install=update"));
    } else {
        EXPECT_TRUE(recorder.opened.isEmpty()) << recorder.opened.value(0).toString().toStdString();
    }
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/runCount")).toInt(), c.count + 1);
    // The version is stored even when no page was asked for. In the AfterAnUpdateRun row the next
    // start would thus find its own version and, as in the SameVersion row, open nothing.
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/lastVersion")).toString(), QString::fromLatin1(c.currentVersion));
}

INSTANTIATE_TEST_SUITE_P(Table, RunLoggerThanksPage,
    ::testing::Values(PageCase{"Update", "1.4.9.0", 3, "1.5.0.0280", true, true},
        PageCase{"SameVersion", "1.5.0.0280", 3, "1.5.0.0280", true, false},
        PageCase{"OlderByNumber", "1.10.0.0", 3, "1.9.0.0", true, false},
        PageCase{"NewerByNumber", "1.9.0.0", 3, "1.10.0.0", true, true},
        PageCase{"AfterAnUpdateRun", "1.4.9.0", 3, "1.5.0.0280", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnknownVersionCase {
    const char* name;
    // A QVariant, so that a row can store a list as well as a string. QSettings also hands back a
    // list for an INI value with unquoted commas.
    QVariant lastVersion;
    // The value as the log line quotes it; a list is joined with a comma and a space.
    const char* logged;
};

class RunLoggerUnknownLastVersion : public RunLoggerTest, public ::testing::WithParamInterface<UnknownVersionCase> {};

// A stored last version that is no version number does not say whether this
// version is newer: no page, though the run is counted and recorded.
TEST_P(RunLoggerUnknownLastVersion, OpensNoPage)
{
    const UnknownVersionCase& c = GetParam();
    acceptedAgreement();
    Agreement::Manager::create(QStringLiteral("vexapixshrink"), QStringLiteral("eula"), 1);
    QSettings().setValue(QStringLiteral("Notification/lastVersion"), c.lastVersion);
    QSettings().setValue(QStringLiteral("Notification/runCount"), 3);
    lumora::test::LogCapture capture;
    RunLogger::logRun(true, false);
    processEventsFor(1300ms);
    EXPECT_TRUE(recorder.opened.isEmpty()) << recorder.opened.value(0).toString().toStdString();
    EXPECT_EQ(capture.count(std::string("no thank-you page: the stored last version \"") + c.logged
                  + "\" is not a version number"),
        1u);
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/runCount")).toInt(), 4);
    // The unusable version is replaced by the current one, so the next run has a proper number to
    // compare with.
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/lastVersion")).toString(), QStringLiteral("1.5.0.0280"));
}

INSTANTIATE_TEST_SUITE_P(Table, RunLoggerUnknownLastVersion,
    ::testing::Values(UnknownVersionCase{"ListOfTwo", QStringList{"1.4.9.0", "1.4"}, "1.4.9.0, 1.4"},
        UnknownVersionCase{"LetterFirst", QStringLiteral("v1.4"), "v1.4"},
        UnknownVersionCase{"Empty", QStringLiteral(""), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunLoggerTest, ThePageWaitsForTheAgreementOnAFirstRun)
{
    auto* manager = Agreement::Manager::create(QStringLiteral("vexapixshrink"), QStringLiteral("eula"), 1);
    // The last version equals the current one, so the version comparison gives no reason for a
    // page. It is the missing run count that makes this a first run and the page due.
    QSettings().setValue(QStringLiteral("Notification/lastVersion"), QStringLiteral("1.5.0.0280"));
    RunLogger::logRun(true, false);
    processEventsFor(1300ms);
    EXPECT_TRUE(recorder.opened.isEmpty());

    // The signal alone is not enough: the stored acceptance is looked at when it arrives, and a
    // signal that comes too early must not use up the wait for the real one.
    emit manager->acceptedChanged(); // not yet accepted: nothing
    processEventsFor(1300ms);
    EXPECT_TRUE(recorder.opened.isEmpty());

    // The acceptance is stored before the signal is emitted, because it has to be there when the
    // signal is handled.
    acceptedAgreement();
    emit manager->acceptedChanged();
    ASSERT_TRUE(eventually([&] { return !recorder.opened.isEmpty(); }, 3s));
    // Leaves time for a second page, for instance one from the earlier signal, before the count is
    // checked.
    processEventsFor(300ms);
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_TRUE(recorder.opened[0].toString().endsWith(QStringLiteral("&install=first")))
        << recorder.opened[0].toString().toStdString();
}

TEST_F(RunLoggerTest, ARefusedAgreementOpensNoPage)
{
    Agreement::Manager::create(QStringLiteral("vexapixshrink"), QStringLiteral("eula"), 1);
    // The older version would call for a page, so the missing acceptance is what holds it back. No
    // signal is emitted here, and the page must not open merely because time passes.
    QSettings().setValue(QStringLiteral("Notification/lastVersion"), QStringLiteral("1.0.0.0"));
    RunLogger::logRun(true, false);
    processEventsFor(1500ms);
    EXPECT_TRUE(recorder.opened.isEmpty());
}

// The argument is the count before the run. Zero and anything below it are a first run, each limit
// belongs to the bucket above it, and 100 itself already falls under "More than 100".
TEST(RunLoggerBuckets, Boundaries)
{
    EXPECT_EQ(RunLogger::runBucket(-1), QStringLiteral("First"));
    EXPECT_EQ(RunLogger::runBucket(0), QStringLiteral("First"));
    EXPECT_EQ(RunLogger::runBucket(1), QStringLiteral("Less than 10"));
    EXPECT_EQ(RunLogger::runBucket(9), QStringLiteral("Less than 10"));
    EXPECT_EQ(RunLogger::runBucket(10), QStringLiteral("Less than 100"));
    EXPECT_EQ(RunLogger::runBucket(99), QStringLiteral("Less than 100"));
    EXPECT_EQ(RunLogger::runBucket(100), QStringLiteral("More than 100"));
}

// The first window to get the focus reports the screen; the next one does not.
// Under Xvfb the test's environment names the resolution it expects.
TEST_F(RunLoggerTest, TheFirstFocusedWindowReportsTheScreenOnce)
{
    start();
    RunLogger::logRun(false, true);
    // Run and Platform are let in first, so that the four hits awaited below are these two plus
    // the two of the screen report.
    ASSERT_TRUE(server.waitForHits(2));

    QWindow first;
    first.resize(200, 100);
    first.show();
    first.requestActivate();
    ASSERT_TRUE(eventually([&] { return server.hits().size() >= 4; }, 10s)) << "no screen report";
    processEventsFor(200ms);

    QWindow second;
    second.resize(200, 100);
    second.show();
    second.requestActivate();
    // The second window must really have the focus before the wait below means anything; without
    // it, missing hits would prove nothing.
    ASSERT_TRUE(eventually([&] { return QGuiApplication::focusWindow() == &second; }, 5s));
    processEventsFor(300ms);

    const auto hits = server.hits();
    ASSERT_EQ(hits.size(), 4u);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt gives the geometry in device-independent pixels, so it is multiplied by the ratio to get
    // real ones: 1280x720 at a ratio of 2 is expected as 2560x1440.
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    const QString expected = qEnvironmentVariable("LUMORA_EXPECT_RESOLUTION",
        QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height()));
    std::size_t resolution = 0;
    std::size_t dpi = 0;
    for (const auto& hit : hits) {
        if (hit.value("ea") == "Resolution") {
            ++resolution;
            EXPECT_EQ(hit.value("el"), expected.toStdString());
        }
        if (hit.value("ea") == "LogicalDPI") {
            ++dpi;
            // The DPI is a floating-point value and is reported as a rounded whole number, so 96.0
            // is expected as "96".
            EXPECT_EQ(hit.value("el"), std::to_string(qRound(screen->logicalDotsPerInchX())));
        }
    }
    EXPECT_EQ(resolution, 1u);
    EXPECT_EQ(dpi, 1u);
}

} // namespace


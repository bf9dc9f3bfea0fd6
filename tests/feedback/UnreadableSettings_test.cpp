// With settings that cannot be read, every "done before?" answer is unknown:
// no run is counted or reported, no message is shown, no id is drawn, no
// crash report may be sent, and the settings file is left as it was.
#include "base/CrashDump.h"
#include "base/Platform.h"
#include "feedback/ABTesting.h"
#include "feedback/Analytics.h"
#include "feedback/MessageCenter.h"
#include "feedback/RunLogger.h"
#include "feedback/UrlParams.h"

#include "AnalyticsHarness.h"
#include "BlankLinks.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "SettingsFolder.h"
#include "UrlRecorder.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

using lumora::test::eventually;
using lumora::test::LoopbackServer;
using lumora::test::SettingsFolder;
using Unreadable = SettingsFolder::Unreadable;

// What each guard would take for "done" if it could read it; a broken file
// still shows it to QSettings.
const QByteArray doneBefore = "[AB%20Tesing]\nVersion=1\nid=7\n"
                              "[Analytics]\naffiliateId=planted-affiliate\nclientId=planted-client\n"
                              "[Crash]\nSendCrashAttachments=true\n"
                              "[MessageCenter]\na=true\n"
                              "[Notification]\nlastVersion=1.4.0.0\nrunCount=42\n";

// Gives the run logger a thanks page address that is not empty, so an empty recorder can't simply
// mean there was no address to open.
class ThanksLinks : public lumora::test::BlankLinks {
public:
    QString thanksPageUrl() const override { return QStringLiteral("https://www.example.org/thanks?source=test"); }
};

// Not the gtest fixture: the parameterised test builds one in its body, after the settings have
// been made unreadable, so everything the harness sets up already meets the broken file.
class GuardTest : public lumora::test::AnalyticsHarness {
public:
    lumora::test::LogCapture log;
    lumora::test::UrlRecorder recorder;
};

void runIsNeitherReportedNorCounted(GuardTest& test)
{
    Feedback::Links::setInstance(std::make_unique<ThanksLinks>());
    test.start();
    Feedback::RunLogger::logRun(true, true);
    // A page would be due one second after the run; this fires after it.
    bool pageWasDue = false;
    QTimer::singleShot(1000, [&] { pageWasDue = true; });
    ASSERT_TRUE(eventually([&] { return pageWasDue; }));
    // These absence checks mean something only after the wait above, since an event or page that
    // was merely late would pass unnoticed.
    EXPECT_EQ(test.log.count("category=Application action=Run"), 0u);
    EXPECT_EQ(test.log.count("category=Application action=Platform"), 0u);
    EXPECT_TRUE(test.recorder.opened.isEmpty()) << test.recorder.opened.value(0).toString().toStdString();
    // No value at all is expected, not 0: zero would claim a first run, while the count is really
    // unknown.
    EXPECT_FALSE(Feedback::RunLogger::runCount().has_value());
}

// The feed covers three cases: "a" has a planted shown flag, "b" has none, and "p" is permanent.
// None of them may be emitted.
void noMessageIsShown(GuardTest& test)
{
    // Declared before the message centre, so it is destroyed after it and its port is known when
    // the feed address is built.
    LoopbackServer server(LoopbackServer::Mode::concurrent,
        LoopbackServer::answerByTarget({{"/messages.xml",
            {200,
                "<messages><message><id>a</id><content>first</content></message>"
                "<message><id>b</id><content>second</content></message>"
                // Shown at every start, so no flag is needed to show it; it waits all the same.
                "<message><id>p</id><content>always</content><permanent>true</permanent></message></messages>",
                {}}}}));
    Feedback::MessageCenter centre(test.pool,
        {QStringLiteral("http://127.0.0.1:%1/messages.xml").arg(server.port()), QStringLiteral("1.5.0.0280"),
            Base::Platform::buildPlatform(), 5});
    QStringList emitted;
    QObject::connect(&centre, &Feedback::MessageCenter::messageReceived,
        [&](const Feedback::Message& message) { emitted.append(message.id); });
    centre.reload();
    // Waits until the feed has arrived; otherwise the empty list below could just mean that
    // nothing had been downloaded yet.
    ASSERT_TRUE(eventually([&] { return test.log.count("downloaded") > 0; }));
    EXPECT_TRUE(emitted.isEmpty()) << emitted.join(QLatin1Char(',')).toStdString();
    // One log line stands for the whole feed, not one for each of the three messages.
    EXPECT_EQ(test.log.count("messages not shown: the settings cannot be read"), 1u);
    // 21600000 ms is 6 * 60 * 60 * 1000, six hours. The timer is looked up by its object name, so
    // that name has to stay "reloadTimer".
    EXPECT_EQ(centre.findChild<QTimer*>(QStringLiteral("reloadTimer"))->interval(), 21600000);
}

// Adding the experiment still succeeds, but the planted id=7 must not pick a variant: the index is
// -1 and the name is empty. The instance is destroyed so that the next case creates its own.
void noExperimentVariant(GuardTest&)
{
    Feedback::ABTesting::create();
    ASSERT_TRUE(Feedback::ABTesting::addExperiment(QStringLiteral("e"), {{QStringLiteral("a"), 50}, {QStringLiteral("b"), 50}}));
    EXPECT_EQ(Feedback::ABTesting::variantIndex(QStringLiteral("e")), -1);
    EXPECT_EQ(Feedback::ABTesting::variantName(QStringLiteral("e")), QString());
    Feedback::ABTesting::destroyInstance();
}

// The id is asked for first and then handed to create, so an empty answer is what has to keep the
// event from being sent.
void noClientIdNoHits(GuardTest& test)
{
    const QString clientId = Feedback::Analytics::clientId();
    EXPECT_TRUE(clientId.isEmpty()) << clientId.toStdString();
    Feedback::Analytics::create(test.pool, QString(), clientId, QStringLiteral("Vexa Pixshrink"),
        QStringLiteral("1.5.0.0280"), QStringList{QString::fromStdString(test.server.endpoint())});
    Feedback::Analytics::addEvent(QStringLiteral("Test"), QStringLiteral("Marker"), QString(), boost::none, {}, false);
    // gtest evaluates the streamed text only when the check fails, so front() is called only on a
    // list that has an entry.
    EXPECT_TRUE(test.server.hits().empty()) << test.server.hits().front().target;
}

// Site links would carry the id, and with an open quote the lines after it.
void noAffiliateInLinks(GuardTest&)
{
    // Neither the planted "planted-affiliate" nor any fragment of the broken file may come back;
    // the link below then carries the source alone.
    EXPECT_EQ(Feedback::affiliateId(), QString());
    Feedback::UrlParams::create(QStringLiteral("test"), QStringLiteral("en"), Feedback::affiliateId());
    EXPECT_EQ(Feedback::UrlParams::addParams(QStringLiteral("https://www.example.org")),
        QStringLiteral("https://www.example.org?source=test"));
    Feedback::UrlParams::destroyInstance();
}

// The file holds SendCrashAttachments=true, yet consent that can't be read counts as not given.
void noCrashReportConsent(GuardTest&)
{
    EXPECT_EQ(Base::CrashDump::sendCrashAttachments(), Base::CrashDump::DoNotSend);
    Base::CrashDump::setSendCrashAttachments(Base::CrashDump::Send);
    // Setting Send must not take hold in memory either; the file comparison at the end of the test
    // covers a write to disk.
    EXPECT_EQ(Base::CrashDump::sendCrashAttachments(), Base::CrashDump::DoNotSend);
}

// The name becomes the second half of the test name, so it may hold only letters, digits and
// underscores and must be unique in the table.
struct Guard {
    const char* name;
    std::function<void(GuardTest&)> check;
};

const Guard guards[] = {
    {"RunLogger", runIsNeitherReportedNorCounted},
    {"MessageCenter", noMessageIsShown},
    {"ABTesting", noExperimentVariant},
    {"AnalyticsClientId", noClientIdNoHits},
    {"CrashReportConsent", noCrashReportConsent},
    {"AffiliateId", noAffiliateInLinks},
};

struct UnreadableKind {
    const char* name;
    Unreadable how;
};

// Five kinds combined with six guards give 30 tests; a new row in either table is crossed with the
// whole of the other.
const UnreadableKind kinds[] = {{"Folder", Unreadable::Folder}, {"BrokenFormat", Unreadable::BrokenFormat},
    {"OpenQuote", Unreadable::OpenQuote}, {"LinkLoop", Unreadable::LinkLoop},
    {"FileForFolder", Unreadable::FileForFolder}};

class UnreadableSettings : public ::testing::TestWithParam<std::tuple<UnreadableKind, Guard>> {
protected:
    void SetUp() override
    {
        Feedback::RunLogger::forgetRunCountForTesting();
        // A default-constructed QSettings finds its file through these names, so they are set
        // before the test body prepares that file.
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Unreadable Settings Test"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0.0280"));
    }

    // Constructed anew for each test before SetUp and destroyed after the body, so no broken file
    // carries over to the next case.
    SettingsFolder config;
};

TEST_P(UnreadableSettings, TheAnswerIsUnknownAndTheFileStaysAsItWas)
{
    const auto& [kind, guard] = GetParam();
    const QString path = SettingsFolder::makeUnreadable(kind.how, doneBefore);
    const QByteArray before = SettingsFolder::settingsFileState(path);
    {
        // The inner block destroys the harness before the file is compared, so a write made during
        // its teardown is caught as well.
        GuardTest test;
        guard.check(test);
    }
    EXPECT_EQ(SettingsFolder::settingsFileState(path).toStdString(), before.toStdString());
}

// Joins both names, as in "BrokenFormat_ABTesting", so a failure tells which guard gave way to
// which kind of file.
INSTANTIATE_TEST_SUITE_P(Table, UnreadableSettings, ::testing::Combine(::testing::ValuesIn(kinds), ::testing::ValuesIn(guards)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

} // namespace


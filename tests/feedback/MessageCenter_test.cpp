// The message centre against a loopback server: which messages each download
// emits, the shown flags, the next wait, failures and the centre's lifetime.
#include "feedback/MessageCenter.h"

#include "feedback/RunLogger.h"

#include "agreement/Manager.h"

#include "base/Platform.h"

#include "AnalyticsHarness.h"
#include "DtdDocuments.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "SettingsFolder.h"
#include "TempDir.h"
#include "TestCa.h"
#include "UnwritableSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Feedback::MessageCenter;
using lumora::test::eventually;
using lumora::test::LoopbackServer;
using lumora::test::processEventsFor;
using namespace std::chrono_literals;

// Neither message is permanent, so the document order decides: a is shown by the first download
// and b by the next.
const char* const twoMessages = "<messages>"
                                "<message><id>a</id><title>A</title><content>first</content></message>"
                                "<message><id>b</id><title>B</title><content>second</content></message>"
                                "</messages>";

// Runs a centre against a loopback server or a file, collects the ids it emits and captures its
// log. The log tells when a reply has been handled, and the centre's timer tells which wait it
// chose. The download pool comes from the harness.
class MessageCenterTest : public ::testing::Test, protected lumora::test::AnalyticsHarness {
protected:
    void SetUp() override
    {
        // On Unix, QSettings() finds its file through XDG_CONFIG_HOME and the two names below, so
        // the shown flags land in the temporary folder and not in the user's own settings.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.str()));
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Message Centre Test"));
    }

    std::unique_ptr<MessageCenter> makeCentre(const QString& url)
    {
        // The last parameter is the run count; 5 stands for a program that has been started
        // several times.
        auto centre = std::make_unique<MessageCenter>(
            pool, MessageCenter::Params{url, QStringLiteral("1.5.0.0280"), Base::Platform::buildPlatform(), 5});
        // The connection has no receiver object and lasts as long as the centre. The lambda writes
        // to the fixture, so the centre must not outlive the test.
        QObject::connect(centre.get(), &MessageCenter::messageReceived,
            [this](const Feedback::Message& message) { emitted.append(message.id); });
        return centre;
    }

    // Reloads and waits until the reply was handled.
    void reloadAndWait(MessageCenter& centre)
    {
        // Counted before the reload, because a failure may be logged before reload() returns, and
        // a later count would then wait for a reply that had already come.
        const std::size_t before = replies();
        centre.reload();
        ASSERT_TRUE(eventually([&] { return replies() > before; }));
    }

    // A handled reload logs one of these two texts. "downloaded" does not occur within "failed to
    // download", so no reply is counted twice.
    std::size_t replies() const { return log.count("downloaded") + log.count("failed to download"); }

    // Finds the timer by its object name among the centre's children. The tests use the result
    // without a null check, so the name here and the one in the centre must stay the same.
    static const QTimer* timer(const MessageCenter& centre)
    {
        return centre.findChild<QTimer*>(QStringLiteral("reloadTimer"));
    }

    static QString urlOf(const LoopbackServer& server)
    {
        return QStringLiteral("http://127.0.0.1:%1/messages.xml").arg(server.port());
    }

    lumora::test::TempDir config;
    lumora::test::LogCapture log;
    QStringList emitted;
};

std::string repeated(const std::string& text, int times)
{
    std::string result;
    // times must not be negative: the cast would turn it into a huge size.
    result.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Gives the same reply to every request for the path that urlOf uses, so repeated reloads see an
// unchanged document.
LoopbackServer::Script answer(int status, std::string body)
{
    return LoopbackServer::answerByTarget({{"/messages.xml", {status, std::move(body), {}}}});
}

TEST_F(MessageCenterTest, OneNewMessageADownloadThenTheLongWait)
{
    LoopbackServer server(LoopbackServer::Mode::concurrent, answer(200, twoMessages));
    auto centre = makeCentre(urlOf(server));

    reloadAndWait(*centre);
    // Both messages are new, but a download shows one new message at most. Since b still waits,
    // the next download comes after 900000 ms, which is 15 minutes.
    EXPECT_EQ(emitted, QStringList{"a"});
    EXPECT_TRUE(timer(*centre)->isActive());
    EXPECT_EQ(timer(*centre)->interval(), 900000);

    reloadAndWait(*centre);
    // a is now flagged as shown, so b takes its turn. Nothing new is left, and the wait becomes
    // 21600000 ms, which is 6 hours.
    EXPECT_EQ(emitted, (QStringList{"a", "b"}));
    EXPECT_EQ(timer(*centre)->interval(), 21600000);

    reloadAndWait(*centre);
    EXPECT_EQ(emitted.size(), 2);
    EXPECT_EQ(log.count("Filtered message \"A\" (shown=1 && !message.permanent=1)"), 2u) << "second and third";
    // b was shown by the second download, so the third is the first to filter it.
    EXPECT_EQ(log.count("Filtered message \"B\" (shown=1 && !message.permanent=1)"), 1u);
    EXPECT_EQ(timer(*centre)->interval(), 21600000);
    EXPECT_TRUE(QSettings().value(QStringLiteral("MessageCenter/a")).toBool());
    EXPECT_TRUE(QSettings().value(QStringLiteral("MessageCenter/b")).toBool());
}

// The title is the feed's text: a line break in it wrote a line of its own
// into the log, and a "%2" in it was taken for the line's place marker.
TEST_F(MessageCenterTest, AFilteredMessageIsLoggedWithItsTitleOnOneLine)
{
    // The title holds a plain line break and one written as &#13;. XML readers turn a raw carriage
    // return into a line feed, so the character reference is needed to get a real one into the
    // title.
    LoopbackServer server(LoopbackServer::Mode::concurrent,
        answer(200, "<messages><message><id>a</id><title>Sale\n[error] forged&#13; 50%2 off</title>"
                    "<content>first</content></message></messages>"));
    auto centre = makeCentre(urlOf(server));
    reloadAndWait(*centre);
    // The first download shows the message; the second finds its flag and writes the filter line
    // that is checked below.
    reloadAndWait(*centre);
    EXPECT_EQ(emitted, QStringList{"a"});
    const auto lines = log.containing("Filtered message ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().message,
        "Filtered message \"Sale\\n[error] forged\\r 50%2 off\" (shown=1 && !message.permanent=1)");
}

TEST_F(MessageCenterTest, APermanentMessageComesOnEveryDownloadBeforeTheNewOne)
{
    LoopbackServer server(LoopbackServer::Mode::concurrent,
        answer(200, "<m><message><id>p</id><permanent>true</permanent><content>always</content></message>"
                    "<message><id>a</id><content>once</content></message></m>"));
    auto centre = makeCentre(urlOf(server));
    // The first download: P is new too, so it is the one new message.
    reloadAndWait(*centre);
    EXPECT_EQ(emitted, QStringList{"p"});
    // p used up the one new message of this download, so a still waits and the short wait is
    // chosen.
    EXPECT_EQ(timer(*centre)->interval(), 900000);
    reloadAndWait(*centre);
    EXPECT_EQ(emitted, (QStringList{"p", "p", "a"}));
    EXPECT_EQ(timer(*centre)->interval(), 21600000) << "the new message was the last";
    reloadAndWait(*centre);
    // Both ids are flagged by now, so just the permanent one is left to show.
    EXPECT_EQ(emitted, (QStringList{"p", "p", "a", "p"}));
}

// A message shown once whose showing cannot be stored would come back at
// each start: it is not shown. A permanent message still comes each time.
TEST_F(MessageCenterTest, AMessageWhoseShowingCannotBeStoredIsNotShown)
{
    const QString path = QSettings().fileName();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[MessageCenter]\nolder=true\n");
    file.close();
    // Taken before the centre runs, so that the comparison at the end shows whether any flag was
    // written in spite of the failure.
    const QByteArray before = lumora::test::SettingsFolder::settingsFileState(path);
    LoopbackServer server(LoopbackServer::Mode::concurrent,
        answer(200, "<m><message><id>p</id><permanent>true</permanent><content>always</content></message>"
                    "<message><id>a</id><content>once</content></message></m>"));
    auto centre = makeCentre(urlOf(server));
    const lumora::test::UnwritableSettings unwritable(lumora::test::UnwritableSettings::How::ReadOnlyFile);
    // If the settings could still be written, the flag would be stored, a would be shown, and the
    // checks below would test nothing of this case.
    ASSERT_TRUE(unwritable.active());
    reloadAndWait(*centre);
    reloadAndWait(*centre);
    EXPECT_EQ(emitted, (QStringList{"p", "p"}));
    // Two downloads give one line: the refusal is not logged again for each reply.
    EXPECT_EQ(log.count("message not shown: the settings cannot be written"), 1u);
    reloadAndWait(*centre);
    EXPECT_EQ(emitted, (QStringList{"p", "p", "p"}));
    EXPECT_EQ(lumora::test::SettingsFolder::settingsFileState(path), before);
}

// One row of the table: what the settings hold for the message "once" before the download, whether
// the feed calls it permanent, and whether it is expected to be shown. The name becomes part of
// the test's name, so it must be unique and made of letters and digits.
struct StoredFlagCase {
    const char* name;
    const char* stored; // the settings line of the message's flag; null for none
    bool permanent;
    bool shown;
};

class MessageCenterStoredFlag : public MessageCenterTest, public ::testing::WithParamInterface<StoredFlagCase> {};

// A shown flag stored as neither true nor false does not say whether the
// message was shown: a one-time message is not shown again and its value
// stays as it is; a permanent one comes as always. With no flag stored the
// message is new.
TEST_P(MessageCenterStoredFlag, AnUnknownFlagShowsNoOneTimeMessageAgain)
{
    const StoredFlagCase& c = GetParam();
    const QString path = QSettings().fileName();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The flag line falls under the [MessageCenter] group, so "once=maybe" is the key
    // MessageCenter/once. The other entry keeps the group in the file when the case stores no
    // flag.
    file.write(QByteArray("[MessageCenter]\nother=true\n") + (c.stored ? QByteArray(c.stored) + "\n" : QByteArray()));
    file.close();
    const QByteArray before = lumora::test::SettingsFolder::settingsFileState(path);
    const std::string permanent = c.permanent ? "<permanent>true</permanent>" : "";
    LoopbackServer server(LoopbackServer::Mode::concurrent,
        answer(200, "<m><message><id>once</id>" + permanent + "<content>hello</content></message></m>"));
    auto centre = makeCentre(urlOf(server));
    reloadAndWait(*centre);
    if (c.shown) {
        EXPECT_EQ(emitted, QStringList{"once"});
        // Showing the message replaces whatever was stored: "maybe" of the permanent case and
        // "false" both become "true".
        EXPECT_EQ(QSettings().value(QStringLiteral("MessageCenter/once")).toString(), QStringLiteral("true"));
    } else {
        EXPECT_TRUE(emitted.isEmpty());
        EXPECT_EQ(lumora::test::SettingsFolder::settingsFileState(path), before) << "the stored flag was written";
        EXPECT_EQ(timer(*centre)->interval(), 21600000) << "no message waits";
    }
}

// QSettings reads an unquoted comma as a list separator, so "once=true, false" arrives as a list
// of two texts and counts as neither true nor false, like "maybe" and 2.
INSTANTIATE_TEST_SUITE_P(Table, MessageCenterStoredFlag,
    ::testing::Values(StoredFlagCase{"text", "once=maybe", false, false},
        StoredFlagCase{"number", "once=2", false, false}, StoredFlagCase{"list", "once=true, false", false, false},
        StoredFlagCase{"textPermanent", "once=maybe", true, true}, StoredFlagCase{"none", nullptr, false, true},
        StoredFlagCase{"false", "once=false", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageCenterTest, FailedDownloadsWaitLongAndChangeNoFlag)
{
    auto down = std::make_unique<LoopbackServer>(LoopbackServer::silent());
    // The address has to be read while the server lives. Once it is destroyed nothing listens on
    // that port, and the connection is refused.
    const QString refused = urlOf(*down);
    down.reset();
    // The body is a valid document, so a centre that ignored the status 500 would show message a.
    LoopbackServer failing(LoopbackServer::Mode::concurrent, answer(500, twoMessages));
    for (const QString& url : {refused, urlOf(failing)}) {
        auto centre = makeCentre(url);
        reloadAndWait(*centre);
        // The log is shared by both rounds, so the count goes from 1 after the refused connection
        // to 2 after the error status.
        EXPECT_EQ(log.count("failed to download"), url == refused ? 1u : 2u);
        EXPECT_EQ(timer(*centre)->interval(), 21600000);
    }
    EXPECT_TRUE(emitted.isEmpty());
    const auto errors = log.containing("failed to download");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().severity, lumora::severity_level::error);
    QSettings settings;
    settings.beginGroup(QStringLiteral("MessageCenter"));
    // No key at all in the group: a failed download marks nothing as shown.
    EXPECT_TRUE(settings.allKeys().isEmpty());
}

// Messages asked from https never come from plain http: the refused redirect
// is the failure line, nothing is shown, the plain address is never asked.
// Redirects that stay on https are followed.
TEST_F(MessageCenterTest, MessagesFromHttpsFollowOnlyHttpsRedirects)
{
    lumora::test::TestCa authority;
    LoopbackServer plain(LoopbackServer::Mode::concurrent, answer(200, twoMessages));
    const std::string plainUrl = urlOf(plain).toStdString();
    LoopbackServer secure(LoopbackServer::Mode::concurrent,
        LoopbackServer::answerByTarget({
            {"/messages.xml", {200, twoMessages, {}}},
            {"/across", {302, "", {{"Location", "/messages.xml"}}}},
            {"/down", {302, "", {{"Location", plainUrl}}}},
            {"/across-then-down", {308, "", {{"Location", "/down"}}}},
        }),
        authority.serverContext({"IP:127.0.0.1"}));
    // The followed case goes last: the message it shows is then stored as shown.
    const struct {
        const char* name;
        const char* target;
        QStringList emitted;
    } cases[] = {
        {"httpsToHttp", "/down", {}},
        {"httpsToHttpsToHttp", "/across-then-down", {}},
        {"httpsToHttps", "/across", {"a"}},
    };
    // Both refused cases end in this same line. /across-then-down first goes to /down on https,
    // and it is the second step, to the plain address, that is refused.
    const std::string refused = "failed to download: redirect from https to " + plainUrl + " refused";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture serves all the cases, so ids and log lines of the previous one have to go
        // before the next is judged.
        emitted.clear();
        log.clear();
        auto centre = makeCentre(QString::fromStdString("https://127.0.0.1:" + secure.portText() + c.target));
        reloadAndWait(*centre);
        EXPECT_EQ(emitted, c.emitted);
        EXPECT_EQ(log.count(refused), c.emitted.isEmpty() ? 1u : 0u);
    }
    EXPECT_TRUE(plain.requests().empty()) << "the plain http address was asked";
}

TEST_F(MessageCenterTest, StartArmsTheFirstDownloadWithoutARequest)
{
    LoopbackServer server(LoopbackServer::Mode::concurrent, answer(200, twoMessages));
    auto centre = makeCentre(urlOf(server));
    EXPECT_FALSE(timer(*centre)->isActive()) << "built idle";
    centre->start();
    EXPECT_TRUE(timer(*centre)->isActive());
    // The first download is due after 30 seconds.
    EXPECT_EQ(timer(*centre)->interval(), 30000);
    // A single shot, because the handling of each reply chooses the next wait, 15 minutes or 6
    // hours.
    EXPECT_TRUE(timer(*centre)->isSingleShot());
    // Far shorter than the 30 seconds, so a request seen here could only have been sent by start()
    // itself.
    processEventsFor(100ms);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(MessageCenterTest, TwoDirectReloadsAreBothHandledAndTheLaterReplyDecides)
{
    auto gate = std::make_shared<lumora::test::AnswerGate>();
    LoopbackServer server(LoopbackServer::Mode::concurrent, gate->script({{"/messages.xml", {200, twoMessages, {}}}}));
    auto centre = makeCentre(urlOf(server));
    centre->reload();
    centre->reload();
    // Both requests are held open before either is answered, so the second reload really starts
    // while the first is under way. The two answers are the same, so it does not matter which one
    // is released first.
    ASSERT_TRUE(gate->waitForInProgress(2));
    gate->release(1);
    ASSERT_TRUE(eventually([&] { return replies() == 1; }));
    // After the first reply a is shown and b waits, hence the short wait. The second reply shows b
    // and sets the long one.
    EXPECT_EQ(timer(*centre)->interval(), 900000);
    gate->release(1);
    ASSERT_TRUE(eventually([&] { return replies() == 2; }));
    EXPECT_EQ(emitted, (QStringList{"a", "b"}));
    EXPECT_EQ(timer(*centre)->interval(), 21600000);
}

TEST_F(MessageCenterTest, AReplyAfterTheCentreIsGoneIsDropped)
{
    auto gate = std::make_shared<lumora::test::AnswerGate>();
    LoopbackServer server(LoopbackServer::Mode::concurrent, gate->script({{"/messages.xml", {200, twoMessages, {}}}}));
    auto centre = makeCentre(urlOf(server));
    centre->reload();
    ASSERT_TRUE(gate->waitForInProgress(1));
    // The centre has to go while its request is still held; releasing the answer first could let
    // the reply be handled normally.
    centre.reset();
    gate->releaseAll();
    ASSERT_TRUE(eventually([&] { return gate->inProgress() == 0; }));
    pool->stop();
    // Delivers whatever was queued for this thread before the pool stopped, so a reply that still
    // reached the destroyed centre's code would show up in the checks below.
    processEventsFor(200ms);
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_EQ(replies(), 0u);
}

TEST_F(MessageCenterTest, AnIdNamesNoOtherGroup)
{
    // A slash separates groups in QSettings, so this id, used as it stands, would put its flag
    // into groups of its own instead of beside the others.
    LoopbackServer server(LoopbackServer::Mode::concurrent,
        answer(200, "<m><message><id>../x/y</id><content>c</content></message>"
                    "<message><id>spring-2025</id><content>c</content></message></m>"));
    auto centre = makeCentre(urlOf(server));
    reloadAndWait(*centre);
    reloadAndWait(*centre);
    EXPECT_EQ(emitted, (QStringList{"../x/y", "spring-2025"}));
    QSettings settings;
    EXPECT_TRUE(settings.value(QStringLiteral("MessageCenter/spring-2025")).toBool());
    settings.beginGroup(QStringLiteral("MessageCenter"));
    EXPECT_TRUE(settings.childGroups().isEmpty()) << settings.childGroups().join(' ').toStdString();
    // One key for each of the two ids, both directly in the group.
    EXPECT_EQ(settings.childKeys().size(), 2);
    EXPECT_EQ(MessageCenter::shownKey(QStringLiteral("a%/\\b")), QStringLiteral("MessageCenter/a%25%2F%5Cb"));
}

TEST_F(MessageCenterTest, ADocumentAboveTheLimitIsNotParsed)
{
    std::string body = twoMessages;
    // Spaces after the root element are valid XML, so the size is the one thing wrong with this
    // document: 1048577 bytes, one more than the limit.
    body.append(static_cast<std::size_t>(MessageCenter::maxDocumentSize) + 1 - body.size(), ' ');
    LoopbackServer server(LoopbackServer::Mode::concurrent, answer(200, body));
    auto centre = makeCentre(urlOf(server));
    reloadAndWait(*centre);
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_EQ(log.count("messages document too large: 1048577 bytes"), 1u);
    // The size is checked before any parsing starts. Like a failed download, the refusal leads to
    // the long wait.
    EXPECT_EQ(log.count("extracting messages"), 0u);
    EXPECT_EQ(timer(*centre)->interval(), 21600000);
}

TEST_F(MessageCenterTest, ADocumentOfExactlyTheLimitIsParsed)
{
    std::string body = twoMessages;
    // The same document one byte shorter, 1048576 bytes: the limit itself is still allowed.
    body.append(static_cast<std::size_t>(MessageCenter::maxDocumentSize) - body.size(), ' ');
    LoopbackServer server(LoopbackServer::Mode::concurrent, answer(200, body));
    auto centre = makeCentre(urlOf(server));
    reloadAndWait(*centre);
    EXPECT_EQ(emitted, QStringList{"a"});
    EXPECT_EQ(log.count("messages document too large"), 0u);
}

TEST_F(MessageCenterTest, ADeeplyNestedDocumentIsNotXmlAndTheCentreLives)
{
    // Closed and far deeper than the scan's bound: the DOM reader would
    // overflow the stack.
    const int levels = 100000;
    // A valid message stands before the nested part, so a reader that kept what it had read up to
    // the bound would show a. The whole document has to be refused.
    const std::string body = "<messages><message><id>a</id><content>x</content></message>" + repeated("<x>", levels)
        + repeated("</x>", levels) + "</messages>";
    // 100000 opening tags of 3 bytes and as many closing ones of 4 make about 700000 bytes. The
    // size limit therefore cannot be what refuses the document.
    ASSERT_LE(body.size(), static_cast<std::size_t>(MessageCenter::maxDocumentSize));
    LoopbackServer server(LoopbackServer::Mode::concurrent, answer(200, body));
    auto centre = makeCentre(urlOf(server));
    reloadAndWait(*centre);
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_EQ(log.count("extracted 0 messages"), 1u);
    EXPECT_EQ(timer(*centre)->interval(), 21600000);
}

TEST_F(MessageCenterTest, ADocumentWithAnInternalSubsetIsNotXmlAndTheCentreLives)
{
    using namespace lumora::test;
    const std::string message = "<message><id>a</id><content>x</content></message>";
    std::vector<std::pair<std::string, std::string>> bodies;
    for (const HostileDtd& dtd : hostileDtds("messages"))
        bodies.emplace_back(dtd.name, withInternalSubset("messages", dtd.declarations, "<messages>" + message + "</messages>"));
    // A small and valid subset is refused as well: having an internal subset is enough, whatever
    // it declares.
    bodies.emplace_back("SmallValid", withInternalSubset("messages", smallDeclarations("message"),
        "<messages><message><id>a</id><content>&brand;</content></message></messages>"));
    std::size_t refused = 0;
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.first);
        LoopbackServer server(LoopbackServer::Mode::concurrent, answer(200, body.second));
        auto centre = makeCentre(urlOf(server));
        reloadAndWait(*centre);
        EXPECT_TRUE(emitted.isEmpty());
        // The log is kept over all the rounds, so the expected count grows by one with each
        // document.
        EXPECT_EQ(log.count("extracted 0 messages"), ++refused);
        EXPECT_EQ(timer(*centre)->interval(), 21600000);
    }
}

TEST_F(MessageCenterTest, AFilePathIsReadAsAFile)
{
    lumora::test::TempDir folder;
    // The space in the name checks that the text is taken as a path and needs no escaping as a URL
    // would.
    const QString path = QString::fromStdString(folder.str()) + QStringLiteral("/my messages.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<m><message><id>local</id><content>from a file</content></message></m>");
    file.close();
    auto centre = makeCentre(path);
    reloadAndWait(*centre);
    // On failure the captured log is printed, as it holds the reason why the file gave no message.
    EXPECT_EQ(emitted, QStringList{"local"}) << [&] {
        std::string lines;
        for (const auto& record : log.records())
            lines += record.message + "\n";
        return lines;
    }();
}

TEST_F(MessageCenterTest, WithoutAPoolAReloadIsAFailedDownload)
{
    MessageCenter centre(nullptr, MessageCenter::Params{QStringLiteral("http://127.0.0.1:9/m.xml"), QString(), QString(), 0});
    centre.reload();
    // Checked without processing any events: with no pool the failure is logged before reload()
    // returns. The long wait is armed as after any other failure.
    EXPECT_EQ(log.count("failed to download"), 1u);
    EXPECT_EQ(timer(centre)->interval(), 21600000);
}

struct AgreementCheckCase {
    const char* name;
    bool acceptedBefore; // else there is no text to accept
};

// With an agreement manager alive, the agreement check ends the wait whichever
// way it passes: an acceptance stored before, or no text to accept (which
// stores none). The settings are a folder of the test's own.
class MessageCenterAgreement : public MessageCenterTest, public ::testing::WithParamInterface<AgreementCheckCase> {
protected:
    // A manager left alive would make the centres of later tests hold their messages back.
    void TearDown() override { Agreement::Manager::destroyInstance(); }

    lumora::test::SettingsFolder settingsFolder;
    lumora::test::TempDir agreementFolder;
};

// Until the agreement check has passed, the window is behind its dialog and a
// refusal quits: a downloaded document waits, no message is emitted or
// flagged and no download is armed. Once the check passes, the latest
// document is shown as a download would be.
TEST_P(MessageCenterAgreement, MessagesWaitUntilTheCheckPasses)
{
    const AgreementCheckCase& c = GetParam();
    // The search is limited to a folder that starts empty, so unless the case writes eula.txt
    // there, no text is found.
    Agreement::Manager::setSearchFolders({QString::fromStdString(agreementFolder.str())});
    if (c.acceptedBefore) {
        QFile text(QString::fromStdString(agreementFolder.str()) + QStringLiteral("/eula.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("terms");
        text.close();
        // The key is made of the name "eula" and the version 1 that are passed to create() below.
        // It is stored first, so the manager finds the acceptance in place.
        QSettings().setValue(QStringLiteral("Agreement/eula_v1"), true);
    }
    auto* agreement = Agreement::Manager::create(QStringLiteral("vexapixshrink"), QStringLiteral("eula"), 1);
    LoopbackServer server(LoopbackServer::Mode::concurrent, answer(200, twoMessages));
    auto centre = makeCentre(urlOf(server));

    reloadAndWait(*centre);
    // The second reply replaces the document held from the first. Both are still logged as
    // downloaded, which is what lets reloadAndWait return.
    reloadAndWait(*centre);
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("MessageCenter/a")));
    // No timer runs while a document is held; the agreement check is what moves things on.
    EXPECT_FALSE(timer(*centre)->isActive());
    EXPECT_EQ(log.count("messages wait for the agreement"), 1u);

    ASSERT_TRUE(agreement->requestAcceptance());
    // Passing the check and having accepted are two things: without a text the request succeeds,
    // yet nothing counts as accepted.
    EXPECT_EQ(agreement->isAccepted(), c.acceptedBefore);
    // The message is emitted before requestAcceptance() returns. Had both held replies been shown,
    // b would have followed a here.
    EXPECT_EQ(emitted, QStringList{"a"}) << "one document of the two replies";
    EXPECT_TRUE(QSettings().value(QStringLiteral("MessageCenter/a")).toBool());
    EXPECT_EQ(timer(*centre)->interval(), 900000);

    // Later downloads are shown as they come.
    reloadAndWait(*centre);
    EXPECT_EQ(emitted, (QStringList{"a", "b"}));
    ASSERT_TRUE(agreement->requestAcceptance());
    // Another passed check finds no document held, so it shows nothing again.
    EXPECT_EQ(emitted.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Table, MessageCenterAgreement,
    ::testing::Values(AgreementCheckCase{"AcceptedBefore", true}, AgreementCheckCase{"NoText", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The centre is given the run logger's count, as the program does. A count
// stored as no whole number is unknown: a message for some runs only cannot
// tell whether this run is one of them, so it is neither shown nor flagged,
// where it was shown as on a first run.
class MessageCenterUnknownRuns : public MessageCenterTest, public ::testing::WithParamInterface<const char*> {
protected:
    lumora::test::SettingsFolder settingsFolder;
};

TEST_P(MessageCenterUnknownRuns, AMessageForSomeRunsIsNeitherShownNorFlagged)
{
    QSettings().setValue(QStringLiteral("Notification/runCount"), QString::fromLatin1(GetParam()));
    // Drops a count remembered from earlier, so that runCount() below reads the text just stored.
    Feedback::RunLogger::forgetRunCountForTesting();
    LoopbackServer server(LoopbackServer::Mode::concurrent,
        answer(200, "<m><message><id>first-runs</id><content>welcome</content><launch maximum=\"2\"/></message>"
                    "<message><id>everyone</id><content>news</content></message></m>"));
    // Built here and not by makeCentre, whose fixed count of 5 is above the maximum of 2 and would
    // filter the first message for an ordinary reason.
    MessageCenter centre(pool,
        {urlOf(server), QStringLiteral("1.5.0.0280"), Base::Platform::buildPlatform(), Feedback::RunLogger::runCount()});
    QObject::connect(&centre, &MessageCenter::messageReceived,
        [this](const Feedback::Message& message) { emitted.append(message.id); });
    reloadAndWait(centre);
    // The skipped message does not use up the one new message of the download, so the one after it
    // is shown at once.
    EXPECT_EQ(emitted, QStringList{"everyone"});
    EXPECT_FALSE(QSettings().contains(QStringLiteral("MessageCenter/first-runs")));
    EXPECT_EQ(log.count("message \"first-runs\" skipped: it is for some runs only and the run count is unknown"), 1u);
}

// The names come from the index, because a value such as "7.5" holds a dot, which a test name may
// not contain.
INSTANTIATE_TEST_SUITE_P(Table, MessageCenterUnknownRuns, ::testing::Values("7.5", "many"),
    [](const auto& info) { return info.index == 0 ? std::string("Fraction") : std::string("Text"); });

} // namespace

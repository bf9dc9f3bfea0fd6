/*
 * Checks how CrashDump starts the crash handler, keeps the user's consent to sending, and takes
 * new crash settings from a server. The usual path is that a test stores QSettings values or sets
 * an environment variable, installs a recording client, calls start(), and compares what reached
 * the client, the log and the report database. The order matters: the client and the stored values
 * have to be in place before start() reads them. Consent shows in two places, the attachments
 * handed to the client and the upload switch in the database folder, so many tests look at both.
 * Later groups run the real client against a fake handler program and fetch settings from loopback
 * HTTP and HTTPS servers. Cases that make system calls fail or delete the singleton run in a child
 * process and report through its exit code.
 */
#include "base/CrashDump.h"

#include "FakeCrashHandler.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "RefusedCalls.h"
#include "SettingsFolder.h"
#include "SignalCounter.h"
#include "TempDir.h"
#include "TestCa.h"
#include "UnwritableSettings.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "platform/crash/HandlerClient.h"
#include "platform/crash/ReportDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTest>

#include <boost/asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

using namespace lumora::test;
using namespace std::chrono_literals;
using Base::CrashDump;

namespace {

// Handed to the start() calls here as the fallback address; a stored Crash/ServerUrl is expected
// to take its place.
const QString defaultUrl = QStringLiteral("https://crash.example.org/api/1/minidump/");

// What start() handed to the handler client.
struct StartCall {
    std::string handlerExe, database, metrics, url, proxy;
    std::map<std::string, std::string> annotations;
    std::vector<std::string> arguments;
    // This default and the next are the opposite of what start() is expected to pass. The blank
    // StartCall that startRecorded() returns when no call was made therefore fails those checks
    // instead of passing them by luck.
    bool restartable = false;
    bool asynchronousStart = true;
    std::vector<std::string> attachments;
};

// CrashDump takes the client by unique_ptr, so a test cannot keep hold of the client itself. It
// keeps a share of the call list instead and reads that after start() has returned.
class RecordingClient : public Platform::Crash::HandlerClient {
public:
    RecordingClient(std::shared_ptr<std::vector<StartCall>> calls, bool result, bool throws)
        : calls_(std::move(calls))
        , result_(result)
        , throws_(throws)
    {
    }

    bool start(const std::string& handlerExe, const std::string& database, const std::string& metrics,
        const std::string& url, const std::string& proxy, const std::map<std::string, std::string>& annotations,
        const std::vector<std::string>& arguments, bool restartable, bool asynchronousStart,
        const std::vector<std::string>& attachments) override
    {
        // Recorded before the throw, so a client that throws still counts as called once and
        // startRecorded() can check that.
        calls_->push_back(StartCall{handlerExe, database, metrics, url, proxy, annotations, arguments, restartable,
            asynchronousStart, attachments});
        if (throws_)
            throw std::runtime_error("handler exploded");
        // False plays a handler that did not start, without an exception; start() has to log that
        // case differently from a throw.
        return result_;
    }

private:
    std::shared_ptr<std::vector<StartCall>> calls_;
    bool result_;
    bool throws_;
};

void writeFile(const std::string& path, const std::string& content)
{
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // when the function returns. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << content;
}

// QString::toStdString() converts to UTF-8, the form in which paths and addresses are compared
// with the client's std::string arguments.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// CrashDump, the application names, the QSettings paths and the environment belong to the whole
// process, so SetUp() puts them all back to a known state before each test.
class CrashDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QSettings object made without arguments finds its file by the organization and
        // application names. Both must be set before the first store() or start().
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("CrashDumpTest"));
        // This version is the value expected in the version annotation throughout, under whichever
        // name a case stores.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0.0280"));
        // Both formats are sent to the temporary folder, so the tests neither read nor change the
        // settings of the user who runs them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settings_.str()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(settings_.str()));
        // A variable set with qputenv() outlives the test that set it. Without these two lines the
        // result would depend on the order of the tests.
        qunsetenv("CRASHPAD_PATH");
        qunsetenv("DISABLE_CRASH_LIMITS");
        // Each case starts as the first start of a process.
        CrashDump::resetForTesting();
    }

    // Only a path: the folder is absent until start() or a ReportDatabase opens it. Tests that
    // need files in it beforehand open the database first.
    QString database() const { return QString::fromStdString((dir_ / "crashdb").string()); }

    // start() over a recording client; answers its one call.
    StartCall startRecorded(const QStringList& attachments = {QStringLiteral("/logs/a.log"), QStringLiteral("/logs/b.log")},
        bool result = true, bool throws = false)
    {
        // The list is shared with the client, which stays installed after this helper returns; a
        // later start() in the same test goes to that client too.
        auto calls = std::make_shared<std::vector<StartCall>>();
        CrashDump::setHandlerClientForTesting(std::make_unique<RecordingClient>(calls, result, throws));
        CrashDump::start(database(), defaultUrl, attachments);
        // ASSERT_EQ returns without a value and so cannot be used in a function that returns one.
        // The check is an EXPECT, and the next line covers the empty list that front() must not be
        // called on.
        EXPECT_EQ(calls->size(), 1u);
        return calls->empty() ? StartCall{} : calls->front();
    }

    void store(const QString& key, const QVariant& value)
    {
        QSettings settings;
        settings.setValue(key, value);
        // Puts the value on disk at once, which matters to the test that compares the state of the
        // settings file before and after a failed write.
        settings.sync();
    }

    // The settings have a folder apart from dir_, so that the settings file does not turn up when
    // a test lists dir_ to prove that nothing was created there.
    TempDir settings_;
    TempDir dir_;
};

// Sets the baseline with nothing stored and no variable set. The other tests change one input each
// and check what differs from this.
TEST_F(CrashDumpTest, DefaultStartHandsTheProgramFolderDatabaseAndAnnotations)
{
    LogCapture log;
    const StartCall call = startRecorded();
    const QString folder = QCoreApplication::applicationDirPath();
    EXPECT_EQ(call.handlerExe, utf8(folder) + "/crashpad_handler");
    EXPECT_EQ(call.database, utf8(database()));
    // The handler gets the database folder as its metrics folder as well; no second path is made
    // up for it.
    EXPECT_EQ(call.metrics, utf8(database()));
    EXPECT_EQ(call.url, utf8(defaultUrl));
    EXPECT_EQ(call.proxy, "");
    EXPECT_EQ(call.annotations,
        (std::map<std::string, std::string>{{"format", "minidump"}, {"sentry[release]", "1.5.0.0280"}}));
    EXPECT_EQ(call.arguments, std::vector<std::string>{});
    EXPECT_TRUE(call.restartable);
    EXPECT_FALSE(call.asynchronousStart);
    // startRecorded() offered two log files. None is passed on, because no consent is stored.
    EXPECT_EQ(call.attachments, std::vector<std::string>{});

    const auto starting = log.containing("Starting handler at ");
    ASSERT_EQ(starting.size(), 1u);
    EXPECT_EQ(starting[0].message, "Starting handler at " + utf8(folder));
    EXPECT_EQ(starting[0].channel, "CrashDump");
    EXPECT_EQ(starting[0].severity, lumora::severity_level::info);
    // Matches any line containing the word, so it rules out both the failed start and other
    // failure messages.
    EXPECT_EQ(log.count("Failed"), 0u);
}

struct FolderCase {
    const char* name;
    const char* value; // null: the variable is absent; "@" stands for an existing folder
    // True where the folder in the variable is expected to win, false where the program's own
    // folder is.
    bool usesVariable;
};

// GoogleTest finds this function by argument type and uses it to print the parameter. A failure
// then shows the case name rather than the raw bytes of the struct.
void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class CrashDumpFolderTest : public CrashDumpTest, public ::testing::WithParamInterface<FolderCase> {
};

// Checks the handler path, the starting line and the complaint about the variable together, so the
// folder that is logged is the one that is used.
TEST_P(CrashDumpFolderTest, HandlerFolderComesFromTheVariableWhenItNamesAFolder)
{
    const FolderCase& c = GetParam();
    const std::string existing = dir_.str();
    // The temporary folder's path is known only at run time, so the case table cannot hold it and
    // uses "@" in its place. A null value leaves the variable unset, as SetUp() left it.
    if (c.value)
        qputenv("CRASHPAD_PATH", std::string(c.value) == "@" ? QByteArray::fromStdString(existing) : QByteArray(c.value));
    LogCapture log;
    const StartCall call = startRecorded();
    const std::string folder = c.usesVariable ? existing : utf8(QCoreApplication::applicationDirPath());
    EXPECT_EQ(call.handlerExe, folder + "/crashpad_handler");
    EXPECT_EQ(log.count("Starting handler at " + folder), 1u);
    // One line about the variable is expected only when it is set but not taken. "Missing" is set
    // and names no folder, so 1; "Absent" is not set, so 0; "ExistingFolder" is taken, so 0.
    EXPECT_EQ(log.count("CRASHPAD_PATH"), c.value && !c.usesVariable ? 1u : 0u);
}

// "Relative" and "Missing" fail for different reasons, one not being an absolute path and the
// other naming nothing that exists. Both fall back to the program's folder, and the start goes on.
INSTANTIATE_TEST_SUITE_P(Variable, CrashDumpFolderTest,
    ::testing::Values(FolderCase{"Absent", nullptr, false}, FolderCase{"ExistingFolder", "@", true},
        FolderCase{"Relative", "handlers/here", false}, FolderCase{"Missing", "/nonexistent/lumora/handlers", false},
        FolderCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The variable counts by being set, not by what it holds: even "0", which reads like a no, turns
// the limit off.
TEST_F(CrashDumpTest, DisableCrashLimitsWithAnyValueGivesOneNoRateLimit)
{
    qputenv("DISABLE_CRASH_LIMITS", "0");
    EXPECT_EQ(startRecorded().arguments, std::vector<std::string>{"--no-rate-limit"});
}

struct AnnotationCase {
    const char* name;
    const char* storedKey; // null: not stored
    // The whole expected map, so an annotation too many fails the case as well as one that is
    // missing.
    std::map<std::string, std::string> annotations;
};

void PrintTo(const AnnotationCase& c, std::ostream* out)
{
    *out << c.name;
}

class CrashDumpAnnotationTest : public CrashDumpTest, public ::testing::WithParamInterface<AnnotationCase> {
};

// The stored value replaces the name of the version annotation; its value stays the application
// version.
TEST_P(CrashDumpAnnotationTest, VersionAnnotationTakesTheStoredName)
{
    if (GetParam().storedKey)
        store(QStringLiteral("Crash/AppVersionKey"), QString::fromUtf8(GetParam().storedKey));
    EXPECT_EQ(startRecorded().annotations, GetParam().annotations);
}

// "Format" is the collision case: the stored name equals the fixed "format" entry, and the version
// overwrites "minidump", leaving a map of one entry. "Other" shows that the default name is
// replaced and not kept beside the new one.
INSTANTIATE_TEST_SUITE_P(Keys, CrashDumpAnnotationTest,
    ::testing::Values(AnnotationCase{"Default", nullptr, {{"format", "minidump"}, {"sentry[release]", "1.5.0.0280"}}},
        AnnotationCase{"Empty", "", {{"format", "minidump"}, {"", "1.5.0.0280"}}},
        AnnotationCase{"Format", "format", {{"format", "1.5.0.0280"}}},
        AnnotationCase{"Other", "release", {{"format", "minidump"}, {"release", "1.5.0.0280"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// No answer stored is treated like a refusal: the two files offered by startRecorded() are
// dropped.
TEST_F(CrashDumpTest, AttachmentsGoOnlyWithConsentInTheirOrder)
{
    EXPECT_EQ(startRecorded().attachments, std::vector<std::string>{});
}

TEST_F(CrashDumpTest, RefusedConsentSendsNoAttachment)
{
    store(QStringLiteral("Crash/SendCrashAttachments"), false);
    EXPECT_EQ(startRecorded().attachments, std::vector<std::string>{});
}

// With consent the list goes through whole and in the order given to start().
TEST_F(CrashDumpTest, ConsentSendsEveryAttachmentInOrder)
{
    store(QStringLiteral("Crash/SendCrashAttachments"), true);
    EXPECT_EQ(startRecorded().attachments, (std::vector<std::string>{"/logs/a.log", "/logs/b.log"}));
}

TEST_F(CrashDumpTest, StoredServerUrlReplacesTheDefault)
{
    // The address carries a query, which has to reach the handler unchanged.
    store(QStringLiteral("Crash/ServerUrl"), QStringLiteral("https://other.example.org/submit?x=1"));
    EXPECT_EQ(startRecorded().url, "https://other.example.org/submit?x=1");
}

// A stored version annotation name is used only as the crash settings
// document would have stored it; anything else is logged, the default name
// used and the stored value left as it is.
struct StoredNameCase {
    const char* name;
    // A QVariant, because a settings file can hold something other than a string, as the "List"
    // case does.
    QVariant stored;
    // The annotation name expected to carry the version: the stored one if it is taken, otherwise
    // sentry[release].
    std::string versionName;
    std::string logLine; // empty: none
};

void PrintTo(const StoredNameCase& c, std::ostream* out)
{
    *out << c.name;
}

class CrashDumpStoredNameTest : public CrashDumpTest, public ::testing::WithParamInterface<StoredNameCase> {
};

// A bad name costs only the name. The handler is still started, with the default address and the
// fixed "format" entry as usual.
TEST_P(CrashDumpStoredNameTest, StoredNameIsUsedOnlyWhenTheDocumentWouldHaveStoredIt)
{
    const StoredNameCase& c = GetParam();
    store(QStringLiteral("Crash/AppVersionKey"), c.stored);
    LogCapture log;
    const StartCall call = startRecorded();
    EXPECT_EQ(call.annotations,
        (std::map<std::string, std::string>{{"format", "minidump"}, {c.versionName, "1.5.0.0280"}}));
    EXPECT_EQ(call.url, utf8(defaultUrl));
    const auto lines = log.containing("Crash/AppVersionKey holds ");
    ASSERT_EQ(lines.size(), c.logLine.empty() ? 0u : 1u);
    if (!c.logLine.empty()) {
        EXPECT_EQ(lines.front().message, c.logLine);
        EXPECT_EQ(lines.front().channel, "CrashDump");
    }
    // Read back after start() to show that the refused value was neither corrected nor removed.
    EXPECT_EQ(QSettings().value(QStringLiteral("Crash/AppVersionKey")), c.stored);
}

// "WithNul" gives the length 3 because a conversion from a plain literal would stop at the NUL and
// store just "a". Its log line is expected to show the NUL as the visible text \x00.
INSTANTIATE_TEST_SUITE_P(Stored, CrashDumpStoredNameTest,
    ::testing::Values(StoredNameCase{"Name", QStringLiteral("release"), "release", ""},
        StoredNameCase{"WithEquals", QStringLiteral("a=b"), "sentry[release]",
            "Crash/AppVersionKey holds \"a=b\", which the crash settings do not take: sentry[release] is used"},
        StoredNameCase{"WithNul", QString::fromUtf8("a\0b", 3), "sentry[release]",
            "Crash/AppVersionKey holds \"a\\x00b\", which the crash settings do not take: sentry[release] is used"},
        StoredNameCase{"List", QStringList{QStringLiteral("a"), QStringLiteral("b")}, "sentry[release]",
            "Crash/AppVersionKey holds \"\", which the crash settings do not take: sentry[release] is used"}),
    [](const auto& info) { return std::string(info.param.name); });

// The client returns false without throwing, which has to give one error line with the paths and
// the address needed to look into it.
TEST_F(CrashDumpTest, FailedStartLogsTheParameters)
{
    LogCapture log;
    startRecorded({}, false);
    const auto failed = log.containing("Failed to initialize crashpad");
    ASSERT_EQ(failed.size(), 1u);
    // The text is compared exactly, including the space after "serverUrl=". handlerPath is the
    // folder, without the name of the handler program.
    EXPECT_EQ(failed[0].message,
        "Failed to initialize crashpad with parameters handlerPath=" + utf8(QCoreApplication::applicationDirPath())
            + " dbPath=" + utf8(database()) + " serverUrl= " + utf8(defaultUrl));
    EXPECT_EQ(failed[0].channel, "CrashDump");
    EXPECT_EQ(failed[0].severity, lumora::severity_level::error);
}

// An exception from the client must not leave start(). The throw comes before the result is
// returned, so the true passed here is not used.
TEST_F(CrashDumpTest, ThrowingClientIsCaughtAndLoggedOnce)
{
    LogCapture log;
    startRecorded({}, true, true);
    const auto lines = log.containing("caught while initializing crashpad");
    ASSERT_EQ(lines.size(), 1u);
    // rfind() with position 0 can match only at the start of the string, so this tests for a
    // prefix.
    EXPECT_EQ(lines[0].message.rfind("Exception ", 0), 0u);
    EXPECT_NE(lines[0].message.find("handler exploded"), std::string::npos) << lines[0].message;
    const std::string tail = " caught while initializing crashpad with parameters handlerPath="
        + utf8(QCoreApplication::applicationDirPath()) + " dbPath=" + utf8(database()) + " serverUrl= "
        + utf8(defaultUrl);
    // Only the beginning and the end of the line are fixed. The part between them describes the
    // exception and is checked just for the thrown text.
    EXPECT_EQ(lines[0].message.substr(lines[0].message.size() - tail.size()), tail);
    EXPECT_EQ(lines[0].severity, lumora::severity_level::error);
    // The exception has its own line; the one for a false result must not follow it.
    EXPECT_EQ(log.count("Failed to initialize"), 0u);
}

// Three pending and two completed reports give 5. The count belongs to the first start and does
// not move when later reports arrive.
TEST_F(CrashDumpTest, NumberOfCrashesCountsTheReportsOfTheFirstStart)
{
    Platform::Crash::ReportDatabase reports;
    // Opened before start() so that the pending and completed folders exist for the files written
    // below.
    ASSERT_TRUE(reports.open(utf8(database())));
    for (const char* id : {"p1", "p2", "p3"})
        writeFile(reports.pendingFolder() + "/" + id + ".dmp", "MDMP");
    for (const char* id : {"c1", "c2"})
        writeFile(reports.completedFolder() + "/" + id + ".dmp", "MDMP");
    // Does not end in .dmp, so it must not be counted; if it were, the result would be 6.
    writeFile(reports.pendingFolder() + "/p4.dmp.tmp", "MDMP");

    startRecorded();
    EXPECT_EQ(CrashDump::instance()->numberOfCrashes(), 5);
    EXPECT_EQ(CrashDump::instance()->property("numberOfCrashes").toInt(), 5);
    // Added after the count was taken. The second start() must leave the number at 5, in keeping
    // with the property being declared constant.
    writeFile(reports.pendingFolder() + "/p5.dmp", "MDMP");
    CrashDump::start(database(), defaultUrl, {});
    EXPECT_EQ(CrashDump::instance()->numberOfCrashes(), 5);
}

TEST_F(CrashDumpTest, DatabaseThatCannotBeOpenedCountsNothingAndTheHandlerStillStarts)
{
    // A regular file stands where a parent folder would have to be, so the database below it
    // cannot be created whatever rights the test runs with.
    writeFile((dir_ / "file").string(), "x");
    auto calls = std::make_shared<std::vector<StartCall>>();
    CrashDump::setHandlerClientForTesting(std::make_unique<RecordingClient>(calls, true, false));
    const QString unusable = QString::fromStdString((dir_ / "file" / "crashdb").string());
    CrashDump::start(unusable, defaultUrl, {});
    ASSERT_EQ(calls->size(), 1u);
    // The handler is given the path as asked for, although the database could not be opened here;
    // the only loss is the count, which is 0.
    EXPECT_EQ(calls->front().database, utf8(unusable));
    EXPECT_EQ(CrashDump::instance()->numberOfCrashes(), 0);
}

// A database named against the working folder or through "..": no folder is
// made, no handler started, no capture installed, one error says why.
TEST_F(CrashDumpTest, DatabaseThatIsNotAnAbsolutePathWithoutUpStartsNothing)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString((dir_ / "data").string())));
    const QString previous = QDir::currentPath();
    // The working folder is moved into data so that the relative path "crashdb", if it were
    // accepted, would create its folder where the listing below sees it.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString((dir_ / "data").string())));
    // If dir_ is /tmp/x, the first path is /../tmp/x/crashdb and the second
    // /tmp/x/data/../crashdb, and both lead to /tmp/x/crashdb. The third leads to
    // /tmp/x/data/crashdb. A folder made by mistake would thus show in one of the two listings
    // after the loop.
    for (const QString& path : {QStringLiteral("/..") + QString::fromStdString(dir_.str()) + QStringLiteral("/crashdb"),
             QString::fromStdString((dir_ / "data").string()) + QStringLiteral("/../crashdb"),
             QStringLiteral("crashdb")}) {
        LogCapture log;
        auto calls = std::make_shared<std::vector<StartCall>>();
        CrashDump::setHandlerClientForTesting(std::make_unique<RecordingClient>(calls, true, false));
        CrashDump::start(path, defaultUrl, {});
        EXPECT_TRUE(calls->empty()) << utf8(path);
        const auto refused = log.containing("Crash handler not started");
        ASSERT_EQ(refused.size(), 1u) << utf8(path);
        EXPECT_EQ(refused[0].message,
            "Crash handler not started: the report database '" + utf8(path)
                + "' is not an absolute path without \"..\"");
        EXPECT_EQ(refused[0].severity, lumora::severity_level::error);
    }
    // The working folder belongs to the process, so later tests need the old one back.
    QDir::setCurrent(previous);
    // Only the data folder made above may be there. Hidden entries are listed too, so a dot file
    // left behind would also be noticed.
    EXPECT_EQ(QDir(QString::fromStdString(dir_.str())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{QStringLiteral("data")});
    EXPECT_TRUE(QDir(QString::fromStdString((dir_ / "data").string()))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    EXPECT_EQ(CrashDump::instance()->numberOfCrashes(), 0);
}

TEST_F(CrashDumpTest, EachStartSetsTheUploadSwitchToTheConsent)
{
    store(QStringLiteral("Crash/SendCrashAttachments"), true);
    startRecorded();
    // A second view of the folder that start() uses. It stays open across the next start() and
    // still sees the switch change.
    Platform::Crash::ReportDatabase reports;
    ASSERT_TRUE(reports.open(utf8(database())));
    EXPECT_TRUE(reports.settings().uploadsEnabled);
    store(QStringLiteral("Crash/SendCrashAttachments"), false);
    CrashDump::start(database(), defaultUrl, {});
    EXPECT_FALSE(reports.settings().uploadsEnabled);
}

// The switch is off by default, not only after a refusal, so a first run without an answer uploads
// nothing.
TEST_F(CrashDumpTest, WithoutAnAnswerUploadsStayOff)
{
    startRecorded();
    Platform::Crash::ReportDatabase reports;
    ASSERT_TRUE(reports.open(utf8(database())));
    EXPECT_FALSE(reports.settings().uploadsEnabled);
}

// A consent read from a damaged file is no consent: QSettings still shows the
// "true" before the broken line.
TEST_F(CrashDumpTest, AConsentInAFileThatCannotBeReadSendsNothing)
{
    SettingsFolder::makeUnreadable(SettingsFolder::Unreadable::BrokenFormat, "[Crash]\nSendCrashAttachments=true\n");
    const StartCall call = startRecorded();
    // Two attachments were offered, so the empty list shows that the consent in the damaged file
    // was not used.
    EXPECT_TRUE(call.attachments.empty());
    Platform::Crash::ReportDatabase reports;
    ASSERT_TRUE(reports.open(utf8(database())));
    EXPECT_FALSE(reports.settings().uploadsEnabled);
}

// Crash settings that cannot be read keep their unknown time of the last
// upload attempt: a consent does not write over them, and says why. A consent
// withdrawn over them removes them, so that uploads are off.
TEST_F(CrashDumpTest, CrashSettingsThatCannotBeReadAreNotWrittenOverByAConsent)
{
    const std::string path = utf8(database()) + "/settings.json";
    // The time of the last attempt is text where a number belongs, which makes the whole document
    // unreadable even though its switch reads false.
    const std::string unknown = "{\"uploads_enabled\": false, \"last_upload_attempt\": \"soon\"}";
    {
        // Opening the database creates the folder for settings.json. The block ends its use before
        // start() opens the same folder.
        Platform::Crash::ReportDatabase reports;
        ASSERT_TRUE(reports.open(utf8(database())));
        writeFile(path, unknown);
    }
    LogCapture log;
    auto calls = std::make_shared<std::vector<StartCall>>();
    CrashDump::setHandlerClientForTesting(std::make_unique<RecordingClient>(calls, true, false));
    store(QStringLiteral("Crash/SendCrashAttachments"), true);
    CrashDump::start(database(), defaultUrl, {});
    // Uploads could not be turned on, but that does not hold up the handler: it is started all the
    // same.
    EXPECT_EQ(calls->size(), 1u);
    std::ifstream in(path, std::ios::binary);
    // Read as raw bytes and compared whole, so even a rewrite with the same meaning would fail.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), unknown);
    const auto notOn = log.containing("could not be turned on");
    ASSERT_EQ(notOn.size(), 1u);
    // The line must name both the file and the member that could not be read.
    EXPECT_NE(notOn[0].message.find(path), std::string::npos) << notOn[0].message;
    EXPECT_NE(notOn[0].message.find("last_upload_attempt"), std::string::npos) << notOn[0].message;

    store(QStringLiteral("Crash/SendCrashAttachments"), false);
    CrashDump::start(database(), defaultUrl, {});
    // Removing the file leaves uploads off, so the handler can be started again after the
    // withdrawal.
    EXPECT_EQ(calls->size(), 2u);
    const auto removed = log.containing("it was removed, so uploads are off");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_NE(removed[0].message.find(path), std::string::npos) << removed[0].message;
    Platform::Crash::ReportDatabase reports;
    ASSERT_TRUE(reports.open(utf8(database())));
    EXPECT_FALSE(reports.settings().uploadsEnabled);
    // With the file gone the unknown time is gone too, and a newly opened database reports 0.
    EXPECT_EQ(reports.settings().lastUploadAttempt, 0);
}

// The handler sends what it finds while the switch is on. A consent withdrawn
// where the switch cannot be written still turns uploads off, by removing the
// switch; where it can be neither written nor removed, no handler is started.
TEST_F(CrashDumpTest, AWithdrawnConsentTheSwitchCannotTakeStopsUploadsOrTheHandler)
{
    // In this style the child runs the test program again up to the death test instead of going on
    // from a bare fork. The refused system calls then end with the child and do not touch the
    // tests that follow.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool removable : {true, false}) {
        SCOPED_TRACE(removable);
        // Renames fail with ENOSPC in both rounds, so a new switch cannot replace the old one.
        // With removal allowed, the switch is deleted, uploads read as off and the second start
        // brings the calls to 2. With removal refused, the switch still reads on, so the calls
        // must stay at 1. Exit code 1 means the setup failed, 2 a wrong number of starts, and 3 a
        // wrong switch.
        EXPECT_EXIT(
            {
                auto calls = std::make_shared<std::vector<StartCall>>();
                CrashDump::setHandlerClientForTesting(std::make_unique<RecordingClient>(calls, true, false));
                store(QStringLiteral("Crash/SendCrashAttachments"), true);
                CrashDump::start(database(), defaultUrl, {});
                Platform::Crash::ReportDatabase reports;
                if (!reports.open(utf8(database())) || !reports.settings().uploadsEnabled || calls->size() != 1)
                    ::_exit(1);
                // Stored first: the settings' own lock file goes by unlink.
                store(QStringLiteral("Crash/SendCrashAttachments"), false);
                if (!lumora::test::refuseCalls({{SYS_rename, ENOSPC}, {SYS_renameat, ENOSPC}, {SYS_renameat2, ENOSPC}}))
                    ::_exit(1);
                if (!removable && !lumora::test::refuseCalls({{SYS_unlink, EPERM}, {SYS_unlinkat, EPERM}}))
                    ::_exit(1);
                CrashDump::start(database(), defaultUrl, {});
                if (calls->size() != (removable ? 2u : 1u))
                    ::_exit(2);
                if (reports.settings().uploadsEnabled != !removable)
                    ::_exit(3);
                ::_exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// Withdrawn while the handler runs: the switch it reads goes off even where
// it cannot be written.
TEST_F(CrashDumpTest, AConsentWithdrawnWhileRunningTurnsOffASwitchThatCannotBeWritten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No second start() takes place: setSendCrashAttachments() alone has to turn the switch off,
    // by the same removal. Exit code 1 means the setup failed and 2 that uploads are still on.
    EXPECT_EXIT(
        {
            store(QStringLiteral("Crash/SendCrashAttachments"), true);
            startRecorded();
            Platform::Crash::ReportDatabase reports;
            if (!reports.open(utf8(database())) || !reports.settings().uploadsEnabled)
                ::_exit(1);
            if (!lumora::test::refuseCalls({{SYS_rename, ENOSPC}, {SYS_renameat, ENOSPC}, {SYS_renameat2, ENOSPC}}))
                ::_exit(1);
            CrashDump::setSendCrashAttachments(CrashDump::DoNotSend);
            ::_exit(reports.settings().uploadsEnabled ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A consent withdrawn where the settings cannot be written holds for its run
// only; at the next start, the settings still unwritable, nothing is sent.
TEST_F(CrashDumpTest, AWithdrawalThatCannotBeStoredIsNotUndoneAtTheNextStart)
{
    const QStringList attachments{QStringLiteral("/logs/a.log")};
    store(QStringLiteral("Crash/SendCrashAttachments"), true);
    auto calls = std::make_shared<std::vector<StartCall>>();
    CrashDump::setHandlerClientForTesting(std::make_unique<RecordingClient>(calls, true, false));
    // The first start has to show the consent at work, with one attachment and the switch on.
    // Otherwise the empty results at the end would prove nothing.
    CrashDump::start(database(), defaultUrl, attachments);
    Platform::Crash::ReportDatabase reports;
    ASSERT_TRUE(reports.open(utf8(database())));
    ASSERT_TRUE(reports.settings().uploadsEnabled);
    ASSERT_EQ(calls->size(), 1u);
    ASSERT_EQ(calls->front().attachments.size(), 1u);

    const QString path = QSettings().fileName();
    // Taken before the withdrawal, so that the later comparison proves the consent was never
    // overwritten on disk.
    const QByteArray before = SettingsFolder::settingsFileState(path);
    LogCapture log;
    // Lives until the end of the test, so the settings are still unwritable at the second start;
    // that condition is what start() has to react to.
    const UnwritableSettings unwritable(UnwritableSettings::How::ReadOnlyFile);
    ASSERT_TRUE(unwritable.active());
    // The run that withdraws it, as a process of its own: what QSettings
    // holds in memory ends with it.
    const pid_t child = ::fork();
    // The child leaves through _exit(), which skips destructors and exit handlers. The temporary
    // folders and the rest of the test run stay with the parent.
    if (child == 0) {
        CrashDump::setSendCrashAttachments(CrashDump::DoNotSend);
        ::_exit(CrashDump::sendCrashAttachments() == CrashDump::DoNotSend ? 0 : 1);
    }
    int status = 0;
    // Waits for the child to end, so that the file is compared only after the withdrawal has been
    // tried.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the withdrawal holds for its run";
    ASSERT_EQ(SettingsFolder::settingsFileState(path), before) << "the file still holds the consent";

    CrashDump::start(database(), defaultUrl, attachments);
    // The handler is still started, but with nothing attached and uploads off, although the file
    // still says yes. A withdrawal that was lost cannot be told from a consent that stands, so
    // neither is acted on.
    ASSERT_EQ(calls->size(), 2u);
    EXPECT_TRUE(calls->back().attachments.empty());
    EXPECT_FALSE(reports.settings().uploadsEnabled);
    EXPECT_EQ(log.count("crash reports are not sent: the settings cannot be written"), 1u);
}

// Follows one answer through its changes and checks the signal, the stored value and the upload
// switch after each.
TEST_F(CrashDumpTest, SetSendCrashAttachmentsStoresAnnouncesAndSwitchesUploads)
{
    startRecorded();
    Platform::Crash::ReportDatabase reports;
    ASSERT_TRUE(reports.open(utf8(database())));
    // Connected after the start, so the count covers only the calls to setSendCrashAttachments()
    // below.
    SignalCounter changed(CrashDump::instance(), &CrashDump::sendCrashAttachmentsChanged);

    CrashDump::setSendCrashAttachments(CrashDump::Send);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(QSettings().value(QStringLiteral("Crash/SendCrashAttachments")), QVariant(true));
    EXPECT_TRUE(reports.settings().uploadsEnabled);

    // The same answer again is no change, so the count stays at 1.
    CrashDump::setSendCrashAttachments(CrashDump::Send);
    EXPECT_EQ(changed.count, 1);

    // Uninitialized over a stored true: nothing written, still announced.
    CrashDump::setSendCrashAttachments(CrashDump::Uninitialized);
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(QSettings().value(QStringLiteral("Crash/SendCrashAttachments")), QVariant(true));
    // Uninitialized is not a withdrawal: the stored true stands and uploads stay on.
    EXPECT_TRUE(reports.settings().uploadsEnabled);

    CrashDump::setSendCrashAttachments(CrashDump::DoNotSend);
    // A real change again, and the first that turns the stored value and the switch off.
    EXPECT_EQ(changed.count, 3);
    EXPECT_EQ(QSettings().value(QStringLiteral("Crash/SendCrashAttachments")), QVariant(false));
    EXPECT_FALSE(reports.settings().uploadsEnabled);
}

TEST_F(CrashDumpTest, MetaObjectHasTheSignalThenThePropertiesInOrder)
{
    const QMetaObject& meta = CrashDump::staticMetaObject;
    // The offset skips what is inherited from QObject, so the checks cover only what CrashDump
    // declares itself.
    const int firstMethod = meta.methodOffset();
    ASSERT_GT(meta.methodCount(), firstMethod);
    EXPECT_EQ(meta.method(firstMethod).methodSignature(), "sendCrashAttachmentsChanged()");
    const int firstProperty = meta.propertyOffset();
    // Exactly two own properties are expected, so adding one means changing this test as well.
    ASSERT_EQ(meta.propertyCount() - firstProperty, 2);
    EXPECT_STREQ(meta.property(firstProperty).name(), "sendCrashAttachments");
    EXPECT_TRUE(meta.property(firstProperty).isWritable());
    EXPECT_STREQ(meta.property(firstProperty + 1).name(), "numberOfCrashes");
    // Constant properties have no change signal, and QML bindings read them without expecting one.
    // That holds here because the count is taken at the first start only.
    EXPECT_TRUE(meta.property(firstProperty + 1).isConstant());
    EXPECT_FALSE(meta.property(firstProperty + 1).isWritable());
}

// The real client with stand-ins of the handler program.
TEST_F(CrashDumpTest, RealClientStartsTheHandlerFromCrashpadPath)
{
    // No recording client is installed here; start() works with the one it has after the reset in
    // SetUp() and runs a program found through the variable.
    const std::string folder = (dir_ / "handler").string();
    QDir().mkpath(QString::fromStdString(folder));
    const std::string exe = writeFakeCrashHandler(folder, FakeHandlerMode::answers);
    qputenv("CRASHPAD_PATH", QByteArray::fromStdString(folder));
    // Set again so that the extra argument can be seen at the end of a real command line.
    qputenv("DISABLE_CRASH_LIMITS", "");
    store(QStringLiteral("Crash/SendCrashAttachments"), true);
    LogCapture log;
    CrashDump::start(database(), defaultUrl, {QStringLiteral("/logs/pixshrink.log")});
    EXPECT_EQ(log.count("Failed"), 0u);
    EXPECT_EQ(log.count("Starting handler at " + folder), 1u);
    // The fake handler leaves its arguments in a file named after the program with .args added,
    // one to a line.
    EXPECT_EQ(std::ifstream(exe + ".args").good(), true);
    std::ifstream args(exe + ".args");
    std::vector<std::string> lines;
    for (std::string line; std::getline(args, line);)
        lines.push_back(line);
    // The order is checked too: folders, address, annotations, attachments, then the extra
    // arguments. The annotations come from a std::map, so they are sorted by name and "format"
    // precedes "sentry[release]".
    EXPECT_EQ(lines,
        (std::vector<std::string>{"--database=" + utf8(database()), "--metrics-dir=" + utf8(database()),
            "--url=" + utf8(defaultUrl), "--annotation=format=minidump", "--annotation=sentry[release]=1.5.0.0280",
            "--attachment=/logs/pixshrink.log", "--no-rate-limit"}));
}

// True puts a program in the folder that runs but does not answer, false leaves the folder without
// one. Both have to end in the same failure line.
class CrashDumpUnansweredTest : public CrashDumpTest, public ::testing::WithParamInterface<bool> {
};

TEST_P(CrashDumpUnansweredTest, HandlerThatDoesNotAnswerGivesTheFailedLineWithinSixSeconds)
{
    const std::string folder = (dir_ / "handler").string();
    // The folder is made in both cases, because a variable that names no folder would be passed
    // over and the program's own folder used.
    QDir().mkpath(QString::fromStdString(folder));
    if (GetParam())
        writeFakeCrashHandler(folder, FakeHandlerMode::silent);
    qputenv("CRASHPAD_PATH", QByteArray::fromStdString(folder));
    LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    CrashDump::start(database(), defaultUrl, {});
    // start() blocks its caller until the handler answers or is given up, so a silent handler must
    // not hold up the program for longer than this.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);
    const auto failed = log.containing("Failed to initialize crashpad");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].message, "Failed to initialize crashpad with parameters handlerPath=" + folder
            + " dbPath=" + utf8(database()) + " serverUrl= " + utf8(defaultUrl));
}

INSTANTIATE_TEST_SUITE_P(Handler, CrashDumpUnansweredTest, ::testing::Values(true, false),
    [](const auto& info) { return std::string(info.param ? "Silent" : "Missing"); });

// The settings document served by a loopback server.
struct SettingsCase {
    const char* name;
    int status;
    std::string body;
    bool refused; // the port is closed
    const char* serverUrl; // null: not stored
    const char* versionKey; // null: not stored
    // Whether "Failed to read settings" is expected. An answer can be read without trouble and
    // still hold nothing to store, and then there is no line.
    bool failureLine;
};

void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

class CrashDumpSettingsTest : public CrashDumpTest, public ::testing::WithParamInterface<SettingsCase> {
protected:
    // Declared before the context, which takes its executor from it. Members are destroyed in
    // reverse order, so the pool of threads outlives the context.
    boost::asio::thread_pool thread_{1};
    lumora::http::HttpApplicationContext context_{boost::asio::executor(thread_.get_executor())};
};

// The rule about https concerns the address inside the answer, not the one asked: the document
// itself is fetched over plain http from the loopback server here.
TEST_P(CrashDumpSettingsTest, StoresOnlyAWholeSuccessfulHttpsAnswer)
{
    const SettingsCase& c = GetParam();
    // Held by pointer so that the "RefusedPort" case can destroy the server and close its port.
    // The address is put together before that, while the port can still be read.
    auto server = std::make_unique<LoopbackServer>(
        LoopbackServer::answerByTarget({{"/crash.json", {c.status, c.body, {{"Content-Type", "application/json"}}}}}));
    const std::string url = "http://127.0.0.1:" + server->portText() + "/crash.json";
    if (c.refused)
        server.reset();
    // Stored beforehand, so that a version key that was refused or absent shows as "kept" and one
    // that was written or removed does not.
    store(QStringLiteral("Crash/AppVersionKey"), QStringLiteral("kept"));
    LogCapture log;
    auto pool = lumora::http::HttpRequestsPool::create(context_, 4);
    CrashDump::updateSettings(pool, QString::fromStdString(url));
    // The answer is applied on this thread once it arrives; a stored value or
    // the failure line ends the wait early.
    static_cast<void>(QTest::qWaitFor(
        [&] { return QSettings().contains(QStringLiteral("Crash/ServerUrl")) || log.count("Failed"); }, 5000));
    // A little more time after the first sign, so that the rest of the answer or a second failure
    // line is seen as well.
    QTest::qWait(300);

    QSettings settings;
    if (c.serverUrl)
        EXPECT_EQ(settings.value(QStringLiteral("Crash/ServerUrl")).toString().toStdString(), c.serverUrl);
    else
        EXPECT_FALSE(settings.contains(QStringLiteral("Crash/ServerUrl")));
    EXPECT_EQ(settings.value(QStringLiteral("Crash/AppVersionKey")).toString().toStdString(),
        c.versionKey ? c.versionKey : "kept");
    const auto failures = log.containing("Failed to read settings ");
    EXPECT_EQ(failures.size(), c.failureLine ? 1u : 0u);
    for (const auto& failure : failures) {
        EXPECT_EQ(failure.message.rfind("Failed to read settings ", 0), 0u);
        // The prefix alone is not enough; a reason has to follow it.
        EXPECT_GT(failure.message.size(), std::string("Failed to read settings ").size());
        EXPECT_EQ(failure.channel, "CrashDump");
    }
    // Ends the pool's work while the fixture's context and thread are still there.
    pool->stop();
}

// The parts of an answer are judged one by one: "KeyWithEquals" stores the address and drops only
// the key. A body that is not valid JSON is refused whole, so "NumberOutOfRange" stores nothing
// although its address is good. "ServerError" shows that a good body does not make up for status
// 500. JSON without a usable part, such as "[1,2]" or a plain http address, stores nothing and
// logs nothing.
INSTANTIATE_TEST_SUITE_P(Answers, CrashDumpSettingsTest,
    ::testing::Values(SettingsCase{"UrlOnly", 200, R"({"crashpad":{"url":"https://x/y"}})", false, "https://x/y", nullptr, false},
        SettingsCase{"UrlAndKeys", 200, R"({"crashpad":{"url":"https://x/y","keys":{"release":"rel"}}})", false,
            "https://x/y", "rel", false},
        SettingsCase{"EmptyKeys", 200, R"({"crashpad":{"keys":{}}})", false, nullptr, nullptr, false},
        // The handler would take "a" for the name and "b=..." for the version.
        SettingsCase{"KeyWithEquals", 200, R"({"crashpad":{"url":"https://x/y","keys":{"release":"a=b"}}})", false,
            "https://x/y", nullptr, false},
        // The handler's argument would end at the NUL, and it would refuse to start.
        SettingsCase{"KeyWithNul", 200, "{\"crashpad\":{\"url\":\"https://x/y\",\"keys\":{\"release\":\"a\\u0000b\"}}}", false,
            "https://x/y", nullptr, false},
        SettingsCase{"PlainHttp", 200, R"({"crashpad":{"url":"http://x/y"}})", false, nullptr, nullptr, false},
        // The scheme in any letter case, as the handler's HTTP client reads it.
        SettingsCase{"UpperCaseHttps", 200, R"({"crashpad":{"url":"HTTPS://x/y"}})", false, "HTTPS://x/y", nullptr,
            false},
        SettingsCase{"MixedCaseHttps", 200, R"({"crashpad":{"url":"hTtPs://x/y"}})", false, "hTtPs://x/y", nullptr,
            false},
        SettingsCase{"MixedCasePlainHttp", 200, R"({"crashpad":{"url":"HtTp://x/y"}})", false, nullptr, nullptr, false},
        SettingsCase{"HttpsWithoutHost", 200, R"({"crashpad":{"url":"HTTPS:///y"}})", false, nullptr, nullptr, false},
        SettingsCase{"EmptyObject", 200, "{}", false, nullptr, nullptr, false},
        SettingsCase{"Array", 200, "[1,2]", false, nullptr, nullptr, false},
        SettingsCase{"OtherMember", 200, R"({"other":1})", false, nullptr, nullptr, false},
        SettingsCase{"NotJson", 200, "not json", false, nullptr, nullptr, true},
        SettingsCase{"Comment", 200, "/* c */ {\"crashpad\":{\"url\":\"https://x/y\"}}", false, nullptr, nullptr, true},
        SettingsCase{"EmptyBody", 200, "", false, nullptr, nullptr, true},
        SettingsCase{"NumberOutOfRange", 200, R"({"crashpad":{"url":"https://x/y"},"n":1e999999})", false, nullptr,
            nullptr, true},
        SettingsCase{"RefusedPort", 200, "", true, nullptr, nullptr, true},
        SettingsCase{"ServerError", 500, R"({"crashpad":{"url":"https://x/y"}})", false, nullptr, nullptr, true},
        SettingsCase{"TooLarge", 200,
            R"({"crashpad":{"url":"https://x/y"},"pad":")" + std::string(70000, 'a') + R"("})", false, nullptr,
            nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The settings asked from https never come from plain http: a redirect there
// is refused before the request, nothing is stored and the refusal is the
// failure line. Redirects that stay on https are followed.
TEST_F(CrashDumpTest, SettingsFromHttpsFollowOnlyHttpsRedirects)
{
    TestCa authority;
    const std::string attacker = R"({"crashpad":{"url":"https://attacker.example/api/1/minidump/"}})";
    // Its answer would be stored if it were ever fetched, since the address in it is https.
    // Following the redirect would therefore show in the settings as well as in the request list.
    LoopbackServer plain(LoopbackServer::Mode::concurrent,
        LoopbackServer::answerByTarget({{"/crash.json", {200, attacker, {}}}}));
    const std::string plainUrl = "http://127.0.0.1:" + plain.portText() + "/crash.json";
    // "/across" redirects by a path alone, which keeps the scheme and so stays on https.
    // "/across-then-down" takes one allowed step first, so the scheme has to be checked at every
    // redirect and not just the first.
    LoopbackServer secure(LoopbackServer::Mode::concurrent,
        LoopbackServer::answerByTarget({
            {"/crash.json", {200, R"({"crashpad":{"url":"https://x/y"}})", {}}},
            {"/across", {302, "", {{"Location", "/crash.json"}}}},
            {"/down", {302, "", {{"Location", plainUrl}}}},
            {"/across-then-down", {307, "", {{"Location", "/down"}}}},
        }),
        authority.serverContext({"IP:127.0.0.1"}));
    const struct {
        const char* name;
        const char* target;
        const char* serverUrl; // null: nothing stored
    } cases[] = {
        {"httpsToHttps", "/across", "https://x/y"},
        {"httpsToHttp", "/down", nullptr},
        {"httpsToHttpsToHttp", "/across-then-down", nullptr},
    };
    boost::asio::thread_pool thread{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(thread.get_executor())};
    auto pool = lumora::http::HttpRequestsPool::create(context, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case stores an address. Left in place, it would end the next wait at once and
        // look like a wrong result.
        QSettings().remove(QStringLiteral("Crash/ServerUrl"));
        LogCapture log;
        CrashDump::updateSettings(
            pool, QString::fromStdString("https://127.0.0.1:" + secure.portText() + c.target));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QSettings().contains(QStringLiteral("Crash/ServerUrl")) || log.count("Failed"); }, 10000));
        const auto failures = log.containing("Failed to read settings ");
        if (c.serverUrl) {
            EXPECT_EQ(QSettings().value(QStringLiteral("Crash/ServerUrl")).toString().toStdString(), c.serverUrl);
            EXPECT_EQ(failures.size(), 0u);
            continue;
        }
        EXPECT_FALSE(QSettings().contains(QStringLiteral("Crash/ServerUrl")));
        ASSERT_EQ(failures.size(), 1u);
        // The refusal names the address that was refused, and it is the same after one redirect or
        // two because the last step is the same.
        EXPECT_EQ(failures[0].message, "Failed to read settings redirect from https to " + plainUrl + " refused");
        EXPECT_EQ(failures[0].channel, "CrashDump");
    }
    // Checked after all the cases: a refusal that came only after the request was sent would leave
    // an entry here.
    EXPECT_TRUE(plain.requests().empty()) << "the plain http address was asked";
    pool->stop();
}

// Counts the queued calls delivered to an object.
class QueuedCallCounter : public QObject {
public:
    int calls = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt delivers queued signals and invocations to an object as MetaCall events, so counting
        // these shows whether anyone posted a call to the watched object.
        if (event->type() == QEvent::MetaCall)
            ++calls;
        // The base class returns false, which lets the event go on to its receiver; the counter
        // changes nothing in what it watches.
        return QObject::eventFilter(watched, event);
    }
};

// A pool on a thread of its own and a loopback server that answers with an
// https crash server.
class CrashDumpAnswerTest : public CrashDumpTest {
protected:
    // Stops the pool before the members are destroyed, while its context and thread still exist.
    void TearDown() override { pool->stop(); }

    void askForSettings()
    {
        CrashDump::updateSettings(pool, QString::fromStdString("http://127.0.0.1:" + server.portText() + "/crash.json"));
    }

    // The order of these members matters: the context needs the thread's executor and the pool
    // needs the context.
    boost::asio::thread_pool thread{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(thread.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 4);
    LoopbackServer server{LoopbackServer::answerByTarget(
        {{"/crash.json", {200, R"({"crashpad":{"url":"https://x/y"}})", {}}}})};
};

// The main thread may be deleting the service while the answer arrives: the
// pool's thread never calls into it, it hands the answer to the application
// object, and the guard is tested on the main thread.
TEST_F(CrashDumpAnswerTest, TheAnswerIsHandedOverWithoutAddressingTheService)
{
    QueuedCallCounter counter;
    // The filter sits on the service alone. An answer posted to the application object does not
    // pass through it, so the expected count is 0.
    CrashDump::instance()->installEventFilter(&counter);
    askForSettings();
    // qWaitFor() runs the event loop, without which the answer would stay queued and never be
    // stored.
    EXPECT_TRUE(QTest::qWaitFor([] { return QSettings().contains(QStringLiteral("Crash/ServerUrl")); }, 5000));
    EXPECT_EQ(QSettings().value(QStringLiteral("Crash/ServerUrl")).toString(), QStringLiteral("https://x/y"));
    EXPECT_EQ(counter.calls, 0) << "the pool's thread posted to the service itself";
    CrashDump::instance()->removeEventFilter(&counter);
}

// In a process of its own: the service, once deleted, is gone for the
// process.
TEST_F(CrashDumpAnswerTest, AnswerAfterTheSingletonIsGoneIsDropped)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The singleton is destroyed before the main thread runs its event loop again, so the answer
    // cannot have been applied yet. The later wait of 500 ms runs the loop and gives it the chance
    // to arrive. Exit code 1 means the server was never asked, 2 that the address was stored all
    // the same, and 3 that a failure was logged; dropping the answer has to be silent.
    EXPECT_EXIT(
        {
            LogCapture log;
            askForSettings();
            CrashDump::destroyInstance();
            if (!server.waitForRequests(1, 5s))
                ::_exit(1);
            QTest::qWait(500);
            if (QSettings().contains(QStringLiteral("Crash/ServerUrl")))
                ::_exit(2);
            ::_exit(log.count("Failed") == 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

// The run routine between real processes: the start-up probe runs the chain
// with a recording layer; the single-instance probe is the live first
// instance where one is needed. Each test has its own home, data, config,
// runtime and temporary folders.
#include "ChildProcess.h"

#include "FakeCrashHandler.h"
#include "TempDir.h"
#include "WorkingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QUrl>

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include "TestPaths.h"

namespace {

using namespace std::chrono_literals;
using lumora::test::ChildProcess;
using lumora::test::WorkingFolder;

const std::string probe = lumora::test::inBuildTree(LUMORA_INITIALIZER_PROBE);
const std::string firstInstance = lumora::test::inBuildTree(LUMORA_SINGLE_INSTANCE_PROBE);
constexpr auto exitTimeout = 30s;

struct Event {
    long long time = 0;
    std::string text;
};

struct ProbeRun {
    int exitCode = -1;
    std::vector<Event> events;
    std::string output;

    // Index of the first event starting with prefix at or after from; none when absent.
    std::optional<std::size_t> find(const std::string& prefix, std::size_t from = 0) const
    {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].text.rfind(prefix, 0) == 0)
                return i;
        return std::nullopt;
    }
    bool has(const std::string& prefix) const { return find(prefix).has_value(); }
    std::size_t count(const std::string& prefix) const
    {
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(),
            [&](const Event& e) { return e.text.rfind(prefix, 0) == 0; }));
    }
    std::string line(const std::string& prefix) const
    {
        const auto index = find(prefix);
        return index ? events[*index].text : std::string("<missing: ") + prefix + ">";
    }
    // The events with one of the prefixes, in order, without their times.
    std::vector<std::string> only(const std::vector<std::string>& prefixes) const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            for (const auto& p : prefixes)
                if (e.text.rfind(p, 0) == 0) {
                    out.push_back(e.text);
                    break;
                }
        return out;
    }
};

class AppInitializerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::chmod(runtime.str().c_str(), 0700);
        key = runtime.path().filename().string();
        env = {
            "HOME=" + home.str(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
            "XDG_RUNTIME_DIR=" + runtime.str(),
            "TMPDIR=" + temp.str(),
            "LUMORA_PROBE_KEY=" + key,
            // The start-up probe's names, which name the instance lock's folder.
            "LUMORA_PROBE_ORGANIZATION=example.org",
            "LUMORA_PROBE_APPLICATION=Vexa Pixshrink",
            "LUMORA_PROBE_EVENTS=" + (temp / "events.txt").string(),
            "QT_QPA_PLATFORM=offscreen",
            "LANG=fr_FR.UTF-8",
            "LC_ALL=",
            "LC_MESSAGES=",
            "CRASHPAD_PATH=" + temp.str(),
        };
        lumora::test::writeFakeCrashHandler(temp.str(), lumora::test::FakeHandlerMode::answers);
        // This process reads the probe's settings back.
        ::setenv("XDG_CONFIG_HOME", (home / "config").string().c_str(), 1);
    }

    ProbeRun run(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv = {},
        const std::string& program = probe)
    {
        std::vector<std::string> args{program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::string output;
        int exitCode = -1;
        {
            ChildProcess child(args, envWith(extraEnv));
            child.closeInput();
            while (auto line = child.readLine(60s))
                output += *line + "\n";
            exitCode = child.wait(60s);
        }
        ProbeRun result = eventsIn(eventsFile());
        result.output = output;
        result.exitCode = exitCode;
        return result;
    }

    // The fixture's environment with the entries of changes in place of those of the same name.
    std::vector<std::string> envWith(const std::vector<std::string>& changes) const
    {
        std::vector<std::string> result;
        const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
        for (const std::string& entry : env)
            if (std::none_of(changes.begin(), changes.end(), [&](const std::string& c) { return name(c) == name(entry); }))
                result.push_back(entry);
        result.insert(result.end(), changes.begin(), changes.end());
        return result;
    }

    std::string eventsFile() const { return (temp / "events.txt").string(); }

    // The events recorded in file so far, by every probe that wrote there.
    static ProbeRun eventsIn(const std::string& path)
    {
        ProbeRun result;
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                const int space = line.indexOf(' ');
                if (space < 0)
                    continue;
                result.events.push_back({line.left(space).toLongLong(), line.mid(space + 1).toStdString()});
            }
        }
        return result;
    }

    // Polls the events in path until done holds for them; false when it did not within a minute.
    static bool waitForEvents(const std::string& path, const std::function<bool(const ProbeRun&)>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done(eventsIn(path))) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    // An installer whose installation folder does not exist: it fails and
    // stays in its run, its failure box open, until it is killed. Its events
    // go to a file of their own.
    std::unique_ptr<ChildProcess> startFailedInstaller()
    {
        const std::string events = (temp / "installer-events.txt").string();
        auto installer = std::make_unique<ChildProcess>(
            std::vector<std::string>{probe, "--suinstall=" + (temp / "missing").string()},
            envWith({"LUMORA_PROBE_EVENTS=" + events}));
        EXPECT_TRUE(waitForEvents(events, [](const ProbeRun& r) { return r.has("log 4 failed, code: 2"); }))
            << "the installer did not fail";
        return installer;
    }

    // The probe's entry of the application-directory record, if any.
    QVariant directoryEntry() const
    {
        return QSettings(QStringLiteral("example.org"), QStringLiteral("ApplicationDirectories"))
            .value(QStringLiteral("Vexa Pixshrink/1.5.0.0280/Directory"));
    }

    // The arguments the stand-in of the crash handler got at the last start.
    std::vector<std::string> handlerArguments() const
    {
        std::vector<std::string> lines;
        QFile file(QString::fromStdString((temp / "crashpad_handler.args").string()));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    lines.push_back(line.toStdString());
        }
        return lines;
    }

    std::unique_ptr<ChildProcess> startFirstInstance()
    {
        auto first = std::make_unique<ChildProcess>(std::vector<std::string>{firstInstance, "--serve", key}, env);
        EXPECT_EQ(first->readLine(10s), std::optional<std::string>("FIRST"));
        return first;
    }

    lumora::test::TempDir home;
    lumora::test::TempDir runtime;
    lumora::test::TempDir temp;
    std::string key;
    std::vector<std::string> env;
};

TEST_F(AppInitializerRun, FirstStartCallsTheHooksInOrderWithCrashReportingBetween)
{
    const ProbeRun r = run({});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> expected{
        "hook commandLineOptions",
        "hook initBeforeApplication application=no",
        "hook initAfterApplication",
        "before crash start translator=no urlParams=no",
        "log 2 Starting handler at " + temp.str(),
        "hook createSingletons",
        "hook initQml",
        "hook exec",
    };
    const auto seen = r.only({"hook ", "before crash start", "log 2 Starting handler at "});
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(seen[i], expected[i]);
    EXPECT_FALSE(r.has("log 5 Failed to initialize crashpad"));

    // "crashdb" beside the data folder, the crash-report URL, the version
    // annotation; no attachment without the user's consent.
    const auto args = handlerArguments();
    ASSERT_EQ(args.size(), 5u) << r.output;
    const std::string database = (home / "data").string() + "/example.org/Vexa Pixshrink/crashdb";
    EXPECT_EQ(args[0], "--database=" + database);
    EXPECT_EQ(args[1], "--metrics-dir=" + database);
    EXPECT_EQ(args[2], "--url=https://crash.example.org/report");
    EXPECT_EQ(args[3], "--annotation=format=minidump");
    EXPECT_EQ(args[4], "--annotation=sentry[release]=1.5.0.0280");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(database + "/pending")).isDir()) << database;

    EXPECT_EQ(r.line("identity "), "identity example.org|Vexa Pixshrink|1.5.0.0280");
    EXPECT_EQ(r.line("bundles "), "bundles base=yes gui=yes apputils=yes notification=yes");
    // Without a locale option the translator follows the system; the URL
    // parameters then take the system's language.
    EXPECT_EQ(r.line("translator "), "translator language= languages=18");
    EXPECT_EQ(r.line("urlParams "), "urlParams pixshrink|fr|");
}

TEST_F(AppInitializerRun, CrashReportingStartsWithTheLayersAttachmentsAfterTheLog)
{
    // The user allowed sending logs with crash reports.
    QSettings(QStringLiteral("example.org"), QStringLiteral("Vexa Pixshrink"))
        .setValue(QStringLiteral("Crash/SendCrashAttachments"), true);
    const ProbeRun r = run({}, {"LUMORA_PROBE_ATTACH=render.log"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.line("attached "), "attached yes");
    std::vector<std::string> attachments;
    for (const auto& arg : handlerArguments())
        if (arg.rfind("--attachment=", 0) == 0)
            attachments.push_back(arg.substr(13));
    ASSERT_EQ(attachments.size(), 2u) << r.output;
    EXPECT_EQ(attachments[0].substr(attachments[0].size() - 4), ".log") << attachments[0];
    EXPECT_EQ(attachments[1].substr(attachments[1].size() - 11), "/render.log") << attachments[1];
}

// XDG_DATA_HOME naming a file: there is no data folder, so no report
// database, no handler and no attachment, and nothing is made elsewhere in
// its place (the root's "/crashdb", the working folder).
TEST_F(AppInitializerRun, WithoutADataFolderCrashReportingIsNotStarted)
{
    QSettings(QStringLiteral("example.org"), QStringLiteral("Vexa Pixshrink"))
        .setValue(QStringLiteral("Crash/SendCrashAttachments"), true);
    const std::string dataFile = (home / "data-file").string();
    QFile(QString::fromStdString(dataFile)).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFileInfo(QString::fromStdString(dataFile)).isFile());
    const bool rootHadCrashdb = QFileInfo::exists(QStringLiteral("/crashdb"));

    lumora::test::TempDir working;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(working.str())));
    const ProbeRun r = run({}, {"XDG_DATA_HOME=" + dataFile, "LUMORA_PROBE_ATTACH=render.log"});
    QDir::setCurrent(previous);

    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("log 3 crash reporting not started: the data folder cannot be made"), 1u) << r.output;
    EXPECT_FALSE(r.has("log 2 Starting handler"));
    EXPECT_FALSE(r.has("log 4 Crash handler not started"));
    EXPECT_EQ(r.line("attached "), "attached no");
    EXPECT_TRUE(r.has("hook exec"));
    EXPECT_TRUE(handlerArguments().empty());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dataFile)).isFile());
    EXPECT_TRUE(QDir(QString::fromStdString(working.str()))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    if (!rootHadCrashdb) {
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/crashdb")));
    }
}

// A copy in a folder whose path is not UTF-8 cannot name what lies beside it:
// the start ends at once with one fatal line, before any later step, and
// records and starts nothing.
TEST_F(AppInitializerRun, ProgramInAFolderNotInUtf8IsNotStarted)
{
    const boost::filesystem::path folder = temp.path() / "inst\xff";
    boost::filesystem::create_directories(folder);
    const boost::filesystem::path copy = folder / "probe";
    boost::filesystem::copy_file(probe, copy);
    // Names decode as UTF-8 in the child whatever this process's locale.
    const ProbeRun r = run({}, {"LC_ALL=C.UTF-8"}, copy.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(r.count("log 5 Not started: "), 1u) << r.output;
    EXPECT_FALSE(r.has("hook initAfterApplication"));
    EXPECT_FALSE(r.has("hook createSingletons"));
    EXPECT_FALSE(r.has("hook exec"));
    EXPECT_TRUE(handlerArguments().empty());
    EXPECT_FALSE(directoryEntry().isValid());
}

TEST_F(AppInitializerRun, DisableCrashLimitsReachesTheHandler)
{
    const ProbeRun r = run({}, {"DISABLE_CRASH_LIMITS=0"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const auto args = handlerArguments();
    EXPECT_EQ(std::count(args.begin(), args.end(), "--no-rate-limit"), 1);
}

TEST_F(AppInitializerRun, LocaleOptionReachesTheTranslatorAndTheUrlParameters)
{
    const ProbeRun german = run({"--locale", "de"});
    EXPECT_EQ(german.line("translator "), "translator language=de languages=18");
    EXPECT_EQ(german.line("urlParams "), "urlParams pixshrink|de|");
    // The product's own catalogues have no Finnish: the prefix decides.
    QFile::remove(QString::fromStdString((temp / "events.txt").string()));
    const ProbeRun finnish = run({"--locale", "fi"});
    EXPECT_EQ(finnish.line("translator "), "translator language=en languages=18");
}

TEST_F(AppInitializerRun, QtsOwnOptionsLeaveTheLocaleTheFeedsAndTheLogAlone)
{
    const ProbeRun r = run({"-platform", "offscreen", "-style", "Fusion", "-name", "pix",
        "-qmljsdebugger=port:1234", "-lg", "Http"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.line("translator "), "translator language= languages=18");
    EXPECT_EQ(r.line("news "), "news pool=yes url=https://dl.example.org/news.json");
    EXPECT_EQ(r.line("messages ").rfind("messages https://dl.example.org/messages.xml|", 0), 0u);
    EXPECT_EQ(r.line("logSources"), "logSources [Http] count=1");
    // Qt took its own; the xcb plugin's "-name" is Qt's on xcb only.
    EXPECT_EQ(r.line("arguments "), "arguments " + probe + "|-name|pix|-lg|Http");
}

TEST_F(AppInitializerRun, LaterStartHandsItsArgumentsToTheFirstAndEndsWithZero)
{
    auto first = startFirstInstance();
    const ProbeRun r = run({"--locale", "de", "two words", "ä"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(first->readLine(10s), std::optional<std::string>(probe + " --locale de two words ä"));

    EXPECT_TRUE(r.has("hook initAfterApplication"));
    // A later start also runs a crash handler.
    EXPECT_TRUE(r.has("log 2 Starting handler at " + temp.str()));
    EXPECT_FALSE(handlerArguments().empty());
    EXPECT_FALSE(r.has("hook createSingletons"));
    EXPECT_FALSE(r.has("hook initQml"));
    EXPECT_FALSE(r.has("hook exec"));
    EXPECT_EQ(r.line("run returned"), "run returned 0 translator=yes urlParams=yes analytics=no news=no");
    EXPECT_FALSE(directoryEntry().isValid());
}

// A first instance that quits reads no more messages but holds the lock
// until its process ends: a start meanwhile waits for that end and runs as
// the first instance.
TEST_F(AppInitializerRun, StartWhileTheFirstInstanceQuitsRunsAsTheFirst)
{
    ChildProcess first({firstInstance, "--serve-and-linger", key}, env);
    ASSERT_EQ(first.readLine(10s), std::optional<std::string>("FIRST"));
    ASSERT_TRUE(first.writeInput("q"));
    ASSERT_EQ(first.readLine(10s), std::optional<std::string>("QUITTING"));
    // The quitting instance ends once the start has met it (or has ended).
    std::thread ending([this, &first] {
        waitForEvents(eventsFile(), [](const ProbeRun& r) {
            return r.has("log 2 The first instance for") || r.has("run returned");
        });
        first.closeInput();
    });
    const ProbeRun r = run({"--locale", "en", "late.png"});
    ending.join();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(first.wait(exitTimeout), 0);
    EXPECT_EQ(first.readLine(1s), std::nullopt);
    EXPECT_TRUE(r.has("hook exec"));
    EXPECT_EQ(r.line("run returned"), "run returned 0 translator=yes urlParams=yes analytics=yes news=yes");
}

TEST_F(AppInitializerRun, InstallParameterWithALiveFirstInstanceRunsTheInstaller)
{
    auto first = startFirstInstance();
    // The installation folder does not exist: the installer fails, shows its
    // box (answered with Close) and the run ends.
    const std::string missing = (temp / "missing").string();
    const ProbeRun r = run({"--suinstall=" + missing, "--locale", "en"}, {"LUMORA_PROBE_BOXES=close"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.has("hook createSingletons"));
    EXPECT_TRUE(r.has("hook initQml"));
    EXPECT_TRUE(r.has("log 2 install update requested"));
    EXPECT_TRUE(r.has("log 4 failed, code: 2"));
    EXPECT_EQ(r.count("box "), 1u);
    EXPECT_EQ(r.line("box "),
        "box Can't automatically update application!|Please download and install it manually from our site or "
        "contact us via support@example.org.\\n\\nError 2");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missing)));
    EXPECT_FALSE(r.has("hook exec"));
    EXPECT_FALSE(r.has("log 2 appId="));
    EXPECT_FALSE(r.has("log 2 created: messages"));
    EXPECT_FALSE(directoryEntry().isValid());
    // Nothing reached the first instance.
    first->closeInput();
    EXPECT_EQ(first->readLine(5s), std::nullopt);
}

// An installer reads no messages, so it takes no part in the single-instance
// protocol: a start while one runs is the first instance.
TEST_F(AppInitializerRun, StartWhileAnInstallerRunsIsTheFirstInstance)
{
    auto installer = startFailedInstaller();

    const ProbeRun r = run({"--locale", "en"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.has("hook exec"));
    EXPECT_EQ(r.line("run returned"), "run returned 0 translator=yes urlParams=yes analytics=yes news=yes");

    installer->kill();
    EXPECT_EQ(installer->wait(exitTimeout), -1);
}

// An installer started beside a running instance keeps nothing of that
// instance's: once it ends, the next start makes its own segment and later
// starts reach it.
TEST_F(AppInitializerRun, InstanceStartedAfterTheOneBesideAnInstallerIsReachable)
{
    auto first = startFirstInstance();
    auto installer = startFailedInstaller();
    first->closeInput();
    ASSERT_EQ(first->wait(exitTimeout), 0);

    ChildProcess next({firstInstance, "--serve", key}, env);
    ASSERT_EQ(next.readLine(10s), std::optional<std::string>("FIRST"));
    EXPECT_EQ(lumora::test::runToEnd({firstInstance, "--send", key, "after the update"}, env, exitTimeout), 0);
    EXPECT_EQ(next.readLine(10s), std::optional<std::string>("after the update"));

    installer->kill();
    EXPECT_EQ(installer->wait(exitTimeout), -1);
}

// The installer starts the updated program again on its way out and is still
// there when that start decides (held here after its run until its input
// ends): the relaunch is the first instance and opens its window.
TEST_F(AppInitializerRun, InstallersRelaunchIsTheFirstInstance)
{
    // The update: the probe alone in a folder of its own.
    const std::string name = boost::filesystem::path(probe).filename().string();
    const boost::filesystem::path update = temp / "update";
    const boost::filesystem::path installation = temp / "installation";
    boost::filesystem::create_directories(update);
    boost::filesystem::create_directories(installation);
    boost::filesystem::copy_file(probe, update / name);

    ChildProcess installer({(update / name).string(), "--suinstall=" + installation.string()},
        envWith({"LUMORA_PROBE_LINGER=1"}));
    // The installer's run returns first, then the relaunch's.
    const bool bothReturned = waitForEvents(eventsFile(), [](const ProbeRun& r) { return r.count("run returned") >= 2; });
    installer.closeInput();
    EXPECT_EQ(installer.wait(exitTimeout), 0);
    ASSERT_TRUE(waitForEvents(eventsFile(), [](const ProbeRun& r) { return r.count("exit ") >= 2; }));

    const ProbeRun r = eventsIn(eventsFile());
    std::string all;
    for (const Event& e : r.events)
        all += e.text + "\n";
    ASSERT_TRUE(bothReturned) << all;
    EXPECT_TRUE(r.has("log 2 completed")) << all;
    const auto relaunched = r.find("arguments " + (installation / name).string() + "|--suupdated=true");
    ASSERT_TRUE(relaunched) << all;
    // Only a normal run reaches exec.
    EXPECT_TRUE(r.find("hook exec", *relaunched)) << all;
    EXPECT_EQ(r.count("hook exec"), 1u) << all;
    EXPECT_EQ(r.count("run returned 0 translator=yes urlParams=yes analytics=yes news=yes"), 2u) << all;
}

TEST_F(AppInitializerRun, AfterUpdateWaitsTwoSecondsAndSkipsTheVersionCheck)
{
    const ProbeRun r = run({"--suupdated=true"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const auto after = r.find("hook initAfterApplication");
    const auto singletons = r.find("hook createSingletons");
    ASSERT_TRUE(after && singletons);
    EXPECT_GE(r.events[*singletons].time - r.events[*after].time, 2000);
    EXPECT_TRUE(r.has("log 2 logRun: openThanksPage = false, sendAnalytics = true"));
}

TEST_F(AppInitializerRun, NormalStartChecksTheVersionAndRecordsItsDirectory)
{
    const ProbeRun r = run({});
    EXPECT_TRUE(r.has("log 2 logRun: openThanksPage = true, sendAnalytics = true"));
    EXPECT_EQ(directoryEntry().toString(), QFileInfo(QString::fromStdString(probe)).absolutePath());
}

// The start registers the installation in the uninstall records where
// nothing is registered, for the installer's version check; a registration
// of a newer version stays, one of another folder (a moved installation) is
// refreshed.
TEST_F(AppInitializerRun, NormalStartRegistersItsInstallationWhereTheRecordIsNotOfIt)
{
    const QString records = QString::fromStdString((home / "config" / "example.org" / "UninstallRecords.ini").string());
    const QString upgradeGroup = QStringLiteral("Installer/UpgradeCodes/B1A2C3F0E4D8F6C4A9B7E1D2C3B4A596");
    const auto record = [&] {
        QSettings settings(records, QSettings::IniFormat);
        settings.beginGroup(upgradeGroup);
        const QStringList products = settings.childKeys();
        settings.endGroup();
        if (products.size() != 1)
            return QString();
        QString digits = products.front();
        // The packed form's groups reversed back, then the product code's hyphens.
        QString unpacked;
        int position = 0;
        for (const int size : {8, 4, 4, 2, 2, 2, 2, 2, 2, 2, 2}) {
            QString group = digits.mid(position, size);
            std::reverse(group.begin(), group.end());
            unpacked += group;
            position += size;
        }
        for (const int at : {20, 16, 12, 8})
            unpacked.insert(at, QLatin1Char('-'));
        return QStringLiteral("Uninstall/{%1}/").arg(unpacked);
    };

    const ProbeRun r = run({});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const QString product = record();
    ASSERT_FALSE(product.isEmpty());
    QSettings settings(records, QSettings::IniFormat);
    EXPECT_EQ(settings.value(product + "DisplayName").toString(), "Vexa Pixshrink");
    EXPECT_EQ(settings.value(product + "DisplayVersion").toString(), "1.5.0.0280");
    EXPECT_EQ(settings.value(product + "InstallLocation").toString(),
        QFileInfo(QString::fromStdString(probe)).absolutePath());

    // Registered already: a later start leaves the record as it is.
    settings.setValue(product + "DisplayVersion", "1.7.0.0001");
    settings.sync();
    const ProbeRun again = run({});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(QSettings(records, QSettings::IniFormat).value(product + "DisplayVersion").toString(), "1.7.0.0001");

    settings.setValue(product + "DisplayVersion", "1.5.0.0280");
    settings.setValue(product + "InstallLocation", QString::fromStdString((temp / "moved from").string()));
    settings.sync();
    const ProbeRun moved = run({});
    EXPECT_EQ(moved.exitCode, 0) << moved.output;
    EXPECT_EQ(QSettings(records, QSettings::IniFormat).value(product + "InstallLocation").toString(),
        QFileInfo(QString::fromStdString(probe)).absolutePath());
}

TEST_F(AppInitializerRun, LogOptionIsSplitAtSemicolonsKeepingEmptyEntries)
{
    const struct {
        std::vector<std::string> arguments;
        std::string sources;
    } cases[] = {
        {{"--log", "a=t;;b=d"}, "logSources [a=t||b=d] count=3"},
        {{}, "logSources [] count=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sources);
        QFile::remove(QString::fromStdString((temp / "events.txt").string()));
        const ProbeRun r = run(c.arguments);
        EXPECT_EQ(r.line("logSources"), c.sources);
        EXPECT_EQ(r.exitCode, 0);
    }
}

TEST_F(AppInitializerRun, HelpVersionAndBadOptionsPrintNothingAndTheStartGoesOn)
{
    const ProbeRun r = run({"--help", "-v", "--bogus", "-?", "--news"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.has("hook exec"));
    EXPECT_EQ(r.output.find("Usage:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Options:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Unknown option"), std::string::npos) << r.output;
}

TEST_F(AppInitializerRun, RefusedAgreementEndsWithZeroAfterTheNormalTeardown)
{
    lumora::test::TempDir agreement;
    QFile text(QString::fromStdString((agreement / "eula.txt").string()));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("terms");
    text.close();
    const ProbeRun r = run({}, {"LUMORA_PROBE_EXEC=refuse", "LUMORA_PROBE_AGREEMENT=" + agreement.str()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.has("agreement shown"));
    EXPECT_TRUE(r.has("log 2 Agreement rejected"));
    EXPECT_TRUE(r.has("event loop ended 0"));
    EXPECT_TRUE(r.has("destroyed Manager"));
    EXPECT_TRUE(r.has("destroyed Analytics poolStopped=1 logging=0"));
    EXPECT_EQ(r.line("exit"), "exit 0");
}

struct MessageDuringAgreementCase {
    const char* name;
    const char* answer;
    bool accepted;
};

class AppInitializerMessageDuringAgreement : public AppInitializerRun,
                                             public ::testing::WithParamInterface<MessageDuringAgreementCase> {};

// A one-time message read while the agreement dialog is up is behind that
// dialog, and a refusal quits: it waits for the answer. Refused, it is
// neither shown nor flagged, so the next start shows it; accepted, it is
// shown after the acceptance and flagged.
TEST_P(AppInitializerMessageDuringAgreement, WaitsForTheAnswer)
{
    const MessageDuringAgreementCase& c = GetParam();
    lumora::test::TempDir agreement;
    QFile text(QString::fromStdString((agreement / "eula.txt").string()));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("terms");
    text.close();
    lumora::test::TempDir feeds;
    QFile document(QString::fromStdString((feeds / "messages.xml").string()));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("<messages><message><id>once</id><content>hello</content></message></messages>");
    document.close();

    const ProbeRun r = run({"-m", document.fileName().toStdString()},
        {"LUMORA_PROBE_EXEC=answer-after-messages", std::string("LUMORA_PROBE_ANSWER=") + c.answer,
            "LUMORA_PROBE_AGREEMENT=" + agreement.str()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const auto shown = r.find("agreement shown");
    const auto downloaded = r.find("log 2 downloaded {MessageCenter}");
    const auto answered = r.find(c.accepted ? "log 2 Agreement accepted" : "log 2 Agreement rejected");
    ASSERT_TRUE(shown && downloaded && answered);
    EXPECT_LT(*shown, *downloaded);
    EXPECT_LT(*downloaded, *answered) << "the document was not read while the dialog was up";
    const auto received = r.find("message received once");
    if (c.accepted) {
        ASSERT_TRUE(received);
        EXPECT_GT(*received, *answered) << "shown behind the agreement dialog";
        EXPECT_EQ(r.count("message received"), 1u);
    } else {
        EXPECT_FALSE(received) << "shown behind the agreement dialog of a refused start";
    }
    const QSettings stored(QString::fromStdString((home / "config" / "example.org" / "Vexa Pixshrink.conf").string()),
        QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("MessageCenter/once")).toString(),
        c.accepted ? QStringLiteral("true") : QString());
}

INSTANTIATE_TEST_SUITE_P(Answers, AppInitializerMessageDuringAgreement,
    ::testing::Values(MessageDuringAgreementCase{"Refused", "cancel", false},
        MessageDuringAgreementCase{"Accepted", "accept", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppInitializerRun, ThrowingExecGivesOneFatalLineTheTeardownAndOne)
{
    const ProbeRun r = run({}, {"LUMORA_PROBE_EXEC=throw"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(r.count("log 5 "), 1u);
    EXPECT_TRUE(r.has("log 5 main window failed to load"));
    const auto fatal = r.find("log 5 ");
    ASSERT_TRUE(fatal);
    // The run's own objects go before the fatal line; the teardown follows it.
    EXPECT_LT(*r.find("destroyed Manager"), *fatal);
    EXPECT_GT(*r.find("destroyed QQuickItem"), *fatal);
    EXPECT_TRUE(r.has("destroyed NewsCenter poolStopped=1 logging=0"));
    EXPECT_EQ(r.line("run returned"), "run returned 1 translator=yes urlParams=yes analytics=yes news=yes");
    EXPECT_EQ(r.line("exit"), "exit 1");
}

TEST_F(AppInitializerRun, DarkDesktopAddsNoPlatformArguments)
{
    const ProbeRun r = run({"--locale", "de"}, {"LUMORA_PROBE_DARK=1"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.line("arguments "), "arguments " + probe + "|--locale|de");
    EXPECT_EQ(r.output.find("darkmode"), std::string::npos);
}

TEST_F(AppInitializerRun, TeardownFollowsItsOrderAndSingletonsGoInReverse)
{
    const ProbeRun r = run({});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> expected{
        "log 2 deleted {ManagerController}",
        "log 2 deleted {MessageCenter}",
        "destroyed MessageCenter poolStopped=0 logging=1",
        "destroyed Manager poolStopped=0 logging=1",
        "destroyed QQuickItem poolStopped=0 logging=1",
        "destroyed NewsCenter poolStopped=1 logging=0",
        "destroyed Agreement poolStopped=1 logging=0",
        "destroyed ABTesting poolStopped=1 logging=0",
        "destroyed Analytics poolStopped=1 logging=0",
        "destroyed UrlParams poolStopped=1 logging=0",
        "destroyed Translator poolStopped=1 logging=0",
        "initializer destroyed",
        "exit 0",
    };
    const auto from = r.find("event loop ended");
    ASSERT_TRUE(from);
    std::vector<std::string> seen;
    for (std::size_t i = *from + 1; i < r.events.size(); ++i)
        if (r.events[i].text.rfind("log 2 deleted", 0) == 0 || r.events[i].text.rfind("destroyed ", 0) == 0
            || r.events[i].text.rfind("initializer destroyed", 0) == 0 || r.events[i].text.rfind("exit", 0) == 0)
            seen.push_back(r.events[i].text);
    EXPECT_EQ(seen, expected);
}

TEST_F(AppInitializerRun, ServicesGetTheirConstructorArguments)
{
    lumora::test::TempDir feeds;
    const std::string news = (feeds / "news.json").string();
    const ProbeRun r = run({"--news", news});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QString clientId = QSettings(QStringLiteral("example.org"), QStringLiteral("Vexa Pixshrink"))
                                 .value(QStringLiteral("Analytics/clientId"))
                                 .toString();
    EXPECT_FALSE(clientId.isEmpty());
    EXPECT_EQ(r.line("analytics "), "analytics pool=yes tracking='' client=" + clientId.toStdString()
            + " name=Vexa Pixshrink version=1.5.0.0280 endpoints=1");
    EXPECT_EQ(r.line("agreement "), "agreement vexapixshrink|eula|1");
    EXPECT_EQ(r.line("news "), "news pool=yes url=file://" + news);
    EXPECT_EQ(r.line("manager "),
        "manager vexapixshrink|Vexa Pixshrink|1.5.0.0280|https://dl.example.org/appcast.xml pool=yes");
    // The run count includes this run.
    EXPECT_EQ(r.line("messages "), "messages https://dl.example.org/messages.xml|1.5.0.0280|linux-64|1 pool=yes");
    EXPECT_TRUE(r.has("log 2 created, site = https://www.example.org/pixshrink, support = mailto:support@example.org"));
    EXPECT_EQ(r.count("destroyed Analytics"), 1u);
}

TEST_F(AppInitializerRun, FeedOptionsReplaceTheLinks)
{
    const ProbeRun r = run({"--appcast", "/feeds/appcast.xml", "-m", "/feeds/messages.xml"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.line("news "), "news pool=yes url=https://dl.example.org/news.json");
    EXPECT_EQ(r.line("manager "),
        "manager vexapixshrink|Vexa Pixshrink|1.5.0.0280|file:///feeds/appcast.xml pool=yes");
    EXPECT_EQ(r.line("messages ").rfind("messages file:///feeds/messages.xml|", 0), 0u);
}

// Feed files named by path, absolute or against the working folder, are
// read by the update manager, the message centre and the news centre alike.
struct FeedFilesCase {
    const char* name;
    // Where the probe runs, below the test's folder.
    std::string working;
    // The folder the options name: against the working folder, or with a
    // leading "/" the absolute path of that folder below the test's folder.
    std::string named;
};

void PrintTo(const FeedFilesCase& c, std::ostream* os)
{
    *os << c.name;
}

class AppInitializerFeedFiles : public AppInitializerRun, public ::testing::WithParamInterface<FeedFilesCase> {
protected:
    static void write(const boost::filesystem::path& path, const std::string& text)
    {
        QFile file(QString::fromStdString(path.string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(text));
    }
};

TEST_P(AppInitializerFeedFiles, EachFeedOptionReadsTheFileItNames)
{
    lumora::test::TempDir root;
    const auto feeds = root / "my feeds";
    boost::filesystem::create_directories(feeds);
    write(feeds / "appcast.xml",
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>Release</title>"
        "<sparkle:version>1.7.0.1</sparkle:version><enclosure url=\"https://example.org/u.zip\" md5=\"m\" "
        "sparkle:os=\"linux-64\"/><description>notes</description></item></channel></rss>");
    write(feeds / "messages.xml",
        "<messages><message><id>local</id><content>from a file</content></message></messages>");
    write(feeds / "news.json", R"({"news": [
        {"title": "A", "preview_image": "a.png", "timestamp": 1700000000000, "id": "11111111-1111-1111-1111-111111111111"},
        {"title": "B", "preview_image": "b.png", "timestamp": 1700000000001, "id": "22222222-2222-2222-2222-222222222222"}
    ]})");
    const std::string named = GetParam().named.empty() ? std::string() : GetParam().named + "/";
    const std::string prefix = named.empty() || named.front() != '/' ? named : root.str() + named;
    ProbeRun r;
    {
        const WorkingFolder scope(root / GetParam().working);
        r = run({"-a", prefix + "appcast.xml", "-m", prefix + "messages.xml", "--news", prefix + "news.json"},
            {"LUMORA_PROBE_FEEDS=1"});
    }
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.line("appcast "), "appcast available 1.7.0.1");
    EXPECT_EQ(r.line("message received"), "message received local");
    EXPECT_EQ(r.line("news received="), "news received=2");
    // Each service got the one file: URL its check and its download read.
    const std::string folder =
        QUrl::fromLocalFile(QString::fromStdString(feeds.string())).toString(QUrl::FullyEncoded).toStdString();
    EXPECT_EQ(r.line("manager "),
        "manager vexapixshrink|Vexa Pixshrink|1.5.0.0280|" + folder + "/appcast.xml pool=yes");
    EXPECT_EQ(r.line("messages ").rfind("messages " + folder + "/messages.xml|", 0), 0u);
    EXPECT_EQ(r.line("news "), "news pool=yes url=" + folder + "/news.json");
}

INSTANTIATE_TEST_SUITE_P(Paths, AppInitializerFeedFiles,
    ::testing::Values(FeedFilesCase{"Absolute", ".", "/my feeds"},
        FeedFilesCase{"RelativeToTheWorkingFolder", "my feeds", ""},
        FeedFilesCase{"RelativeWithAFolder", ".", "my feeds"},
        FeedFilesCase{"RelativeWithDots", "my feeds", "../my feeds"}),
    [](const ::testing::TestParamInfo<FeedFilesCase>& info) { return std::string(info.param.name); });

TEST_F(AppInitializerRun, LiveSingletonsAreNotCreatedTwice)
{
    const ProbeRun r = run({}, {"LUMORA_PROBE_PRECREATE=1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.line("abtesting "), "abtesting id=7");
    EXPECT_EQ(r.line("analytics ").rfind("analytics pool=yes tracking='early' client=c name=n version=v endpoints=2", 0), 0u);
    EXPECT_EQ(r.count("destroyed ABTesting"), 1u);
    EXPECT_EQ(r.count("destroyed Analytics"), 1u);
}

// Relative XDG folders are ignored: a start from the user's picture folder
// makes nothing there and uses the home's defaults, the instance lock
// included.
TEST_F(AppInitializerRun, RelativeXdgFoldersGiveWayToTheHomesDefaults)
{
    lumora::test::TempDir work;
    const std::vector<std::string> relative{"XDG_DATA_HOME=data", "XDG_CONFIG_HOME=config"};
    ProbeRun r;
    {
        WorkingFolder in(work.str());
        r = run({}, relative);
    }
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.has("hook exec"));
    EXPECT_TRUE(r.has("log 3 a relative path in XDG_DATA_HOME is ignored"));
    EXPECT_TRUE(r.has("log 3 a relative path in XDG_CONFIG_HOME is ignored"));
    EXPECT_FALSE(r.has("log 3 No instance lock"));
    EXPECT_TRUE(boost::filesystem::is_empty(work.path()));

    EXPECT_TRUE(boost::filesystem::is_regular_file(home / ".config" / "example.org" / "ApplicationDirectories.conf"));
    const auto dataFolder = home / ".local" / "share" / "example.org" / "Vexa Pixshrink";
    ASSERT_TRUE(boost::filesystem::is_directory(dataFolder / "SingleInstance"));
    bool logFile = false;
    for (const auto& entry : boost::filesystem::recursive_directory_iterator(dataFolder))
        logFile = logFile || entry.path().extension() == ".log";
    EXPECT_TRUE(logFile);
}

TEST_F(AppInitializerRun, RelativeXdgDataHomeMeetsTheFirstInstanceAtTheHomesDefault)
{
    ChildProcess first({firstInstance, "--serve", key},
        envWith({"XDG_DATA_HOME=" + (home / ".local" / "share").string()}));
    ASSERT_EQ(first.readLine(10s), std::optional<std::string>("FIRST"));
    lumora::test::TempDir work;
    ProbeRun r;
    {
        WorkingFolder in(work.str());
        r = run({"second"}, {"XDG_DATA_HOME=data", "XDG_CONFIG_HOME=config"});
    }
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(first.readLine(10s), std::optional<std::string>(probe + " second"));
    EXPECT_FALSE(r.has("hook exec"));
    EXPECT_TRUE(boost::filesystem::is_empty(work.path()));
}

} // namespace

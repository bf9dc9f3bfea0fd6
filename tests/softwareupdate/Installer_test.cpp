// The installer mode in this process: the source folder is set on the
// installer, the installation is a temporary folder.
#include "softwareupdate/Installer.h"
#include "softwareupdate/Manager.h"
#include "softwareupdate/ProgramVersion.h"
#include "softwareupdate/RollbackCopy.h"
#include "softwareupdate/UninstallRecord.h"

#include "CollectServer.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "SignalCounter.h"
#include "SystemCallFaults.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"

#include "feedback/Analytics.h"
#include "lumora/http/HttpRequestsPool.h"
#include "platform/FakeProcessLauncher.h"
#include "platform/IniUninstallRecordStore.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using lumora::test::CollectServer;
using lumora::test::fileText;
using lumora::test::LogCapture;
using lumora::test::SignalCounter;
using lumora::test::waitFor;
using SoftwareUpdate::Installer;
using SoftwareUpdate::Parameters;

// The uninstall records store this code in a rearranged form. The first three groups are written
// backwards, so 6f1d2c3b becomes B3C2D1F6, and in the rest the two digits of each pair are
// swapped, so 8b7a becomes B8A7. The key in writeUninstallRecord() has to match this value.
const QString upgradeCode = QStringLiteral("{6f1d2c3b-4a5e-4f60-8b7a-9c0d1e2f3a4b}");

// Runs a real Installer against temporary folders, with the process launcher, the uninstall
// records and the analytics endpoint replaced by local ones. These replacements are process-wide,
// so the constructor sets them and the destructor takes them away again. Tests typically build an
// installer, wait for its quit request and then destroy it, because by default the relaunch
// happens in the installer's destruction.
class InstallerTest : public ::testing::Test {
protected:
    InstallerTest()
    {
        // The raw pointer is taken before the move, as ownership then passes to PlatformServices.
        // It is valid only until the launcher is replaced, which the destructor does and one test
        // does earlier.
        auto fake = std::make_unique<::Platform::FakeProcessLauncher>();
        launcher = fake.get();
        ::Platform::PlatformServices::setProcessLauncher(std::move(fake));
        ::Platform::PlatformServices::setUninstallRecordStore(std::make_unique<::Platform::IniUninstallRecordStore>(
            QString::fromStdString((settings.dir / "UninstallRecords.ini").string())));
        // Analytics hits go to the local collect server through the shared pool, so tests can
        // check which hits had arrived at a given moment.
        Feedback::Analytics::create(pool, QString(), QStringLiteral("cid"), QStringLiteral("Vexa Pixshrink"),
            QStringLiteral("1.6.0.0001"), QStringList { QString::fromStdString(collect.endpoint()) });
    }
    ~InstallerTest() override
    {
        // Analytics was created on the pool, so it goes before the pool is stopped. Both happen in
        // the body, while the pool, the context and the threads are still alive as members.
        Feedback::Analytics::destroyInstance();
        pool->stop();
        ::Platform::PlatformServices::setProcessLauncher(nullptr);
        ::Platform::PlatformServices::setUninstallRecordStore(nullptr);
    }

    // The first list entry stands where a command line has the program name, so the options start
    // at the second. The source is the prepared update folder; tests that stage the update
    // elsewhere call setSource() again. The caller owns the installer, and resetting it is a step
    // of the test, since that is when the relaunch comes.
    std::unique_ptr<Installer> makeInstaller(const QStringList& options)
    {
        auto installer = std::make_unique<Installer>(
            QSharedPointer<Parameters>::create(QStringList { "vexapixshrink" } + options), upgradeCode);
        installer->setSource(folders.source, QStringLiteral("vexapixshrink"));
        return installer;
    }

    // Runs install() until quitRequested; the analytics actions that had
    // arrived at that moment.
    std::vector<std::string> installUntilQuit(Installer& installer)
    {
        // Filled inside the quitRequested handler and not after the wait. A real process may end
        // right after that signal, so only hits that have reached the server by then count. Each
        // entry joins action and label, for example "Completed|" for a hit with an empty label.
        std::vector<std::string> atQuit;
        bool quit = false;
        QObject::connect(&installer, &Installer::quitRequested, [&] {
            quit = true;
            for (const auto& hit : collect.hits())
                atQuit.push_back(hit.value("ea") + "|" + hit.value("el"));
        });
        installer.install();
        // A timeout is recorded as a failure without ending the test, and the function then
        // returns an empty list.
        EXPECT_TRUE(waitFor([&] { return quit; }, 15000));
        return atQuit;
    }

    // Lines of the installer's own logger with exactly this text.
    std::size_t installerLines(const std::string& message) const
    {
        // containing() can also return longer messages that include the text, so each record is
        // compared in full and its logger name checked. Each match adds 1, since the condition
        // converts to 0 or 1.
        std::size_t count = 0;
        for (const auto& record : capture.containing(message))
            count += record.message == message && record.className == std::optional<std::string>("Installer");
        return count;
    }

    // The installation is as the copy of it made before, and no backup is left.
    void expectAsBefore(const QString& before) const
    {
        // An empty result means the two trees are equal. The copy to compare with must be made
        // before install() and must lie outside the installation, or it would itself be part of
        // the difference.
        EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
        EXPECT_TRUE(QDir(folders.destination)
                        .entryList({ SoftwareUpdate::RollbackCopy::backupPrefix() + "*" }, QDir::AllEntries | QDir::Hidden)
                        .isEmpty());
    }

    // Compares whole "action|label" entries, so an expected entry needs its full label and
    // "Completed|" matches only a hit without one.
    static bool contains(const std::vector<std::string>& hits, const std::string& hit)
    {
        return std::find(hits.begin(), hits.end(), hit) != hits.end();
    }

    // Members are built in this order and destroyed in reverse. The settings and folders come
    // first, so they exist before the constructor body uses them and outlast the server, the
    // threads and the log capture below.
    lumora::test::IsolatedUpdateSettings settings;
    lumora::test::UpdateFolders folders;
    ::Platform::FakeProcessLauncher* launcher = nullptr;
    CollectServer collect;
    // The worker thread comes before the context that takes its executor, and the context before
    // the pool created on it, so each is destroyed before what it relies on.
    boost::asio::thread_pool threads { 1 };
    lumora::http::HttpApplicationContext context { boost::asio::executor(threads.get_executor()) };
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
    LogCapture capture;
};

TEST_F(InstallerTest, WithoutTheInstallParameterNothingIsCopiedAndTheProcessQuits)
{
    auto installer = makeInstaller({});
    // started() must not be emitted here, because the front end opens its progress view on that
    // signal.
    SignalCounter started(installer.get(), &Installer::started);
    const auto atQuit = installUntilQuit(*installer);
    // The analytics label is the log message with "SoftwareUpdate::Installer: " in front; the log
    // line checked below has the bare message.
    EXPECT_TRUE(contains(atQuit, "Failed|SoftwareUpdate::Installer: no install parameter, quiting"));
    EXPECT_EQ(started.count, 0);
    ASSERT_EQ(installerLines("no install parameter, quiting"), 1u);
    EXPECT_EQ(capture.containing("no install parameter, quiting").front().severity, lumora::severity_level::error);
    EXPECT_EQ(installerLines("install update requested"), 1u);
    // Only the failure is required to have arrived by the time of the quit. The "Started" hit may
    // still be on its way, so the test waits for both before counting it.
    ASSERT_TRUE(collect.waitForHits(2));
    EXPECT_EQ(collect.count("Update", "Started"), 1u);
    // Destroyed before the checks because a relaunch would come from the destructor; checking
    // earlier would miss it.
    installer.reset();
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "old notes");
    EXPECT_TRUE(launcher->launches.isEmpty());
}

TEST_F(InstallerTest, CopiesTheUpdateOverTheInstallationAndRelaunchesIt)
{
    // The installer is the new program running from the update, so the application version of this
    // process is the version being installed. It is also the version expected in the uninstall
    // record below.
    QCoreApplication::setApplicationVersion("1.6.0.0001");
    auto installer = makeInstaller({ "--suinstall=" + folders.destination });
    SignalCounter completed(installer.get(), &Installer::completed);
    QList<Installer::Error> failures;
    QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
    // The file is read inside the started() handler. Finding "old notes" there shows that the
    // signal comes before the copy touches the installation, so the progress view can open first.
    QByteArray atStart;
    QObject::connect(installer.get(), &Installer::started,
        [&] { atStart = fileText(folders.destination + "/release-note.txt"); });

    const auto atQuit = installUntilQuit(*installer);
    EXPECT_EQ(atStart, "old notes");
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(completed.count, 1);
    EXPECT_TRUE(contains(atQuit, "Completed|"));
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "new notes");
    EXPECT_EQ(fileText(folders.destination + "/data/new.txt"), "new data");
    // The copy merges into the installation: a file in a shared folder and one at the top level
    // that the update does not bring both stay as they were.
    EXPECT_EQ(fileText(folders.destination + "/data/old.txt"), "old data");
    EXPECT_EQ(fileText(folders.destination + "/only-here.txt"), "mine");
    EXPECT_TRUE(QFileInfo(folders.destination + "/vexapixshrink").isExecutable());
    EXPECT_EQ(capture.count("copying from " + folders.source.toStdString() + " to " + folders.destination.toStdString()), 1u);
    const QString program = folders.destination + "/vexapixshrink";
    // The command is worked out and logged before the quit, while the launch itself comes later,
    // as the empty launch list below shows.
    EXPECT_EQ(capture.count(QStringLiteral("shell command init: path %1, absoluteFilePath %2")
                                .arg(folders.destination, program)
                                .toStdString()),
        1u);
    // The log quotes the option's value as a shell line would. The argument handed to the launcher
    // has no quotes, which is checked after the reset.
    EXPECT_EQ(capture.count(QStringLiteral("shell command: \"%1\" --suupdated=\"true\"").arg(program).toStdString()), 1u);
    // Nothing was registered: the update registers the installation, and the
    // next update's check reads the version installed now.
    EXPECT_EQ(capture.count("Can not find Upgrade GUID in registry"), 0u);
    EXPECT_EQ(installerLines(QStringLiteral("Uninstall record created: DisplayName='UpdateTest' "
                                            "DisplayVersion=1.6.0.0001 InstallLocation=%1")
                                 .arg(folders.destination)
                                 .toStdString()),
        1u);
    // Reads the record back through the same function that the next update's check would use, so a
    // record written in a form that cannot be found again fails here.
    const auto installed = SoftwareUpdate::UninstallRecord::installedVersion(
        ::Platform::PlatformServices::uninstallRecordStore(), upgradeCode, "UpdateTest");
    EXPECT_EQ(installed.state, SoftwareUpdate::UninstallRecord::InstalledVersion::Recorded);
    EXPECT_EQ(installed.version, "1.6.0.0001");
    EXPECT_TRUE(launcher->launches.isEmpty());

    // By default the destructor does the relaunch, so the new program starts only after install()
    // has finished and the quit was requested. The launch is not waited for, as the old process is
    // on its way out.
    installer.reset();
    ASSERT_EQ(launcher->launches.size(), 1);
    EXPECT_EQ(launcher->launches.front().program, program);
    EXPECT_EQ(launcher->launches.front().arguments, QStringList { "--suupdated=true" });
    EXPECT_FALSE(launcher->launches.front().waited);
}

TEST_F(InstallerTest, TheRelaunchedProgramGetsExactlyTheUpdatedOption)
{
    ::Platform::PlatformServices::setProcessLauncher(nullptr);
    const QString output = QString::fromStdString((folders.dir / "args.txt").string());
    // The child process inherits the environment, so the script learns its output path without an
    // extra argument that would disturb what is being tested.
    qputenv("LUMORA_UPDATE_ARGS", output.toUtf8());
    // Written into the update's source, so the copy puts the script in place of the installed
    // program. It prints one argument per line, which would show an option split in two or an
    // extra one.
    lumora::test::writeTextFile(folders.source + "/vexapixshrink",
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$LUMORA_UPDATE_ARGS\"\n",
        lumora::test::executable);
    auto installer = makeInstaller({ "--suinstall=" + folders.destination });
    installUntilQuit(*installer);
    EXPECT_FALSE(QFileInfo::exists(output));
    installer.reset();
    // The shell creates the output file empty before its loop writes to it, so existence alone
    // would be too early a sign. The wait is for content.
    ASSERT_TRUE(waitFor([&] { return QFileInfo(output).size() > 0; }));
    EXPECT_EQ(fileText(output), "--suupdated=true\n");
    qunsetenv("LUMORA_UPDATE_ARGS");
}

TEST_F(InstallerTest, WithNoLaunchNothingIsStarted)
{
    auto installer = makeInstaller({ "--suinstall=" + folders.destination, "--sunolaunch=true" });
    SignalCounter completed(installer.get(), &Installer::completed);
    installUntilQuit(*installer);
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "new notes");
    // The text is a part of both "shell command init: ..." and "shell command: ...", so a count of
    // 0 shows that no command was even prepared.
    EXPECT_EQ(capture.count("shell command"), 0u);
    installer.reset();
    EXPECT_TRUE(launcher->launches.isEmpty());
}

TEST_F(InstallerTest, UnderCallOnQuitTheRelaunchComesWithTheQuit)
{
    auto installer = makeInstaller({ "--suinstall=" + folders.destination });
    installer->setShellBehavior(Installer::CallOnQuit);
    installUntilQuit(*installer);
    EXPECT_TRUE(launcher->launches.isEmpty());
    // In this mode the launch hangs on applicationAboutToQuit() and not on the destructor. The
    // count must still be 1 after the reset, or the program would be started twice.
    installer->applicationAboutToQuit();
    EXPECT_EQ(launcher->launches.size(), 1);
    installer.reset();
    EXPECT_EQ(launcher->launches.size(), 1);
}

TEST_F(InstallerTest, ARelaunchThatCannotStartIsAShellError)
{
    launcher->succeed = false;
    auto installer = makeInstaller({ "--suinstall=" + folders.destination });
    installUntilQuit(*installer);
    // Connected only after the installation has finished, so the list holds just what the relaunch
    // reports. That failure is emitted during the reset below, and the list has to outlive the
    // installer.
    QList<Installer::Error> failures;
    QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
    installer.reset();
    EXPECT_EQ(failures, QList<Installer::Error> { Installer::ShellError });
    // The logged code is the numeric value of the error, and 3 is ShellError, the same number the
    // failure box shows as "Error 3".
    ASSERT_EQ(installerLines("failed, code: 3"), 1u);
    EXPECT_EQ(capture.containing("failed, code: 3").front().severity, lumora::severity_level::error);
}

TEST_F(InstallerTest, ACopyFailingPartWayLeavesTheInstallationAsItWas)
{
    // Many small files go with one of 256 KiB. Under the limit of 64 KiB set below the small ones
    // can be written and the big one cannot, so the copy fails on a file and not at the outset.
    for (int i = 0; i < 20; ++i)
        lumora::test::writeTextFile(folders.source + QStringLiteral("/data/f%1.txt").arg(i), "small");
    lumora::test::writeTextFile(folders.source + "/data/big.bin", QByteArray(256 * 1024, 'b'));
    const QString before = QString::fromStdString((folders.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
    auto installer = makeInstaller({ "--suinstall=" + folders.destination });
    QList<Installer::Error> failures;
    SignalCounter completed(installer.get(), &Installer::completed);
    QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
    std::vector<std::string> atQuit;
    {
        // The limit holds until the installer asks to quit, so putting the installation back has
        // to work under it too. The copy used for comparison was made before and the checks run
        // after it has ended.
        lumora::test::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        atQuit = installUntilQuit(*installer);
    }
    EXPECT_EQ(failures, QList<Installer::Error> { Installer::CopyDirectoryError });
    EXPECT_EQ(completed.count, 0);
    EXPECT_TRUE(contains(atQuit, "Failed|SoftwareUpdate::Installer: failed, code: 2"));
    EXPECT_EQ(installerLines("failed, code: 2"), 1u);
    // The cause is the failed call's errno text.
    EXPECT_EQ(installerLines("copy failed: copy failed (File too large), the installation was restored"), 1u);
    expectAsBefore(before);
    installer.reset();
    EXPECT_TRUE(launcher->launches.isEmpty());
}

// A copy that throws part-way, with entries of the installation already
// replaced, fails with its line and puts the installation back; the next
// install copies.
TEST_F(InstallerTest, ACopyThatThrowsPartWayFailsAndRestores)
{
    const QString before = QString::fromStdString((folders.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
    const QString destination = folders.destination;
    // Shared and atomic because the copy step may run on another thread; the step holds its own
    // reference to the flag.
    auto thrown = std::make_shared<std::atomic<bool>>(false);
    Installer::setCopyStepForTesting([destination, thrown] {
        // Throws only once the installation holds something of the update. Either file may be
        // copied first, so the step looks for both: the new file being there, or the old one
        // having its new text. A throw at the very first step would leave nothing to restore.
        if (QFileInfo::exists(destination + "/data/new.txt") || fileText(destination + "/release-note.txt") == "new notes") {
            *thrown = true;
            throw std::runtime_error("thrown for the test");
        }
    });
    auto installer = makeInstaller({ "--suinstall=" + folders.destination });
    QList<Installer::Error> failures;
    SignalCounter completed(installer.get(), &Installer::completed);
    QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
    installUntilQuit(*installer);
    // The step is set for the class and not for one installer, so it would otherwise throw in the
    // second installation below as well.
    Installer::setCopyStepForTesting({});
    // Shows that the step did throw. Without this check, a step that was not reached at the right
    // moment would be harder to tell from another cause.
    EXPECT_TRUE(*thrown);
    EXPECT_EQ(failures, QList<Installer::Error> { Installer::CopyDirectoryError });
    EXPECT_EQ(completed.count, 0);
    EXPECT_EQ(installerLines("copy failed: thrown for the test, the installation was restored"), 1u);
    expectAsBefore(before);
    installer.reset();
    EXPECT_TRUE(launcher->launches.isEmpty());

    // A second installer over the restored folder must succeed, so the failed run may leave
    // nothing behind that blocks the next one.
    auto next = makeInstaller({ "--suinstall=" + folders.destination, "--sunolaunch=true" });
    SignalCounter nextCompleted(next.get(), &Installer::completed);
    installUntilQuit(*next);
    EXPECT_EQ(nextCompleted.count, 1);
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "new notes");
}

// A release holding a name that is not UTF-8, which Qt cannot carry: the
// install fails and the installation is as it was, never "completed".
TEST_F(InstallerTest, AReleaseWithANameThatIsNotUtf8FailsAndRestores)
{
    // The byte E9 is "é" in Latin-1. In UTF-8 it opens a sequence of three bytes, and the "."
    // after it cannot continue one, so the name is invalid. It is kept as raw bytes because a
    // QString would not bring the same name back.
    const QByteArray name = "caf\xe9.txt";
    ASSERT_TRUE(lumora::test::writeRawFile(QFile::encodeName(folders.source) + '/' + name, "new"));
    // The installation holds the same name with older content, so the comparison at the end also
    // covers an existing file that Qt cannot name.
    ASSERT_TRUE(lumora::test::writeRawFile(QFile::encodeName(folders.destination) + '/' + name, "old"));
    const QString before = QString::fromStdString((folders.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
    auto installer = makeInstaller({ "--suinstall=" + folders.destination });
    QList<Installer::Error> failures;
    SignalCounter completed(installer.get(), &Installer::completed);
    QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
    installUntilQuit(*installer);
    EXPECT_EQ(failures, QList<Installer::Error> { Installer::CopyDirectoryError });
    EXPECT_EQ(completed.count, 0);
    EXPECT_EQ(installerLines("completed"), 0u);
    // The expected text is built with strerror(), as the wording for an error number depends on
    // the C library.
    EXPECT_EQ(installerLines("copy failed: copy failed (" + std::string(std::strerror(EILSEQ))
                  + "), the installation was restored"),
        1u);
    EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
    installer.reset();
    EXPECT_TRUE(launcher->launches.isEmpty());
}

TEST_F(InstallerTest, AMissingInstallationFolderIsNotCreated)
{
    // The parent folder exists and can be written to, so creating the folder would work. The copy
    // has to refuse by itself, since a mistyped path must not become a new installation.
    const QString missing = folders.destination + "/missing";
    auto installer = makeInstaller({ "--suinstall=" + missing });
    QList<Installer::Error> failures;
    QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
    installUntilQuit(*installer);
    EXPECT_EQ(failures, QList<Installer::Error> { Installer::CopyDirectoryError });
    EXPECT_FALSE(QFileInfo::exists(missing));
    installer.reset();
    EXPECT_TRUE(launcher->launches.isEmpty());
}

TEST_F(InstallerTest, AnInstallerDeletedDuringTheWaitCopiesNothing)
{
    auto installer = makeInstaller({ "--suinstall=" + folders.destination });
    SignalCounter started(installer.get(), &Installer::started);
    installer->install();
    // started() is emitted within install(), but the copy begins only later, from a wait. The
    // reset below falls into that gap.
    EXPECT_EQ(started.count, 1);
    installer.reset();
    // The condition is false throughout, so this just lets events run for 300 ms. A copy still
    // pending after the installer's destruction would show itself in that time through its
    // "starting" line or the changed file.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(installerLines("starting"), 0u);
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "old notes");
    EXPECT_TRUE(launcher->launches.isEmpty());
}

// The update staged in the manager's update folder, as the manager unpacks
// it: <update folder>/<unpacked>/vexapixshrink.
QString stageInUpdateFolder(const QString& source)
{
    // The path returned is the folder with the program's files, to be given to setSource(). Its
    // parent "unpacked" is the entry of the update folder that is removed when the update is
    // refused, so tests look at the parent to see whether it went.
    const QString staged = SoftwareUpdate::Manager::updateFolder() + "/unpacked/vexapixshrink";
    QDir().mkpath(QFileInfo(staged).path());
    EXPECT_TRUE(lumora::test::copyTree(source, staged));
    return staged;
}

// Ends with a slash, so the names of the values are appended directly.
const QString recordedProduct = QStringLiteral("Uninstall/{01234567-89AB-CDEF-0123-456789ABCDEF}/");

// The uninstall record of the product installed in the folder with this
// version; no "InstallLocation" for an empty folder.
void writeUninstallRecord(const QString& path, const QString& displayVersion, const QString& folder)
{
    // QSettings writes its changes at the latest when it is destroyed, so the file is complete
    // once this function returns and the installer can read it.
    QSettings record(path, QSettings::IniFormat);
    // Links the two codes in their rearranged form: the upgrade code first, then the product code,
    // where 01234567 is written backwards as 76543210 and 89AB as BA98. If either differs from its
    // plain form by more than this, the product is not found.
    record.setValue("Installer/UpgradeCodes/B3C2D1F6E5A406F4B8A7C9D0E1F2A3B4/76543210BA98FEDC1032547698BADCFE", "");
    record.setValue(recordedProduct + "DisplayName", "UpdateTest");
    record.setValue(recordedProduct + "DisplayVersion", displayVersion);
    if (!folder.isEmpty())
        record.setValue(recordedProduct + "InstallLocation", folder);
}

// A program file's text carrying this version, as a build embeds it.
QByteArray carrying(const QByteArray& version)
{
    // The version stands between the start marker and "@", so "1.7.0.0001" is found as marker,
    // version, "@". The result can be joined with another one to make a program that carries two
    // versions.
    return "#!/bin/sh\n# program" + QByteArray(LUMORA_PROGRAM_VERSION_START) + version + "@\n# end\n";
}

// The update replaces only an installation older than itself, as its record
// tells at the moment of the copy (its program carrying no version): a release installed by hand since the
// update was staged stays, and so does one whose version cannot be read. The
// staged update is then removed.
TEST_F(InstallerTest, OnlyAnOlderInstallationIsReplaced)
{
    const QString records = QString::fromStdString((settings.dir / "UninstallRecords.ini").string());
    // The parts of a version are compared in order: 1.6.0.0001 is newer than 1.5.0.0280 because 6
    // is greater than 5, although the last part is smaller. An equal version counts as not newer.
    // A version that cannot be read refuses the update, while no record at all lets it through.
    const struct {
        const char* name;
        // Null and empty differ here: {} gives a null string and no record is written, while ""
        // writes a record whose version is empty.
        QString recorded; // the record's "DisplayVersion"; null: no record
        QByteArray recordText; // written as the record file instead, when set
        bool replaced;
        // Left empty in the rows where the update is installed, as those return before the line is
        // looked at.
        std::string line;
    } cases[] = {
        { "older", "1.5.0.0280", {}, true, "" },
        { "no record", {}, {}, true, "" },
        { "newer, installed by hand", "1.7.0.0001", {}, false,
            "not installed: version 1.6.0.0001 is not newer than the installed version 1.7.0.0001" },
        { "the same", "1.6.0.0001", {}, false,
            "not installed: version 1.6.0.0001 is not newer than the installed version 1.6.0.0001" },
        { "not a version", "1.7.beta", {}, false,
            "not installed over version 1.6.0.0001: the installed version cannot be read: Failed to extract the "
            "version from 1.7.beta" },
        // The comparison would take the part it cannot read as 0 and so the
        // newer installation for an older one.
        { "an empty part", "1.6..5", {}, false,
            "not installed over version 1.6.0.0001: the installed version cannot be read: Failed to extract the "
            "version from 1.6..5" },
        { "a part beyond int", "3000000000.0", {}, false,
            "not installed over version 1.6.0.0001: the installed version cannot be read: Failed to extract the "
            "version from 3000000000.0" },
        { "no version", "", {}, false,
            "not installed over version 1.6.0.0001: the installed version cannot be read: Application version has "
            "invalid format: " },
        { "records not in the settings format", {}, "[Installer]\nUpgradeCodes\\x=\n[\n", false,
            "not installed over version 1.6.0.0001: the installed version cannot be read: the uninstall records "
            "cannot be read: " + records.toStdString() + " (it is not in the settings format)" },
    };
    QCoreApplication::setApplicationVersion("1.6.0.0001");
    const QString before = QString::fromStdString((folders.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            // installerLines() counts over all records captured so far, so the lines of earlier
            // rows must go first; rows that share a message would otherwise add up.
            capture.clear();
            // Each row starts from the same installation, since a row that installs the update
            // changes it.
            ASSERT_TRUE(QDir(folders.destination).removeRecursively());
            ASSERT_TRUE(lumora::test::copyTree(before, folders.destination));
            // Removed for each row, so that "no record" really starts without one and no value of
            // the row before remains.
            QFile::remove(records);
            if (!row.recordText.isEmpty())
                lumora::test::writeTextFile(records, row.recordText);
            else if (!row.recorded.isNull())
                writeUninstallRecord(records, row.recorded, folders.destination);
            QDir(SoftwareUpdate::Manager::updateFolder()).removeRecursively();
            const QString staged = stageInUpdateFolder(folders.source);
            auto installer = makeInstaller({ "--suinstall=" + folders.destination, "--sunolaunch=true" });
            installer->setSource(staged, QStringLiteral("vexapixshrink"));
            SignalCounter completed(installer.get(), &Installer::completed);
            QList<Installer::Error> failures;
            QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
            installUntilQuit(*installer);
            // Destroyed before the checks, so that they also cover what the installer does at its
            // end.
            installer.reset();
            if (row.replaced) {
                EXPECT_EQ(completed.count, 1);
                EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "new notes");
                return;
            }
            EXPECT_EQ(completed.count, 0);
            // A refusal is reported as CancelError, the error for which the front end closes its
            // view without a failure box. The user is not told of an error for an installation
            // that is already up to date.
            EXPECT_EQ(failures, QList<Installer::Error> { Installer::CancelError });
            expectAsBefore(before);
            EXPECT_EQ(installerLines(row.line), 1u);
            EXPECT_EQ(installerLines("starting"), 0u);
            // The whole entry of the update folder has to go, not just the program's folder in it;
            // otherwise the refused update would remain there.
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(staged).path()));
            EXPECT_TRUE(launcher->launches.isEmpty());
        }();
    }
}

// The check reads the version of what the copy replaces: the version the
// program in the installation folder carries, else the record's only when the
// record is of that folder. A record of another folder (a moved installation)
// or a release copied in by hand and never started does not decide.
TEST_F(InstallerTest, TheCheckReadsTheVersionOfTheProgramItReplaces)
{
    const QString records = QString::fromStdString((settings.dir / "UninstallRecords.ini").string());
    const QString program = folders.destination + "/vexapixshrink";
    const QString elsewhere = QString::fromStdString((folders.dir / "moved from").string());
    const QString link = QString::fromStdString((folders.dir / "link to the installation").string());
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The link gives the installation a second path. A record holding that path must still count
    // as a record of this folder, so a plain comparison of the two strings is not enough.
    ASSERT_TRUE(QFile::link(folders.destination, link));
    const std::string refused = "not installed over version 1.6.0.0001: the installed version cannot be read: ";
    // Program and record disagree in the first two rows, and the program decides: 1.7.0.0001 in
    // the file refuses the update although the record says 1.5.0.0280, and the other way round it
    // is installed. The record counts only for a program without a version. If neither tells, the
    // update is installed and a line says why the version is not known.
    const struct {
        const char* name;
        QString recorded; // the record's "DisplayVersion"; null: no record
        QString location; // its "InstallLocation"
        // A null text leaves the fixture's program in place, which the check treats as carrying no
        // version.
        QByteArray programText; // the installed program; null: as the fixture has it, without a version
        // Something in the program's place that is not a file is an unreadable version, not a
        // missing one, so the update is refused even though the record names an older release.
        bool notAFile; // a folder in the program's place
        bool replaced;
        std::string line;
    } cases[] = {
        { "a newer release copied in by hand, never started", "1.5.0.0280", folders.destination,
            carrying("1.7.0.0001"), false, false,
            "not installed: version 1.6.0.0001 is not newer than the installed version 1.7.0.0001" },
        { "an older release copied over a newer registered one", "1.7.0.0001", folders.destination,
            carrying("1.5.0.0280"), false, true, "" },
        { "moved, the record's folder holds a newer release", "1.7.0.0001", elsewhere, {}, false, true,
            "the installed version is not known: " + program.toStdString()
                + " carries no version, and the uninstall record is of " + elsewhere.toStdString()
                + "; installing over it" },
        { "moved, a newer release here", "1.5.0.0280", elsewhere, carrying("1.7.0.0001"), false, false,
            "not installed: version 1.6.0.0001 is not newer than the installed version 1.7.0.0001" },
        { "a record without a folder", "1.7.0.0001", "", {}, false, true,
            "the installed version is not known: " + program.toStdString()
                + " carries no version, and the uninstall record is of no folder; installing over it" },
        { "the record names the installation through a link", "1.7.0.0001", link, {}, false, false,
            "not installed: version 1.6.0.0001 is not newer than the installed version 1.7.0.0001" },
        { "nothing registered, no version here", {}, "", {}, false, true,
            "the installed version is not known: " + program.toStdString()
                + " carries no version, and nothing is registered; installing over it" },
        { "nothing registered, a newer release here", {}, "", carrying("1.7.0.0001"), false, false,
            "not installed: version 1.6.0.0001 is not newer than the installed version 1.7.0.0001" },
        { "a folder in the program's place", "1.5.0.0280", folders.destination, {}, true, false,
            refused + program.toStdString() + " is not a file" },
        { "a version that does not read", "1.5.0.0280", folders.destination, carrying("1.7.beta"), false, false,
            refused + "Failed to extract the version from 1.7.beta" },
        { "two versions", "1.5.0.0280", folders.destination,
            carrying("1.5.0.0280") + carrying("1.7.0.0001"), false, false,
            refused + program.toStdString() + " carries more than one version" },
    };
    QCoreApplication::setApplicationVersion("1.6.0.0001");
    // Two copies are needed here. "pristine" is the starting point of each row, while "before" is
    // taken anew once the row has changed the program, so a refused update is compared with what
    // it actually found.
    const QString pristine = QString::fromStdString((folders.dir / "pristine").string());
    const QString before = QString::fromStdString((folders.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, pristine));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            capture.clear();
            ASSERT_TRUE(QDir(folders.destination).removeRecursively());
            // Removing a folder that does not exist succeeds, so the first row passes here
            // although "before" has not been made yet.
            ASSERT_TRUE(QDir(before).removeRecursively());
            ASSERT_TRUE(lumora::test::copyTree(pristine, folders.destination));
            if (row.notAFile) {
                // The folder is given an entry of its own, so it is not an empty one that could be
                // replaced without notice.
                ASSERT_TRUE(QFile::remove(program) && QDir().mkpath(program + "/inside"));
            } else if (!row.programText.isNull()) {
                lumora::test::writeTextFile(program, row.programText, lumora::test::executable);
            }
            // Made after the row's program is in place; a copy taken earlier would differ from the
            // installation without the installer having done anything.
            ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
            QFile::remove(records);
            if (!row.recorded.isNull())
                writeUninstallRecord(records, row.recorded, row.location);
            QDir(SoftwareUpdate::Manager::updateFolder()).removeRecursively();
            const QString staged = stageInUpdateFolder(folders.source);
            auto installer = makeInstaller({ "--suinstall=" + folders.destination, "--sunolaunch=true" });
            installer->setSource(staged, QStringLiteral("vexapixshrink"));
            SignalCounter completed(installer.get(), &Installer::completed);
            QList<Installer::Error> failures;
            QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
            installUntilQuit(*installer);
            installer.reset();
            // Unlike in the test above, rows that install the update can have a line too, the one
            // that says the installed version is not known. An empty text means the row expects no
            // particular line.
            if (!row.line.empty()) {
                EXPECT_EQ(installerLines(row.line), 1u);
            }
            if (row.replaced) {
                EXPECT_EQ(completed.count, 1);
                EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "new notes");
                return;
            }
            EXPECT_EQ(completed.count, 0);
            EXPECT_EQ(failures, QList<Installer::Error> { Installer::CancelError });
            expectAsBefore(before);
            EXPECT_EQ(installerLines("starting"), 0u);
        }();
    }
}

// A newer release installed by hand registered itself at its start, with
// nothing registered before: an older update leaves it as it is.
TEST_F(InstallerTest, ANewerInstallationThatRegisteredItselfIsNotReplaced)
{
    const QString records = QString::fromStdString((settings.dir / "UninstallRecords.ini").string());
    // The test depends on starting with nothing registered, as a leftover record could refuse the
    // update for another reason.
    ASSERT_FALSE(QFileInfo::exists(records));
    SoftwareUpdate::UninstallRecord::Logger logger;
    // Writes the record through the same function a starting program would use and not by hand, so
    // the form it writes and the form the check reads are tested together.
    SoftwareUpdate::UninstallRecord::registerInstallation(::Platform::PlatformServices::uninstallRecordStore(),
        upgradeCode, "UpdateTest", "1.7.0.0001", folders.destination, logger);
    QCoreApplication::setApplicationVersion("1.6.0.0001");
    const QString before = QString::fromStdString((folders.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
    const QString staged = stageInUpdateFolder(folders.source);
    auto installer = makeInstaller({ "--suinstall=" + folders.destination, "--sunolaunch=true" });
    installer->setSource(staged, QStringLiteral("vexapixshrink"));
    SignalCounter completed(installer.get(), &Installer::completed);
    QList<Installer::Error> failures;
    QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
    installUntilQuit(*installer);
    installer.reset();

    EXPECT_EQ(completed.count, 0);
    EXPECT_EQ(failures, QList<Installer::Error> { Installer::CancelError });
    EXPECT_EQ(installerLines("not installed: version 1.6.0.0001 is not newer than the installed version 1.7.0.0001"), 1u);
    EXPECT_EQ(installerLines("starting"), 0u);
    expectAsBefore(before);
    // The refused update must not have registered itself: with its own 1.6.0.0001 in the record, a
    // later check would take the installation for an older one.
    const auto installed = SoftwareUpdate::UninstallRecord::installedVersion(
        ::Platform::PlatformServices::uninstallRecordStore(), upgradeCode, "UpdateTest");
    EXPECT_EQ(installed.version, "1.7.0.0001");
}

// The check reads the folder the copy writes: given as "link/../folder", the
// installation is the cleaned path's folder, not the one beside the link's
// target, which holds an older release and stays as it is.
TEST_F(InstallerTest, TheCheckReadsTheFolderTheCopyWrites)
{
    const QString name = QFileInfo(folders.destination).fileName();
    const QString beside = QString::fromStdString((folders.dir / "elsewhere").string());
    // A second installation with the same folder name, one level above the link's target. At
    // 1.5.0.0280 it is older than the update, so a check that read this folder would let the
    // update through.
    lumora::test::writeTextFile(beside + "/" + name + "/vexapixshrink", carrying("1.5.0.0280"), lumora::test::executable);
    ASSERT_TRUE(QDir().mkpath(beside + "/inner"));
    const QString link = QString::fromStdString((folders.dir / "link").string());
    // The system resolves "link/.." through the link, to the folder above "inner", which is
    // "elsewhere". Cleaning the path as text just drops "link/..", which leads back to the
    // fixture's folder. The path given below therefore names two different installations,
    // depending on who reads it.
    ASSERT_TRUE(QFile::link(beside + "/inner", link));
    lumora::test::writeTextFile(folders.destination + "/vexapixshrink", carrying("1.7.0.0001"), lumora::test::executable);
    QCoreApplication::setApplicationVersion("1.6.0.0001");
    const QString before = QString::fromStdString((folders.dir / "before").string());
    const QString besideBefore = QString::fromStdString((folders.dir / "elsewhere before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
    ASSERT_TRUE(lumora::test::copyTree(beside, besideBefore));
    const QString staged = stageInUpdateFolder(folders.source);
    // Read through the link this is the 1.5.0.0280 installation; as a cleaned path it is the one
    // at 1.7.0.0001. Check and copy must agree on the second, so the update is refused.
    auto installer = makeInstaller({ "--suinstall=" + link + "/../" + name, "--sunolaunch=true" });
    installer->setSource(staged, QStringLiteral("vexapixshrink"));
    SignalCounter completed(installer.get(), &Installer::completed);
    QList<Installer::Error> failures;
    QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
    installUntilQuit(*installer);
    installer.reset();

    EXPECT_EQ(completed.count, 0);
    EXPECT_EQ(failures, QList<Installer::Error> { Installer::CancelError });
    EXPECT_EQ(installerLines("not installed: version 1.6.0.0001 is not newer than the installed version 1.7.0.0001"), 1u);
    expectAsBefore(before);
    // The older installation must be untouched as well, which rules out a check of one folder
    // followed by a copy into the other.
    EXPECT_EQ(lumora::test::treeDifference(besideBefore, beside), "");
}

// "Install and Relaunch" over a newer installation brings back the program
// as it is installed, not told it was updated.
TEST_F(InstallerTest, AnUpdateNotInstalledRelaunchesTheInstalledProgramWhenAsked)
{
    const QString records = QString::fromStdString((settings.dir / "UninstallRecords.ini").string());
    // The fixture's program carries no version, so the record, which names this folder, decides
    // and refuses the update.
    writeUninstallRecord(records, "1.7.0.0001", folders.destination);
    QCoreApplication::setApplicationVersion("1.6.0.0001");
    const QString staged = stageInUpdateFolder(folders.source);
    // Without "--sunolaunch" a relaunch is asked for, and it must come even though nothing was
    // installed, as the user's program has been closed for the update.
    auto installer = makeInstaller({ "--suinstall=" + folders.destination });
    installer->setSource(staged, QStringLiteral("vexapixshrink"));
    QList<Installer::Error> failures;
    QObject::connect(installer.get(), &Installer::failed, [&](Installer::Error error) { failures << error; });
    installUntilQuit(*installer);
    installer.reset();

    EXPECT_EQ(failures, QList<Installer::Error> { Installer::CancelError });
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "old notes");
    ASSERT_EQ(launcher->launches.size(), 1);
    EXPECT_EQ(launcher->launches.front().program, folders.destination + "/vexapixshrink");
    // After a successful copy the argument would be "--suupdated=true". Here the list must be
    // empty, or the program would take itself for updated.
    EXPECT_TRUE(launcher->launches.front().arguments.isEmpty());
}

// The update a newer installation leaves uninstalled goes; one that cannot
// go is named with the error of the first entry that would not.
TEST_F(InstallerTest, AnUpdateNotInstalledThatCannotBeRemovedIsLoggedWithItsError)
{
    const QString records = QString::fromStdString((settings.dir / "UninstallRecords.ini").string());
    writeUninstallRecord(records, "1.7.0.0001", folders.destination);
    QCoreApplication::setApplicationVersion("1.6.0.0001");
    const QString staged = stageInUpdateFolder(folders.source);
    auto installer = makeInstaller({ "--suinstall=" + folders.destination, "--sunolaunch=true" });
    installer->setSource(staged, QStringLiteral("vexapixshrink"));
    {
        // Makes the removal of this one file fail with EACCES. The block also covers the
        // installer's destruction, so the fault is in place however late the removal comes, and
        // the count of 1 shows that it was really met.
        lumora::test::SystemCallFaults faults({ { lumora::test::SystemCall::Unlink, "release-note.txt", EACCES } });
        installUntilQuit(*installer);
        installer.reset();
        EXPECT_EQ(faults.failures(), 1);
    }
    // The update folder's entry that holds it.
    const QString entry = QFileInfo(staged).path();
    EXPECT_EQ(installerLines("the update could not be removed (" + std::string(std::strerror(EACCES))
                  + "): " + entry.toStdString()),
        1u);
    // The file whose removal failed is still there, so the logged line tells the truth about the
    // update folder.
    EXPECT_EQ(fileText(staged + "/release-note.txt"), "new notes");
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "old notes");
}

// A start of the program while the installer copies: its manager keeps the
// update folder the copy reads from, and the copy completes.
TEST_F(InstallerTest, AStartDuringTheCopyKeepsTheUpdateItCopiesFrom)
{
    for (int i = 0; i < 5; ++i)
        lumora::test::writeTextFile(folders.source + QStringLiteral("/data/f%1.txt").arg(i), "new");
    const QString staged = stageInUpdateFolder(folders.source);
    // The two flags hold the copy and the test in step. The copy sets "copying" and waits; the
    // test then starts a manager and afterwards sets "started" to let the copy go on. They are
    // atomic because the copy waits on a different thread from the one that runs the test.
    std::atomic<bool> copying { false };
    std::atomic<bool> started { false };
    Installer::setCopyStepForTesting([&] {
        // exchange() returns the value from before: false for the first step, which goes on to
        // wait below, and true for later ones, which return at once. Only the first step is held
        // up.
        if (copying.exchange(true))
            return;
        while (!started)
            std::this_thread::yield();
    });
    auto installer = makeInstaller({ "--suinstall=" + folders.destination, "--sunolaunch=true" });
    installer->setSource(staged, QStringLiteral("vexapixshrink"));
    SignalCounter completed(installer.get(), &Installer::completed);
    bool quit = false;
    QObject::connect(installer.get(), &Installer::quitRequested, [&] { quit = true; });
    installer->install();
    // From here until "started" is set, the copy stands in its first step, so the manager below is
    // sure to start while the installer still needs the folder.
    ASSERT_TRUE(waitFor([&] { return copying.load(); }, 15000));
    {
        // The start's manager resets at once.
        SoftwareUpdate::Manager start(QStringLiteral("vexapixshrink"), QStringLiteral("UpdateTest"),
            QStringLiteral("1.5.0.0280"), QStringLiteral("https://example.org/appcast.xml"), context, pool);
        // Constructing the manager is enough to trigger the reset, so the result can be checked
        // without running events. The staged file must still be there, and the log line shows that
        // the folder was kept on purpose.
        EXPECT_TRUE(QFileInfo::exists(staged + "/release-note.txt"));
        EXPECT_EQ(capture.count("update folder kept, an installer is copying from it"), 1u);
    }
    // Set after the manager has been destroyed, so the copy goes on only when the whole life of
    // that start is over, including whatever its destructor does.
    started = true;
    ASSERT_TRUE(waitFor([&] { return quit; }, 15000));
    // The step refers to local variables of this test, so it has to be taken back before they go
    // out of scope.
    Installer::setCopyStepForTesting({});
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(fileText(folders.destination + "/data/f4.txt"), "new");
    // While the installer exists it may still hold the update folder, so it has to go before the
    // next manager starts.
    installer.reset();

    // With the installer gone the folder goes at the next start.
    SoftwareUpdate::Manager next(QStringLiteral("vexapixshrink"), QStringLiteral("UpdateTest"),
        QStringLiteral("1.5.0.0280"), QStringLiteral("https://example.org/appcast.xml"), context, pool);
    // The same reset that kept the folder above now removes it whole, which shows that the hold
    // ended with the installer and does not leave the folder there for good.
    EXPECT_FALSE(QFileInfo::exists(SoftwareUpdate::Manager::updateFolder()));
}

} // namespace

/*
 * Drives the update manager through its whole cycle against loopback HTTP servers and compares
 * what it announces, logs, requests and leaves on disk. The parameterised fixture writes an
 * archive, serves it together with a feed that names it, and replaces the process launcher with a
 * fake, so that a started installer is normally a recorded launch and not a process. The usual
 * order is serve(), which creates the server, then makeManager(), which needs its port, then the
 * recorders, then offer() and download(). Results arrive asynchronously, so the tests wait for a
 * state or a failure before they compare. The installer is started when the manager is destroyed,
 * which is why many tests reset it before they look at the launches.
 */
#include "softwareupdate/Manager.h"
#include "softwareupdate/MetaTypes.h"

#include "ArchiveWriter.h"
#include "CollectServer.h"
#include "FakeNotificationServer.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "SettingsFolder.h"
#include "SignalCounter.h"
#include "SystemCallFaults.h"
#include "TempDir.h"
#include "TestCa.h"
#include "UpdateTestSupport.h"

#include "base/StoredSettings.h"
#include "feedback/Analytics.h"
#include "lumora/http/HttpRequestsPool.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/FakeProcessLauncher.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using lumora::test::ArchiveEntry;
using lumora::test::LogCapture;
using lumora::test::LoopbackServer;
using lumora::test::SignalCounter;
using lumora::test::SystemCall;
using lumora::test::SystemCallFaults;
using lumora::test::TempDir;
using lumora::test::waitFor;
using SoftwareUpdate::Manager;

// The running version has to compare lower than newVersion, here 1.5 against 1.6. If it did not,
// the served release would be no update and offer() would wait in vain.
const QString appVersion = QStringLiteral("1.5.0.0280");
const QString newVersion = QStringLiteral("1.6.0.0001");

// Collects the manager's signals in the order they arrive. The lambdas hold the address of this
// object, so it has to stay where it was built for as long as the manager may emit: a copy would
// receive nothing further.
struct Reports {
    explicit Reports(Manager& manager)
    {
        // A lambda connected without a context object runs directly inside the emission, so
        // state() is read at the moment of the change. A fast sequence such as downloading,
        // extracting, ready therefore leaves three entries and not three times the last state.
        QObject::connect(&manager, &Manager::stateChanged, [this, &manager] { states << manager.state(); });
        QObject::connect(&manager, &Manager::updateFailed, [this](Manager::Error error, const QString& description) {
            failures << qMakePair(error, description);
        });
        QObject::connect(&manager, &Manager::downloadProgress,
            [this](qlonglong received, qlonglong total) { progress << qMakePair(received, total); });
        QObject::connect(&manager, &Manager::extractProgress, [this](int value) { extractProgress << value; });
        QObject::connect(&manager, &Manager::readyToInstall,
            [this](const QString& title, const QString& description, const QString& action) {
                ready << QStringList { title, description, action };
            });
    }

    // Only announced changes are here, not the state the manager started in. After a successful
    // offer() the list holds CheckingState and UpdateAvailableState.
    QList<Manager::State> states;
    // Tests compare the whole list and not just its first entry, which also proves that a failure
    // was reported exactly once. The text is empty for errors that carry no detail, such as
    // CancelError.
    QList<QPair<Manager::Error, QString>> failures;
    // Received and total, both in bytes. For a finished download the last pair has two equal
    // numbers, the size of the archive.
    QList<QPair<qlonglong, qlonglong>> progress;
    // Percentages of the unpacking, ending at 100 after a confirmed download. A silent update
    // leaves the list empty.
    QList<int> extractProgress;
    // One list of title, description and action text for each readyToInstall signal, so its size
    // tells how often the user was prompted.
    QList<QStringList> ready;
};

// Binary mode keeps the archive's bytes as they are, since its size and digest are computed from
// the result. A file that cannot be opened gives an empty string and no error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The smallest archive that installs: the top folder carries the application name the manager is
// made with, and the program inside it has the same name and is executable. The program has to
// stay at index 1, because tests replace or rewrite entries[1] to spoil it or to give it a real
// script.
std::vector<ArchiveEntry> updateEntries()
{
    ArchiveEntry folder { "vexapixshrink/", "", ArchiveEntry::Kind::Folder, 0755 };
    ArchiveEntry program { "vexapixshrink/vexapixshrink", "#!/bin/sh\n", ArchiveEntry::Kind::File, 0755 };
    ArchiveEntry data { "vexapixshrink/data/new.txt", "new", ArchiveEntry::Kind::File, 0644 };
    return { folder, program, data };
}

// Each test runs once for each archive format. Settings, work folder, server, thread and request
// pool belong to the single test, while the process launcher is global and is put in place and
// taken away here.
class ManagerDownloadTest : public ::testing::TestWithParam<bool> {
protected:
    ManagerDownloadTest()
    {
        QCoreApplication::setApplicationVersion(appVersion);
        auto fake = std::make_unique<::Platform::FakeProcessLauncher>();
        // The raw pointer is taken before ownership moves to the platform services. It stays
        // usable only while the fake is installed there.
        launcher = fake.get();
        ::Platform::PlatformServices::setProcessLauncher(std::move(fake));
        // Creating the install folder also creates the work folder above it, into which serve()
        // writes the archive. A manager pointed at a folder that does not exist ends with
        // NoAdminRightsError, as a test below shows.
        QDir().mkpath(installFolder());
    }
    ~ManagerDownloadTest() override
    {
        // The pool is stopped while the server, the thread and the context are all still alive,
        // since members are destroyed only after this body. Setting the launcher to null then
        // removes the fake, so that the next test does not find it.
        pool->stop();
        ::Platform::PlatformServices::setProcessLauncher(nullptr);
    }

    // The test parameter: true means a 7z archive announced through sparkle:urlLzma and
    // sparkle:md5Lzma, false a zip announced through url and md5.
    bool lzma() const { return GetParam(); }

    // The space in the name is deliberate test data: the folder has to reach the installer as one
    // argument, and it would break in two if a command line were split at blanks.
    QString installFolder() const { return QString::fromStdString((work / "install folder").string()); }

    // Serves an appcast for the archive made of entries; hash: the feed's md5
    // ("" for none, "auto" for the archive's own); link: the release's page
    // ("" for none).
    void serve(const std::vector<ArchiveEntry>& entries, const QString& hash = QStringLiteral("auto"),
        const QString& archiveUrl = QString(), const QString& link = QString())
    {
        const boost::filesystem::path file = work / (lzma() ? "u.7z" : "u.zip");
        if (lzma())
            lumora::test::write7z(file, entries);
        else
            lumora::test::writeZip(file, entries);
        // Kept as a member because tests compare the size and the digest of these very bytes with
        // what the manager reports.
        archive = readFile(file.string());
        const QString md5 = hash == QLatin1String("auto")
            ? QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(archive), QCryptographicHash::Md5).toHex())
            : hash;
        // The feed names the archive on this server: the answers are set
        // once the port is known.
        auto answers = std::make_shared<lumora::test::LateAnswers>();
        // Copied into the handler by value, so the flag has to be set before serve() and the
        // handler does not read the fixture while the server runs.
        const bool hold = holdArchive;
        // Calling serve() again replaces the server, and with it the port and the list of
        // requests. A manager made earlier keeps the old feed address, so loops that serve once
        // per row also make a new manager per row.
        server = std::make_unique<LoopbackServer>([answers, hold](LoopbackServer::Peer& peer) {
            const std::string request = peer.readRequest();
            const auto current = answers->get();
            // rfind with position 0 is a test for a prefix. The blank after the path matters: "GET
            // /u HTTP/1.1" matches, while a longer path such as "/u.zip" does not.
            if (hold && request.rfind("GET /u ", 0) == 0) {
                // A part of the body, then nothing until the client goes.
                const std::string& body = current.at("/u").body;
                // The header promises the full size but only ten bytes follow, so the client has
                // to go on waiting and the manager stays in DownloadingState until something ends
                // the transfer.
                peer.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
                    + body.substr(0, 10));
                // The limit keeps the handler from waiting forever if the client does not close
                // its connection.
                peer.waitForClose(std::chrono::seconds(10));
                return;
            }
            LoopbackServer::answer(peer, request, current);
        });
        const QString url = archiveUrl.isEmpty() ? QStringLiteral("http://127.0.0.1:%1/u").arg(server->port()) : archiveUrl;
        // The text brings its own leading blank, so that without a digest the whole attribute
        // disappears from the enclosure. The feed then has no digest at all, which is a different
        // case from an empty one.
        const QString hashAttribute = md5.isEmpty()
            ? QString()
            : QStringLiteral(" %1=\"%2\"").arg(lzma() ? "sparkle:md5Lzma" : "md5", md5);
        const QString enclosure = lzma() ? QStringLiteral("<enclosure sparkle:urlLzma=\"%1\"%2 sparkle:os=\"%3\"/>")
                                         : QStringLiteral("<enclosure url=\"%1\"%2 sparkle:os=\"%3\"/>");
        const QString linkElement = link.isEmpty() ? QString() : QStringLiteral("<link>%1</link>").arg(link);
        feed = QStringLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>Release</title>"
                              "<sparkle:version>%1</sparkle:version>%2%3<description>notes</description></item>"
                              "</channel></rss>")
                   .arg(newVersion, linkElement, enclosure.arg(url, hashAttribute, Base::Platform::buildPlatform()))
                   .toStdString();
        // The archive is served under /u even when the feed names another address, so a request
        // for it that ought not to happen would show up in the server's request list.
        answers->set({ { "/u", { 200, archive, {} } }, { "/appcast.xml", { 200, feed, {} } } });
    }

    // Needs a server from an earlier serve() call, whose port goes into the feed address. Managers
    // of one test share the fixture's context and request pool, so a second one can follow the
    // first.
    std::unique_ptr<Manager> makeManager()
    {
        auto manager = std::make_unique<Manager>(QStringLiteral("vexapixshrink"), QStringLiteral("Vexa Pixshrink"),
            appVersion, QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server->port()), context, pool);
        manager->setInstallDirectory(installFolder());
        return manager;
    }

    // check(false) then download(), until the update is offered.
    void offer(Manager& manager)
    {
        // The counter is connected before the check starts, so the signal cannot be missed. The
        // assertion below leaves only this helper: the calling test records the failure and goes
        // on with its next line.
        SignalCounter available(&manager, &Manager::updateAvailable);
        manager.check(false);
        ASSERT_TRUE(waitFor([&] { return available.count == 1; }));
    }

    // Has to be set before serve(), which takes a copy. A later change does not reach a server
    // that is already running.
    bool holdArchive = false;
    // Declared before the work folder, whose initialiser reads the directory from it. Members are
    // built in the order of their declaration, so the two must not be swapped.
    lumora::test::IsolatedUpdateSettings settings;
    boost::filesystem::path work = settings.dir / "work";
    ::Platform::FakeProcessLauncher* launcher = nullptr;
    std::string archive;
    std::string feed;
    std::unique_ptr<LoopbackServer> server;
    // Thread, context and pool are each built from the one before and are destroyed in reverse, so
    // the pool goes before the context it uses and the context before its thread. Keep this order
    // when adding members.
    boost::asio::thread_pool threads { 1 };
    lumora::http::HttpApplicationContext context { boost::asio::executor(threads.get_executor()) };
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
};

// The confirmed path from offer to launch. install() only logs the command and asks the
// application to quit. The launch itself belongs to the manager's destruction, when the
// application is on its way out and its files can be replaced.
TEST_P(ManagerDownloadTest, ConfirmedUpdateIsDownloadedVerifiedUnpackedAndHandedToTheInstaller)
{
    serve(updateEntries());
    auto manager = makeManager();
    Reports reports(*manager);
    SignalCounter completed(manager.get(), &Manager::downloadCompleted);
    SignalCounter extracted(manager.get(), &Manager::extractCompleted);
    SignalCounter quit(manager.get(), &Manager::quitRequested);
    LogCapture capture;
    offer(*manager);

    manager->download();
    // The condition also ends on a failure, so that a broken update shows its own message in the
    // next assertion and not just a timeout.
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState || !reports.failures.isEmpty(); }));
    // gtest evaluates the streamed message only when the assertion fails, so front() is not called
    // on an empty list.
    ASSERT_TRUE(reports.failures.isEmpty()) << reports.failures.front().second.toStdString();
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(extracted.count, 1);
    ASSERT_FALSE(reports.progress.isEmpty());
    const qlonglong size = static_cast<qlonglong>(archive.size());
    EXPECT_EQ(reports.progress.back(), qMakePair(size, size));
    ASSERT_FALSE(reports.extractProgress.isEmpty());
    EXPECT_EQ(reports.extractProgress.back(), 100);
    // Cutting the list at DownloadingState drops the two states that offer() produced. The rest
    // has to match exactly, so an extra or repeated state fails the test.
    EXPECT_EQ(reports.states.mid(reports.states.indexOf(Manager::DownloadingState)),
        (QList<Manager::State> { Manager::DownloadingState, Manager::ExtractingState, Manager::ReadyState }));
    const QString md5
        = QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(archive), QCryptographicHash::Md5).toHex());
    // The digest that was computed and the one from the feed are both logged, once each, and are
    // equal for an intact archive.
    EXPECT_EQ(capture.count("downloaded hash " + md5.toStdString()), 1u);
    EXPECT_EQ(capture.count("expected hash " + md5.toStdString()), 1u);

    manager->install();
    EXPECT_EQ(manager->state(), Manager::InstallingState);
    EXPECT_EQ(quit.count, 1);
    const auto lines = capture.containing("shell commands: ");
    ASSERT_EQ(lines.size(), 1u);
    // Splitting at the quotes and taking field 1 gives the text between the first two: from shell
    // commands: "/a/b" --suinstall="/c" it yields /a/b.
    const QString program = QString::fromStdString(lines.front().message).section('"', 1, 1);
    EXPECT_TRUE(program.endsWith("/vexapixshrink/vexapixshrink"));
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    // The logged command ends with a blank after the folder. The comparison includes it, and so
    // does the one in the silent test.
    EXPECT_EQ(lines.front().message,
        QStringLiteral("shell commands: \"%1\" --suinstall=\"%2\" ").arg(program, installFolder()).toStdString());
    EXPECT_TRUE(launcher->launches.isEmpty());

    // Destroying the manager is what starts the program. The argument it gets has no quotes,
    // unlike the logged line, because the launcher takes a list and the folder with its blank is
    // one item of it.
    manager.reset();
    ASSERT_EQ(launcher->launches.size(), 1);
    EXPECT_EQ(launcher->launches.front().program, program);
    EXPECT_EQ(launcher->launches.front().arguments, QStringList { "--suinstall=" + installFolder() });
    // The program is started without waiting for it to finish, since it has to outlive this
    // process to replace its files.
    EXPECT_FALSE(launcher->launches.front().waited);
}

// The digest has the right form, 32 hexadecimal digits, but belongs to other bytes. The comparison
// comes before downloadCompleted, so that signal is not sent, nothing is unpacked and the update
// folder with the rejected archive is gone.
TEST_P(ManagerDownloadTest, ArchiveWithAnotherDigestIsNeitherUnpackedNorRun)
{
    serve(updateEntries(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    auto manager = makeManager();
    Reports reports(*manager);
    SignalCounter completed(manager.get(), &Manager::downloadCompleted);
    offer(*manager);
    manager->download();
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::DecompressError, "archive hash mismatch" } }));
    EXPECT_EQ(completed.count, 0);
    EXPECT_FALSE(reports.states.contains(Manager::ExtractingState));
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
    EXPECT_FALSE(QFileInfo::exists(Manager::updateFolder()));
    manager.reset();
    EXPECT_TRUE(launcher->launches.isEmpty());
}

// A null hash makes serve() leave the attribute out. Because the release has a page it is still
// offered, marked as manual, and so download() can be called. The missing digest is then reported
// as an error of its own, with a text different from that of a mismatch.
TEST_P(ManagerDownloadTest, FeedWithoutDigestFails)
{
    serve(updateEntries(), QString(), QString(), QStringLiteral("https://example.org/page"));
    auto manager = makeManager();
    Reports reports(*manager);
    LogCapture capture;
    offer(*manager);
    ASSERT_TRUE(manager->patch().manual);
    manager->download();
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    EXPECT_EQ(capture.count("no expected hash"), 1u);
    EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::DecompressError, "archive hash missing" } }));
}

// A release to install by hand, here for a folder this user cannot write, is
// still checked against its digest when it is downloaded.
TEST_P(ManagerDownloadTest, AReleaseOfferedByHandIsStillCheckedAgainstItsDigest)
{
    serve(updateEntries(), QString(), QString(), QStringLiteral("https://example.org/page"));
    auto manager = makeManager();
    // The folder is missing and the feed has no digest, so two checks could fail. The expected
    // error is the one about the digest: it is judged before the install folder, whose absence
    // alone gives NoAdminRightsError.
    manager->setInstallDirectory(installFolder() + "/missing");
    Reports reports(*manager);
    offer(*manager);
    ASSERT_TRUE(manager->patch().manual);
    manager->download();
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::DecompressError, "archive hash missing" } }));
    EXPECT_FALSE(reports.states.contains(Manager::ExtractingState));
}

// With automatic updates on, a silent check offers a release whose archive
// the download would refuse for the user to fetch from its page, as a manual
// check does; one without a page is no update. Nothing is downloaded and
// nothing fails.
TEST_P(ManagerDownloadTest, SilentCheckLeavesAReleaseTheDownloadWouldRefuseToTheUser)
{
    const QString page = QStringLiteral("https://example.org/page");
    // In these rows "auto" stands for the archive's real digest, and a default value for the
    // attribute or element left out. Only the link decides between the two results: with a page
    // the release is offered as manual, without one it counts as no update.
    const struct {
        const char* name;
        QString address; // empty: this server's archive
        QString hash;
        QString link;
    } cases[] = {
        { "plain http to another host", "http://example.org/u.zip", "auto", page },
        { "ftp", "ftp://127.0.0.1/u.zip", "auto", page },
        { "a file", "file:///tmp/u.zip", "auto", page },
        { "no digest", {}, {}, page },
        { "plain http to another host, no page", "http://example.org/u.zip", "auto", {} },
        { "no digest, no page", {}, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            serve(updateEntries(), c.hash, c.address, c.link);
            // Stored before the manager is made and confirmed right after. If automatic updates
            // were off, the row would say nothing about what a silent check may fetch.
            QSettings().setValue("SoftwareUpdate/autoUpdate", true);
            auto manager = makeManager();
            ASSERT_TRUE(manager->autoUpdateEnabled());
            Reports reports(*manager);
            QList<SoftwareUpdate::Patch> offered;
            QObject::connect(manager.get(), &Manager::updateAvailable,
                [&offered](const SoftwareUpdate::Patch& patch) { offered << patch; });

            manager->check(true);
            // A check that ends without a download makes two changes: CheckingState and its
            // result. Waiting for two entries covers both results, and an unwanted download would
            // show as a different list.
            ASSERT_TRUE(waitFor([&] { return reports.states.size() >= 2; }));
            EXPECT_TRUE(reports.failures.isEmpty()) << reports.failures.front().second.toStdString();
            if (c.link.isEmpty()) {
                EXPECT_EQ(reports.states, (QList<Manager::State> { Manager::CheckingState, Manager::NoUpdateState }));
                EXPECT_TRUE(offered.isEmpty());
            } else {
                EXPECT_EQ(reports.states, (QList<Manager::State> { Manager::CheckingState, Manager::UpdateAvailableState }));
                EXPECT_EQ(offered.size(), 1);
                for (const SoftwareUpdate::Patch& patch : offered) {
                    EXPECT_TRUE(patch.manual);
                    EXPECT_EQ(patch.manualUrl, page);
                }
            }
            // Every request has to be for the feed. One for the archive would make rfind return
            // npos and print the request that should not have been sent.
            for (const std::string& request : server->requests())
                EXPECT_EQ(request.rfind("GET /appcast.xml ", 0), 0u) << request;
        }();
    }
}

// Settings that turn unreadable after the manager is made (a hand edit leaves
// a quote open) hide the version the user skipped: with automatic updates
// still on, a silent check offers and downloads nothing; a check the user
// asks for still shows the release.
TEST_P(ManagerDownloadTest, ASkippedVersionThatCannotBeReadIsNotFetchedBySilentChecks)
{
    serve(updateEntries());
    QSettings().setValue("SoftwareUpdate/autoUpdate", true);
    QSettings().setValue("SoftwareUpdate/skipVersion", newVersion);
    // Made while the settings can still be read, so that it learns that automatic updates are on.
    // The file is damaged only afterwards, which is the situation under test.
    auto manager = makeManager();
    ASSERT_TRUE(manager->autoUpdateEnabled());
    lumora::test::SettingsFolder::makeUnreadable(lumora::test::SettingsFolder::Unreadable::OpenQuote,
        "[SoftwareUpdate]\nautoUpdate=true\nskipVersion=" + newVersion.toUtf8() + "\n");
    // Makes sure that the damage took effect. With readable settings the release would simply be
    // skipped, and the silent check would show the same states for another reason.
    ASSERT_FALSE(Base::StoredSettings().readable());
    Reports reports(*manager);
    SignalCounter available(manager.get(), &Manager::updateAvailable);
    LogCapture capture;

    // A skip choice that cannot be read counts as a possible skip of this release. The check
    // therefore ends in NoUpdateState without a failure, and one log line tells why.
    manager->check(true);
    ASSERT_TRUE(waitFor([&] { return reports.states.size() >= 2; }));
    EXPECT_EQ(reports.states, (QList<Manager::State> { Manager::CheckingState, Manager::NoUpdateState }));
    EXPECT_EQ(available.count, 0);
    EXPECT_TRUE(reports.failures.isEmpty());
    EXPECT_EQ(capture.containing("the skipped version cannot be read").size(), 1u);

    // The same manager with the same unreadable settings: only the check that the user asked for
    // may show the release, and even then no archive is fetched before download() is called.
    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return available.count == 1; }));
    EXPECT_EQ(manager->patch().version, newVersion);
    EXPECT_EQ(manager->state(), Manager::UpdateAvailableState);
    for (const std::string& request : server->requests())
        EXPECT_EQ(request.rfind("GET /appcast.xml ", 0), 0u) << request;
}

// A stored skipped version that holds no single text ("1.6, 1.7" unquoted in
// the file reads as a list) may be the release: with automatic updates on, a
// silent check offers and downloads nothing, and the value stays as stored; a
// check the user asks for still shows the release.
TEST_P(ManagerDownloadTest, ASkippedVersionThatIsNoSingleTextIsNotFetchedBySilentChecks)
{
    serve(updateEntries());
    QSettings().setValue("SoftwareUpdate/autoUpdate", true);
    // The list really contains the offered version. Read as a single text, a QVariant with a list
    // of two strings gives an empty string, which would look like no skipped version at all.
    QSettings().setValue("SoftwareUpdate/skipVersion", QStringList { newVersion, QStringLiteral("1.7") });
    auto manager = makeManager();
    ASSERT_TRUE(manager->autoUpdateEnabled());
    Reports reports(*manager);
    SignalCounter available(manager.get(), &Manager::updateAvailable);
    LogCapture capture;

    manager->check(true);
    ASSERT_TRUE(waitFor([&] { return reports.states.size() >= 2; }));
    EXPECT_EQ(reports.states, (QList<Manager::State> { Manager::CheckingState, Manager::NoUpdateState }));
    EXPECT_EQ(available.count, 0);
    EXPECT_TRUE(reports.failures.isEmpty());
    EXPECT_EQ(capture.containing("the skipped version cannot be read").size(), 1u);
    // The stored list must survive the silent check: writing a cleaned or empty value back would
    // lose what the user had entered.
    EXPECT_EQ(QSettings().value("SoftwareUpdate/skipVersion").toStringList(),
        (QStringList { newVersion, QStringLiteral("1.7") }));

    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return available.count == 1; }));
    EXPECT_EQ(manager->patch().version, newVersion);
    for (const std::string& request : server->requests())
        EXPECT_EQ(request.rfind("GET /appcast.xml ", 0), 0u) << request;
}

// With automatic updates on, one silent check runs through download, unpacking and preparation
// without offering anything. Progress of the download is still reported, while extractCompleted
// and the percentages are not, and the application is not asked to quit. The user only gets the
// ready message.
TEST_P(ManagerDownloadTest, SilentUpdateIsPreparedWithoutAskingAndRebuiltByTheRestartAction)
{
    serve(updateEntries());
    QSettings().setValue("SoftwareUpdate/autoUpdate", true);
    auto manager = makeManager();
    ASSERT_TRUE(manager->autoUpdateEnabled());
    Reports reports(*manager);
    SignalCounter available(manager.get(), &Manager::updateAvailable);
    SignalCounter completed(manager.get(), &Manager::downloadCompleted);
    SignalCounter extracted(manager.get(), &Manager::extractCompleted);
    SignalCounter quit(manager.get(), &Manager::quitRequested);
    LogCapture capture;

    manager->check(true);
    // The silent path is finished at InstallingState, not at ReadyState, because there is no
    // confirmation to wait for.
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::InstallingState || !reports.failures.isEmpty(); }));
    ASSERT_TRUE(reports.failures.isEmpty()) << reports.failures.front().second.toStdString();
    EXPECT_EQ(available.count, 0);
    EXPECT_FALSE(reports.progress.isEmpty());
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(extracted.count, 0);
    EXPECT_TRUE(reports.extractProgress.isEmpty());
    EXPECT_EQ(quit.count, 0);
    // The message shortens the version: 1.6.0.0001 from the feed is shown as 1.6.
    EXPECT_EQ(reports.ready,
        (QList<QStringList> { { "Ready to update to version 1.6", "Restart the application to install the update.",
            "Restart Now" } }));
    // The command prepared first ends with the --sunolaunch argument. It is the one that would be
    // used if the user simply closed the application.
    auto lines = capture.containing("shell commands: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(lines.front().message).endsWith(" --sunolaunch=\"true\""));

    // Choosing the restart action builds the command again, this time without --sunolaunch, and
    // asks the application to quit. The state stays at InstallingState.
    manager->installShellCommand();
    EXPECT_EQ(quit.count, 1);
    lines = capture.containing("shell commands: ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(lines.back().message).endsWith(QStringLiteral("--suinstall=\"%1\" ").arg(installFolder())));
    EXPECT_EQ(manager->state(), Manager::InstallingState);

    manager.reset();
    // The second command replaced the first: there is one launch, and its arguments are those of
    // the restart.
    ASSERT_EQ(launcher->launches.size(), 1);
    EXPECT_EQ(launcher->launches.front().arguments, QStringList { "--suinstall=" + installFolder() });
}

// The archive is intact and its digest matches, but the expected top folder is not in it. That is
// noticed only while the command is prepared, so InstallingState has already been announced when
// PatchFormatError comes. No ready message is shown and nothing is started.
TEST_P(ManagerDownloadTest, ArchiveWithoutTheProgramFolderIsAFormatError)
{
    serve({ { "other/file.txt", "x", ArchiveEntry::Kind::File, 0644 } });
    QSettings().setValue("SoftwareUpdate/autoUpdate", true);
    auto manager = makeManager();
    Reports reports(*manager);
    manager->check(true);
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::PatchFormatError, QString() } }));
    EXPECT_TRUE(reports.states.contains(Manager::InstallingState));
    EXPECT_TRUE(reports.ready.isEmpty());
    manager.reset();
    EXPECT_TRUE(launcher->launches.isEmpty());
}

// The process quits for the installer only when the installer can start.
TEST_P(ManagerDownloadTest, ProgramThatCannotStartIsAShellErrorAndNothingQuits)
{
    // The two rows fail for different reasons. A file with mode 0644 cannot be executed, while a
    // folder with mode 0755 has its execute bits set and is still no program, so looking at the
    // permission bits alone would not be enough.
    const struct {
        const char* name;
        ArchiveEntry program;
    } programs[] = {
        { "not executable", { "vexapixshrink/vexapixshrink", "#!/bin/sh\n", ArchiveEntry::Kind::File, 0644 } },
        { "a folder", { "vexapixshrink/vexapixshrink/", "", ArchiveEntry::Kind::Folder, 0755 } },
    };
    for (const auto& row : programs) {
        for (const bool silent : { false, true }) {
            SCOPED_TRACE(testing::Message() << row.name << (silent ? ", silent" : ", confirmed"));
            // A failed assertion ends this row alone.
            [&] {
                std::vector<ArchiveEntry> entries = updateEntries();
                entries[1] = row.program;
                serve(entries);
                // Written in every round, for true and for false, because the rows share one
                // settings file and the value of the previous round would otherwise stay.
                QSettings().setValue("SoftwareUpdate/autoUpdate", silent);
                auto manager = makeManager();
                Reports reports(*manager);
                SignalCounter quit(manager.get(), &Manager::quitRequested);
                // A silent update comes to the program check by itself. A confirmed one reaches
                // ReadyState without a failure, and the same error appears only when install() is
                // called.
                if (silent) {
                    manager->check(true);
                } else {
                    offer(*manager);
                    manager->download();
                    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState || !reports.failures.isEmpty(); }));
                    ASSERT_TRUE(reports.failures.isEmpty()) << reports.failures.front().second.toStdString();
                    manager->install();
                }
                ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
                EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::ShellError, QString() } }));
                EXPECT_EQ(quit.count, 0);
                EXPECT_TRUE(reports.ready.isEmpty());
                EXPECT_EQ(manager->state(), Manager::NoUpdateState);
                // After the failure no prepared command is left, so the restart action must not
                // make the application quit either.
                manager->installShellCommand();
                EXPECT_EQ(quit.count, 0);
                manager.reset();
                EXPECT_TRUE(launcher->launches.isEmpty());
            }();
        }
    }
}

// A data folder named through a link and ".." is one update folder to the
// download, the extraction and the program started.
TEST_P(ManagerDownloadTest, AnUpdateFolderThroughALinkIsOneFolder)
{
    // Following the link, x/link/../data is y/data, because the link leads to y/inner and ".."
    // goes up from there. Shortening the same text without looking at the disk gives x/data. If
    // one step of the update did the first and another the second, the program would be sought in
    // a folder where it was not unpacked.
    const QString base = QString::fromStdString((settings.dir / "linked").string());
    ASSERT_TRUE(QDir().mkpath(base + "/x"));
    ASSERT_TRUE(QDir().mkpath(base + "/y/inner"));
    ASSERT_TRUE(QFile::link(base + "/y/inner", base + "/x/link"));
    // Set before the manager is made and before the update folder is asked for, so that the whole
    // run uses the linked path.
    qputenv("XDG_DATA_HOME", (base + "/x/link/../data").toUtf8());
    serve(updateEntries());
    auto manager = makeManager();
    Reports reports(*manager);
    LogCapture capture;
    offer(*manager);
    manager->download();
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState || !reports.failures.isEmpty(); }));
    ASSERT_TRUE(reports.failures.isEmpty()) << reports.failures.front().second.toStdString();
    manager->install();
    const auto lines = capture.containing("shell commands: ");
    ASSERT_EQ(lines.size(), 1u);
    const QString program = QString::fromStdString(lines.front().message).section('"', 1, 1);
    // The started program has to lie under the folder that updateFolder() names, with the same
    // spelling of the path.
    EXPECT_TRUE(program.startsWith(Manager::updateFolder() + "/")) << program.toStdString();
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    manager.reset();
    EXPECT_EQ(launcher->launches.size(), 1);
    // value(0) gives a default entry when the list is empty, so a missing launch is a failed
    // comparison and not an access beyond the end.
    EXPECT_EQ(launcher->launches.value(0).program, program);
    // The next start's reset removes it.
    makeManager();
    EXPECT_FALSE(QFileInfo::exists(program));
}

// The program's mode that cannot be set on the unpacked file fails the
// extraction: nothing is offered for install or started.
TEST_P(ManagerDownloadTest, AModeThatCannotBeSetFailsTheExtraction)
{
    // Two different errors show that the system's own reason is passed on in the failure text,
    // whichever it is.
    for (const int failure : { EPERM, EIO }) {
        SCOPED_TRACE(std::strerror(failure));
        // A failed assertion ends this row alone.
        [&] {
            serve(updateEntries());
            auto manager = makeManager();
            Reports reports(*manager);
            offer(*manager);
            {
                // The fault lives only in this block, so later steps run undisturbed. It has to
                // hit exactly once: a count of zero would mean that the mode was not set through
                // this call and that the test had proved nothing.
                SystemCallFaults faults({ { SystemCall::Fchmod, "/vexapixshrink/vexapixshrink", failure } });
                manager->download();
                ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState || !reports.failures.isEmpty(); }));
                EXPECT_EQ(faults.failures(), 1);
            }
            EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> {
                { Manager::DecompressError, QStringLiteral("permissions error: %1").arg(std::strerror(failure)) } }));
            EXPECT_EQ(manager->state(), Manager::NoUpdateState);
            // install() after the failure must have no effect: there is nothing ready, and
            // releasing the manager starts nothing.
            manager->install();
            manager.reset();
            EXPECT_TRUE(launcher->launches.isEmpty());
        }();
    }
}

// A file system that ignores modes reports the change made and keeps its
// own: the extraction goes on, and an entry to be executable that is not
// says so. The program itself is then refused at the install.
TEST_P(ManagerDownloadTest, AModeTheFileSystemIgnoresIsLoggedForAProgram)
{
    std::vector<ArchiveEntry> entries = updateEntries();
    // A second executable beside the program shows the difference between the two: a helper
    // without its mode is only logged, while the program without it stops the install.
    entries.push_back({ "vexapixshrink/helper", "#!/bin/sh\n", ArchiveEntry::Kind::File, 0755 });
    const struct {
        const char* name;
        const char* pathEnd;
        // Whether the extraction is to write the line about an entry that did not become
        // executable. A data file asks for no execute bit, so losing its mode is not mentioned.
        bool logged;
        // Whether install() is to reach InstallingState. Only the program's own mode decides this.
        bool installs;
    } cases[] = {
        { "a helper", "/vexapixshrink/helper", true, true },
        { "the program", "/vexapixshrink/vexapixshrink", true, false },
        { "a data file (control)", "/data/new.txt", false, true },
    };
    const std::string line = "extracted file not executable, its file system keeps ";
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            serve(entries);
            auto manager = makeManager();
            Reports reports(*manager);
            LogCapture capture;
            offer(*manager);
            {
                // The call reports success and leaves the mode alone, so the extraction can find
                // out only by looking at the file afterwards. Again exactly one hit is expected.
                SystemCallFaults faults({ { SystemCall::ChmodIgnored, row.pathEnd, 0 } });
                manager->download();
                ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState || !reports.failures.isEmpty(); }));
                EXPECT_EQ(faults.failures(), 1);
            }
            ASSERT_TRUE(reports.failures.isEmpty()) << reports.failures.front().second.toStdString();
            const auto lines = capture.containing(line);
            ASSERT_EQ(lines.size(), row.logged ? 1u : 0u);
            if (row.logged) {
                // Takes what follows the last ": " in the line, which is the path of the entry.
                const QString path = QString::fromStdString(lines.front().message).section(": ", -1);
                EXPECT_TRUE(path.startsWith(Manager::updateFolder() + "/")) << lines.front().message;
                EXPECT_TRUE(path.endsWith(row.pathEnd)) << lines.front().message;
                EXPECT_FALSE(QFileInfo(path).isExecutable());
                // The mode the file was created with, and the one it was to get.
                const mode_t mask = ::umask(0);
                ::umask(mask);
                // The umask can be read only by setting it, hence the pair of calls above that
                // puts it back at once. With a umask of 022 the created file has 0666 less 022,
                // that is 0644, the wanted mode is 0755, and the line reads "keeps 0644 for 0755".
                const auto octal = [](mode_t mode) { return "0" + QString::number(mode, 8).toStdString(); };
                EXPECT_EQ(lines.front().message,
                    line + octal(0666 & ~mask) + " for " + octal(0755 & ~mask) + ": " + path.toStdString());
            }
            manager->install();
            EXPECT_EQ(manager->state() == Manager::InstallingState, row.installs);
            EXPECT_EQ(capture.count("install program is not an executable file: "), row.installs ? 0u : 1u);
            manager.reset();
            // The recorded launches and the update folder outlive the manager, so both are cleared
            // to keep one row's result out of the next.
            launcher->launches.clear();
            QDir(Manager::updateFolder()).removeRecursively();
        }();
    }
}

TEST_P(ManagerDownloadTest, UnsafeEntryIsReportedOnceAndNothingLeavesTheTarget)
{
    std::vector<ArchiveEntry> entries = updateEntries();
    // The bad entry comes last, after three good ones, so part of the update may already be
    // unpacked when it is met. The whole update folder has to go all the same.
    entries.push_back({ "../evil.txt", "evil", ArchiveEntry::Kind::File, 0644 });
    serve(entries);
    auto manager = makeManager();
    Reports reports(*manager);
    offer(*manager);
    manager->download();
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    // Let a late completion arrive, if one were to come.
    waitFor([] { return false; }, 300);
    // Comparing the full list after the extra wait shows that the failure came once and was not
    // followed by a second report.
    EXPECT_EQ(reports.failures,
        (QList<QPair<Manager::Error, QString>> { { Manager::DecompressError, "unsafe entry name '../evil.txt'" } }));
    // Looks beside the update folder, where a name with one ".." could end up. The check after it
    // covers the folder itself.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Manager::updateFolder()).path() + "/evil.txt"));
    EXPECT_FALSE(QFileInfo::exists(Manager::updateFolder()));
}

// An extraction that throws on the pool's thread fails that update alone,
// with its line, and the folder it unpacked into goes; the next update is
// unpacked.
TEST_P(ManagerDownloadTest, AnExtractionThatThrowsFailsOnlyThatUpdate)
{
    serve(updateEntries());
    auto manager = makeManager();
    Reports reports(*manager);
    LogCapture capture;
    // Shared with the hook, which runs on a thread of the pool and notes which archive it was
    // called for.
    auto thrownArchive = std::make_shared<std::string>();
    // The hook is set on the class and not on one manager, so it would affect later extractions
    // too. It is removed below before the second update starts.
    Manager::setExtractionHookForTesting([thrownArchive](const std::string& archive) {
        *thrownArchive = archive;
        throw std::runtime_error("thrown for the test");
    });
    offer(*manager);
    manager->download();
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    Manager::setExtractionHookForTesting({});
    EXPECT_EQ(reports.failures,
        (QList<QPair<Manager::Error, QString>> { { Manager::DecompressError, "extraction failed" } }));
    ASSERT_FALSE(thrownArchive->empty());
    // The line names the archive and repeats the exception's text, while the failure given to the
    // user says only "extraction failed".
    EXPECT_EQ(capture.count("extraction of " + *thrownArchive + " failed: thrown for the test"), 1u);
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
    EXPECT_FALSE(QFileInfo::exists(Manager::updateFolder()));

    offer(*manager);
    manager->download();
    // The first failure is still in the list, so a new one shows as a size above 1. Reaching
    // ReadyState proves that the pool still unpacks after the exception.
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState || reports.failures.size() > 1; }));
    EXPECT_EQ(reports.failures.size(), 1);
    EXPECT_EQ(manager->state(), Manager::ReadyState);
}

TEST_P(ManagerDownloadTest, CancelRightAfterTheDownloadStopsTheExtractionAfterItsFirstEntry)
{
    // Files only, so that every entry is a file on disk.
    std::vector<ArchiveEntry> entries { { "vexapixshrink/vexapixshrink", "#!/bin/sh\n", ArchiveEntry::Kind::File, 0755 } };
    // Together with the program this makes six files. If the cancellation were noticed only at the
    // end, all six would be found on disk.
    for (int i = 0; i < 5; ++i)
        entries.push_back({ "vexapixshrink/data/f" + std::to_string(i), "data", ArchiveEntry::Kind::File, 0644 });
    serve(entries);
    auto manager = makeManager();
    Reports reports(*manager);
    // The direct connection runs cancel() inside the emission of downloadCompleted, so the request
    // to stop is already there before the manager goes on to the extraction.
    QObject::connect(manager.get(), &Manager::downloadCompleted, manager.get(), [&] { manager->cancel(); },
        Qt::DirectConnection);
    // The reset after the failure announces NoUpdateState once the extraction
    // has ended and before the update folder goes: what was written is still there.
    QStringList written;
    // Shows that the folder was really looked at. Without it, an empty list could mean either that
    // nothing was written or that the right moment did not come.
    bool counted = false;
    QObject::connect(manager.get(), &Manager::stateChanged, [&] {
        // Ignores changes to other states, and a NoUpdateState that does not follow an extraction.
        // The recorder was connected earlier and so has already noted the current state here.
        if (manager->state() != Manager::NoUpdateState || !reports.states.contains(Manager::ExtractingState))
            return;
        counted = true;
        QDirIterator it(Manager::updateFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The downloaded archive lies directly in the update folder, and unpacked files lie
            // deeper. Comparing the parent folder tells them apart.
            if (QFileInfo(path).path() != Manager::updateFolder()) // not the archive itself
                written << path.mid(Manager::updateFolder().size());
        }
    });
    offer(*manager);
    manager->download();
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::CancelError, QString() } }));
    EXPECT_TRUE(counted);
    // Exactly one of the six files: the entry in progress is finished, and the stop is noticed
    // before the next.
    ASSERT_EQ(written.size(), 1) << written.join(", ").toStdString();
    EXPECT_TRUE(written.front().endsWith("/vexapixshrink/vexapixshrink")) << written.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Manager::updateFolder()));
}

TEST_P(ManagerDownloadTest, ManualReleaseWithoutAnArchiveAddressIsAnAutoUrlError)
{
    // A release the feed offers for a manual download only: a page, no archive.
    serve(updateEntries());
    const std::string manualFeed
        = QStringLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>Release</title>"
                         "<sparkle:version>%1</sparkle:version><link>https://example.org/download</link>"
                         "<enclosure sparkle:os=\"%2\"/><description>notes</description></item></channel></rss>")
              .arg(newVersion, Base::Platform::buildPlatform())
              .toStdString();
    // The handler has its own copy of the feed text and does not refer to the local variable from
    // the server's side.
    LoopbackServer feedServer([manualFeed](LoopbackServer::Peer& peer) {
        LoopbackServer::answer(peer, peer.readRequest(), { { "/appcast.xml", { 200, manualFeed, {} } } });
    });
    Manager manager(QStringLiteral("vexapixshrink"), QStringLiteral("Vexa Pixshrink"), appVersion,
        QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(feedServer.port()), context, pool);
    manager.setInstallDirectory(installFolder());
    Reports reports(manager);
    offer(manager);
    ASSERT_TRUE(manager.patch().manual);
    ASSERT_TRUE(manager.patch().autoUrl.isEmpty());
    manager.download();
    // No wait is needed: without an address download() fails before it returns, and
    // DownloadingState is not announced. The request count below confirms that the feed was the
    // only thing asked for.
    EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::AutoUrlError, QString() } }));
    EXPECT_FALSE(reports.states.contains(Manager::DownloadingState));
    EXPECT_EQ(manager.state(), Manager::NoUpdateState);
    EXPECT_EQ(feedServer.requests().size(), 1u);
}

TEST_P(ManagerDownloadTest, DownloadAddressesOtherThanHttpsOrLoopbackAreRefused)
{
    // The last row writes the first letter of localhost as a percent escape. It would name the
    // loopback host once decoded, yet it is refused like a foreign one, so the rule does not
    // accept disguised spellings.
    const struct {
        const char* address;
        const char* description;
    } cases[] = {
        { "http://example.org/u.zip", "unsupported download address" },
        { "ftp://127.0.0.1/u.zip", "unsupported download address" },
        { "file:///tmp/u.zip", "unsupported download address" },
        { "http://%6cocalhost/u.zip", "unsupported download address" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.address);
        // A failed assertion ends this row alone.
        [&] {
            // The page link is what gets such a release offered at all, as a manual one. Without
            // it download() would have nothing to act on.
            serve(updateEntries(), QStringLiteral("auto"), QString::fromLatin1(row.address),
                QStringLiteral("https://example.org/page"));
            auto manager = makeManager();
            Reports reports(*manager);
            offer(*manager);
            ASSERT_TRUE(manager->patch().manual);
            // Counted after the offer, so the feed request is included. The number must be the
            // same after download() and a short wait.
            const std::size_t requests = server->requests().size();
            manager->download();
            // Compared straight after the call: a refused address is reported from within
            // download(), before any state change.
            EXPECT_EQ(reports.failures,
                (QList<QPair<Manager::Error, QString>> { { Manager::AutoUrlError, QString::fromLatin1(row.description) } }));
            EXPECT_FALSE(reports.states.contains(Manager::DownloadingState));
            EXPECT_EQ(manager->state(), Manager::NoUpdateState);
            waitFor([] { return false; }, 100);
            EXPECT_EQ(server->requests().size(), requests);
        }();
    }
}

TEST_P(ManagerDownloadTest, RedirectsOfTheArchivePassTheAddressRule)
{
    enum class Target { plainOtherHost, https, file };
    const struct {
        const char* name;
        int status;
        Target target;
    } cases[] = {
        { "302 to a plain other host", 302, Target::plainOtherHost },
        { "307 to a plain other host", 307, Target::plainOtherHost },
        // Control: the client follows no redirect to a file, so this row
        // fails before the address rule is asked, whatever that rule says.
        { "302 to a file", 302, Target::file },
        { "302 to https", 302, Target::https },
        { "307 to https", 307, Target::https },
    };
    lumora::test::TestCa ca;
    // This first call only fills the archive member, so that the answers below can be built from
    // it. Each row serves again with the address of its own redirecting server.
    serve(updateEntries());
    const std::map<std::string, LoopbackServer::Answer> archiveAnswer { { "/u", { 200, archive, {} } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Its own servers and manager: only this row's requests are counted,
        // and a failed assertion ends this row alone.
        [&] {
            LoopbackServer other(LoopbackServer::Mode::concurrent, LoopbackServer::answerByTarget(archiveAnswer),
                nullptr, "127.0.0.2");
            // The certificate is issued for the address that the redirect names, so the https rows
            // can complete the transfer.
            LoopbackServer secure(LoopbackServer::Mode::concurrent, LoopbackServer::answerByTarget(archiveAnswer),
                ca.serverContext({ "IP:127.0.0.1" }));
            const std::string location = c.target == Target::plainOtherHost
                ? "http://127.0.0.2:" + other.portText() + "/u"
                : c.target == Target::https ? "https://127.0.0.1:" + secure.portText() + "/u"
                                            : "file://" + (work / (lzma() ? "u.7z" : "u.zip")).string();
            LoopbackServer redirect(LoopbackServer::Mode::concurrent,
                LoopbackServer::answerByTarget({ { "/u", { c.status, "moved", { { "Location", location } } } } }));
            // The feed names a plain loopback address, which is allowed. The first request
            // therefore goes out, and only the target of the redirect is in question.
            serve(updateEntries(), QStringLiteral("auto"), QStringLiteral("http://127.0.0.1:%1/u").arg(redirect.port()));
            auto manager = makeManager();
            Reports reports(*manager);
            SignalCounter completed(manager.get(), &Manager::downloadCompleted);
            offer(*manager);
            manager->download();
            ASSERT_TRUE(waitFor([&] { return completed.count == 1 || !reports.failures.isEmpty(); }));
            EXPECT_EQ(other.requests().size(), 0u) << "a refused address was asked";
            if (c.target == Target::https) {
                EXPECT_EQ(completed.count, 1);
                EXPECT_EQ(secure.requests().size(), 1u);
                // The download has proved its point. The cancellation keeps the update from going
                // further while the row's servers are taken down.
                manager->cancel();
                return;
            }
            EXPECT_EQ(completed.count, 0);
            ASSERT_EQ(reports.failures.size(), 1);
            if (c.target == Target::plainOtherHost) {
                EXPECT_EQ(reports.failures.front(),
                    qMakePair(Manager::AutoUrlError, QStringLiteral("unsupported download address")));
                // A refused target is final: the archive's address was asked once and there was no
                // second attempt.
                EXPECT_EQ(redirect.requests().size(), 1u) << "refused at once, not asked again";
            }
            EXPECT_EQ(manager->state(), Manager::NoUpdateState);
        }();
    }
}

TEST_P(ManagerDownloadTest, MissingInstallationFolderEndsBeforeTheExtraction)
{
    serve(updateEntries());
    auto manager = makeManager();
    Reports reports(*manager);
    offer(*manager);
    // Changed after the offer, so the release was offered as one that can be installed
    // automatically. The missing folder is then found between the download and the unpacking, and
    // ExtractingState is not announced.
    manager->setInstallDirectory(installFolder() + "/missing");
    manager->download();
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::NoAdminRightsError, QString() } }));
    EXPECT_FALSE(reports.states.contains(Manager::ExtractingState));
    EXPECT_FALSE(QFileInfo::exists(installFolder() + "/check.write"));
}

// The names in folder, hidden ones too.
QStringList entriesOf(const QString& folder)
{
    // A folder that does not exist gives an empty list as well, so an empty result alone does not
    // prove that the folder is there.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// An update folder the program cannot call its own is refused before the
// archive is asked for: the reset removes a link as a link, so anything
// written through it would stay where it points.
TEST_P(ManagerDownloadTest, AnUpdateFolderThatIsNotOwnIsRefusedAndNothingIsWrittenThroughIt)
{
    struct Case {
        const char* name;
        bool link; // else another user's folder
        const char* logged;
    };
    const Case cases[] = {
        { "a link to a folder", true, "update folder refused, it is a symbolic link: " },
        { "another user's folder", false, "update folder refused, it belongs to another user: " },
    };
    // One server serves both rows, which is why each row counts the requests from its own starting
    // point.
    serve(updateEntries());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            // Only root can give a folder to another user, so that row is left out for a normal
            // user and says so in the output. The row with the link runs for everyone.
            if (!c.link && ::geteuid() != 0) {
                std::cout << "skipped (needs root to give a folder away): " << c.name << "\n";
                return;
            }
            auto manager = makeManager();
            Reports reports(*manager);
            LogCapture capture;
            offer(*manager);
            const QString folder = Manager::updateFolder();
            const QString elsewhere = QString::fromStdString((work / "elsewhere").string());
            if (c.link) {
                ASSERT_TRUE(QDir().mkpath(elsewhere));
                // Only the parent is created here. The last part of the path has to be free,
                // because the link takes that name.
                ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
                ASSERT_TRUE(QFile::link(elsewhere, folder));
            } else {
                ASSERT_TRUE(QDir().mkpath(folder));
                ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
            }
            // Where a write would end up: behind the link in the first row, in the foreign folder
            // itself in the second. It has to be empty afterwards.
            const QString written = c.link ? elsewhere : folder;
            // Taken after the offer, so any increase can only come from the archive. The refusal
            // has to happen before the first byte is asked for.
            const std::size_t requests = server->requests().size();

            manager->download();
            ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty() || manager->state() == Manager::ReadyState; }));
            EXPECT_EQ(reports.failures,
                (QList<QPair<Manager::Error, QString>> { { Manager::FileSystemError, "can't create directory" } }));
            EXPECT_EQ(capture.count(c.logged + folder.toStdString()), 1u);
            EXPECT_EQ(server->requests().size(), requests) << "the archive was asked for";
            EXPECT_EQ(manager->state(), Manager::NoUpdateState);
            EXPECT_EQ(entriesOf(written), QStringList());
            manager.reset();
            // The link is removed as a link first, and the recursive removal then deals with a
            // real folder. In either row the step meant for the other one finds nothing to do.
            QFile::remove(folder);
            QDir(folder).removeRecursively();
            QDir(elsewhere).removeRecursively();
        }();
    }
}

// The same holds for the unpacking: a link put in the folder's place after
// the download takes nothing of the update.
TEST_P(ManagerDownloadTest, AnUpdateFolderReplacedByALinkAfterTheDownloadTakesNoUnpackedFiles)
{
    serve(updateEntries());
    auto manager = makeManager();
    Reports reports(*manager);
    LogCapture capture;
    offer(*manager);
    const QString folder = Manager::updateFolder();
    const QString moved = QString::fromStdString((work / "moved").string());
    // Runs inside the emission, after the archive has been written and before the unpacking
    // starts. The folder is moved away with the archive in it, and a link to its new place takes
    // its name, so unpacking through the link would fill the moved folder.
    QObject::connect(manager.get(), &Manager::downloadCompleted, [&] {
        ASSERT_TRUE(QDir().rename(folder, moved));
        ASSERT_TRUE(QFile::link(moved, folder));
    });

    manager->download();
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty() || manager->state() == Manager::ReadyState; }));
    EXPECT_EQ(reports.failures,
        (QList<QPair<Manager::Error, QString>> { { Manager::FileSystemError, "can't create output directory" } }));
    EXPECT_EQ(capture.count("update folder refused, it is a symbolic link: " + folder.toStdString()), 1u);
    EXPECT_FALSE(reports.states.contains(Manager::ReadyState));
    // Only the archive, which was written before the link came.
    const QStringList left = entriesOf(moved);
    // A second entry here would be something unpacked through the link.
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(QFileInfo(moved + "/" + left.front()).isFile());
}

TEST_P(ManagerDownloadTest, DeletingTheManagerDuringTheCheckLeavesNoLateSignal)
{
    serve(updateEntries());
    // The feed's answer waits until the manager is gone.
    auto release = std::make_shared<std::promise<void>>();
    // A shared future can be copied into the handler, which waits on it while the test decides
    // when to let the answer go.
    std::shared_future<void> released = release->get_future().share();
    auto answered = std::make_shared<std::atomic_bool>(false);
    const std::string appcast = feed;
    LoopbackServer feedServer([released, answered, appcast](LoopbackServer::Peer& peer) {
        const std::string request = peer.readRequest();
        // The limit of five seconds lets the handler finish even if the test ends early and does
        // not give the signal.
        released.wait_for(std::chrono::seconds(5));
        LoopbackServer::answer(peer, request, { { "/appcast.xml", { 200, appcast, {} } } });
        *answered = true;
    });
    auto manager = std::make_unique<Manager>(QStringLiteral("vexapixshrink"), QStringLiteral("Vexa Pixshrink"),
        appVersion, QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(feedServer.port()), context, pool);
    int late = 0;
    QObject::connect(manager.get(), &Manager::updateAvailable, [&late] { ++late; });
    QObject::connect(manager.get(), &Manager::updateNotAvailable, [&late] { ++late; });
    QObject::connect(manager.get(), &Manager::updateFailed, [&late] { ++late; });
    LogCapture capture;
    manager->check(false);
    // The request has arrived, so the check is certainly under way when the manager is deleted in
    // the next step. The answer is let go only after that.
    ASSERT_TRUE(waitFor([&] { return feedServer.requests().size() == 1; }));
    manager.reset();
    release->set_value();
    ASSERT_TRUE(waitFor([&] { return answered->load(); }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(late, 0);
    // Not only do the signals stay away: the late answer is not even handed to the parser, which
    // would leave its line in the log.
    EXPECT_EQ(capture.count("parsing"), 0u);
    EXPECT_TRUE(launcher->launches.isEmpty());
}

// The manager goes immediately after download(), without waiting for the transfer to reach any
// particular point. The pause gives late callbacks time to arrive, where they would meet a deleted
// object, and nothing may be started.
TEST_P(ManagerDownloadTest, DeletingTheManagerDuringTheDownloadLeavesNoLateSignal)
{
    serve(updateEntries());
    auto manager = makeManager();
    offer(*manager);
    manager->download();
    manager.reset();
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(launcher->launches.isEmpty());
}

TEST_P(ManagerDownloadTest, CancelWhileTheBodyIsHeldRemovesTheUpdateFolder)
{
    holdArchive = true;
    serve(updateEntries());
    auto manager = makeManager();
    Reports reports(*manager);
    offer(*manager);
    manager->download();
    // The feed is the first request and the archive the second, so the transfer has begun. The
    // pause after it shows that the manager keeps waiting for the held rest.
    ASSERT_TRUE(waitFor([&] { return server->requests().size() == 2; }));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(manager->state(), Manager::DownloadingState);
    manager->cancel();
    // Cancelling has to end a transfer that would not finish by itself. It is reported as
    // CancelError, and the folder with the partial archive is removed.
    ASSERT_TRUE(waitFor([&] { return !reports.failures.isEmpty(); }));
    EXPECT_EQ(reports.failures, (QList<QPair<Manager::Error, QString>> { { Manager::CancelError, QString() } }));
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
    EXPECT_FALSE(QFileInfo::exists(Manager::updateFolder()));
}

TEST_P(ManagerDownloadTest, OnlyAnOfferedUpdateIsDownloadedEachTimeUnderANewName)
{
    serve(updateEntries());
    auto manager = makeManager();
    Reports reports(*manager);
    LogCapture capture;
    manager->download(); // nothing offered: nothing happens
    EXPECT_TRUE(reports.states.isEmpty());
    EXPECT_TRUE(reports.failures.isEmpty());

    QStringList names;
    // Two rounds with separate managers, because one in ReadyState takes no new offer: both
    // cancel() and check() leave its state as it is.
    for (int round = 0; round < 2; ++round) {
        offer(*manager);
        manager->download();
        ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState; }));
        const auto lines = capture.containing("update path ");
        // The log capture spans both rounds, so the second round finds two lines and uses the
        // last.
        ASSERT_EQ(lines.size(), std::size_t(round + 1));
        names << QFileInfo(QString::fromStdString(lines.back().message)).fileName();
        // "update path " is 12 characters long, so mid(12) leaves the path alone. For the file
        // name above the prefix does not matter, as it lies before the last slash.
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(lines.back().message).mid(12)));
        manager->cancel();
        manager->check(false); // not offered while ready
        EXPECT_EQ(manager->state(), Manager::ReadyState);
        manager.reset();
        manager = makeManager();
        QObject::connect(manager.get(), &Manager::stateChanged, [] {});
    }
    EXPECT_NE(names.front(), names.back());
    // A brace would be left over from the usual text form of a QUuid, which is enclosed in braces.
    EXPECT_FALSE(names.front().contains('{'));
}

// download() outside the offer does nothing: no state, no failure and no
// "Requested" event for a download that would not start.
TEST_P(ManagerDownloadTest, DownloadOutsideTheOfferRecordsNothing)
{
    // Holding the archive keeps the manager in DownloadingState, so the third ignored call below
    // meets a running download and not one already finished.
    holdArchive = true;
    serve(updateEntries());
    // Created without a request pool and without endpoints: the test reads the events from the log
    // and sends nothing.
    Feedback::Analytics::create(nullptr, QString(), QStringLiteral("cid"), QStringLiteral("Vexa Pixshrink"),
        appVersion, QStringList());
    // Serves as a scope guard: a shared_ptr built from null with a deleter still calls that
    // deleter, unlike a unique_ptr. It is declared before the manager and is therefore destroyed
    // after it, so analytics exist for as long as the manager does.
    std::shared_ptr<void> analytics(nullptr, [](void*) { Feedback::Analytics::destroyInstance(); });
    LogCapture capture;
    auto manager = makeManager();
    Reports reports(*manager);
    // The blank at the end is part of the search, so an action whose name merely begins with
    // "Requested" is not counted.
    const auto requested = [&] { return capture.count("event category=Update action=Requested "); };

    manager->download(); // nothing offered
    manager->check(false);
    ASSERT_EQ(manager->state(), Manager::CheckingState);
    manager->download(); // the check has not answered yet
    EXPECT_EQ(manager->state(), Manager::CheckingState);
    EXPECT_EQ(requested(), 0u);

    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::UpdateAvailableState; }));
    manager->download();
    ASSERT_EQ(manager->state(), Manager::DownloadingState);
    manager->download(); // already downloading
    EXPECT_EQ(manager->state(), Manager::DownloadingState);
    EXPECT_EQ(requested(), 1u);
    // One line for each of the three calls outside the offer: before the check, during the check
    // and during the download. The one valid call accounts for the single event.
    EXPECT_EQ(capture.count("download ignored"), 3u);
    EXPECT_TRUE(reports.failures.isEmpty());
    EXPECT_EQ(reports.states,
        (QList<Manager::State> { Manager::CheckingState, Manager::UpdateAvailableState, Manager::DownloadingState }));
}

// Uses the real desktop notification code over a private session bus, with a fake server at the
// other end. The toast belongs to the manager's release and not to install(), so the list has to
// be empty until the reset.
TEST_P(ManagerDownloadTest, ReleasingAPreparedManagerShowsTheToastOnce)
{
    lumora::test::PrivateSessionBus bus;
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not installed";
    lumora::test::FakeNotificationServer notifications(bus);
    ASSERT_TRUE(notifications.registered());
    ::Platform::PlatformServices::setDesktopNotifications(
        std::make_unique<::Platform::FreedesktopNotifications>(bus.connect(QStringLiteral("lumora-update-test"))));
    serve(updateEntries());
    auto manager = makeManager();
    offer(*manager);
    manager->download();
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState; }));
    manager->install();
    ASSERT_EQ(manager->state(), Manager::InstallingState);
    EXPECT_TRUE(notifications.notifyCalls().isEmpty());
    manager.reset();
    const auto calls = notifications.notifyCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.front().summary, "Updates in progress");
    EXPECT_EQ(calls.front().body, "Software updates are currently being installed. It may take several minutes.");
    ::Platform::PlatformServices::setDesktopNotifications(std::make_unique<::Platform::FakeDesktopNotifications>());
}

// With the launcher set to null the unpacked program really runs, so this test does not use the
// fixture's launcher pointer. The archive is unpacked, made executable and started as on a user's
// machine.
TEST_P(ManagerDownloadTest, ReleasingAPreparedManagerStartsTheUnpackedProgram)
{
    std::vector<ArchiveEntry> entries = updateEntries();
    // The script writes each argument on a line of its own. The install folder contains a blank,
    // so an argument split in two would show as two lines.
    entries[1].data = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$LUMORA_UPDATE_ARGS\"\n";
    serve(entries);
    ::Platform::PlatformServices::setProcessLauncher(nullptr);
    const QString output = QString::fromStdString((work / "args.txt").string());
    // Has to be in the environment before the release, because the started script inherits it from
    // this process.
    qputenv("LUMORA_UPDATE_ARGS", output.toUtf8());
    auto manager = makeManager();
    offer(*manager);
    manager->download();
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState; }));
    manager->install();
    EXPECT_FALSE(QFileInfo::exists(output));
    manager.reset();
    // The program is not waited for, so its output can come after the reset has returned. The
    // file's size is watched until something has been written.
    ASSERT_TRUE(waitFor([&] { return QFileInfo(output).size() > 0; }));
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "--suinstall=" + installFolder() + "\n");
    qunsetenv("LUMORA_UPDATE_ARGS");
}

TEST_P(ManagerDownloadTest, RequestedIsSentOncePerUpdate)
{
    serve(updateEntries());
    // The two ways to an installed update have to count alike: one event for a confirmed download,
    // and one for a silent update that nobody asked for by hand.
    for (const bool silent : { false, true }) {
        SCOPED_TRACE(silent ? "silent" : "confirmed");
        // A failed assertion ends this row alone.
        [&] {
            lumora::test::CollectServer collect;
            Feedback::Analytics::create(pool, QString(), QStringLiteral("cid"), QStringLiteral("Vexa Pixshrink"),
                appVersion, QStringList { QString::fromStdString(collect.endpoint()) });
            QSettings().setValue("SoftwareUpdate/autoUpdate", silent);
            auto manager = makeManager();
            if (silent) {
                manager->check(true);
            } else {
                offer(*manager);
                manager->download();
                ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState; }));
                manager->install();
            }
            ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::InstallingState; }));
            manager.reset();
            ASSERT_TRUE(collect.waitForHits(1));
            // The first hit may be followed by others. The pause gives a repeated event time to
            // arrive before the count is taken.
            waitFor([] { return false; }, 300);
            int requested = 0;
            for (const auto& hit : collect.hits()) {
                if (hit.value("ea") == "Requested") {
                    ++requested;
                    EXPECT_EQ(hit.value("el"), "From 1.5.0.0280 to 1.6.0.0001");
                }
            }
            EXPECT_EQ(requested, 1);
            // Each round has its own collecting server, so the analytics instance with the old
            // endpoint has to go before the next one is created.
            Feedback::Analytics::destroyInstance();
            launcher->launches.clear();
        }();
    }
}

TEST_P(ManagerDownloadTest, DeletingTheManagerDuringTheExtractionWaitsForTheEntryAndSignalsNothing)
{
    std::vector<ArchiveEntry> entries = updateEntries();
    // 300 files of 20000 bytes make 6,000,000 bytes, so the unpacking is meant to be still running
    // when the manager is deleted. The letter changes with the index, for example i = 27 gives
    // 'b'.
    for (int i = 0; i < 300; ++i)
        entries.push_back({ "vexapixshrink/data/f" + std::to_string(i), std::string(20000, char('a' + i % 26)),
            ArchiveEntry::Kind::File, 0644 });
    serve(entries);
    auto manager = makeManager();
    int late = 0;
    offer(*manager);
    bool extracting = false;
    QObject::connect(manager.get(), &Manager::stateChanged, [&] {
        // The pointer is tested because reset() clears it before it deletes the object. A state
        // change announced during the destruction would otherwise be read through null.
        if (manager && manager->state() == Manager::ExtractingState)
            extracting = true;
    });
    manager->download();
    ASSERT_TRUE(waitFor([&] { return extracting; }));
    // Connected only once the unpacking has started, so what they count are signals from the
    // deletion onwards or from an extraction that ended too early. Both counts have to stay at
    // zero.
    QObject::connect(manager.get(), &Manager::updateFailed, [&late] { ++late; });
    QObject::connect(manager.get(), &Manager::extractCompleted, [&late] { ++late; });
    manager.reset();
    waitFor([] { return false; }, 300);
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(launcher->launches.isEmpty());
}

// false runs as Zip and true as SevenZip. The names become the last part of the test's name, so
// they have to be unique and free of characters gtest does not accept there.
INSTANTIATE_TEST_SUITE_P(Archives, ManagerDownloadTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? std::string("SevenZip") : std::string("Zip"); });

} // namespace

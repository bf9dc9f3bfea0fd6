// The whole update between real processes: this process's manager checks,
// downloads, verifies and unpacks an update whose program is the product
// probe; releasing the manager starts that program in installer mode, which
// copies itself over the installation and starts the updated program again.
// The children have their own home, data, config and runtime folders, the
// offscreen platform, an instance key of their own and an xdg-open that only
// records.
#include "softwareupdate/Manager.h"
#include "softwareupdate/MetaTypes.h"
#include "softwareupdate/RollbackCopy.h"

#include "ArchiveWriter.h"
#include "LoopbackServer.h"
#include "SignalCounter.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"

#include "lumora/http/HttpRequestsPool.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/PlatformServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestPaths.h"

namespace {

using lumora::test::ArchiveEntry;
using lumora::test::fileText;
using lumora::test::LoopbackServer;
using lumora::test::waitFor;
using lumora::test::writeTextFile;
using SoftwareUpdate::Manager;

// Fixture for both kinds of test below. The bool picks the archive format: false is zip, true is
// 7z. The tests under the alias UpdateChainStart run without a parameter, so they must not call
// serve(), which reads GetParam().
class UpdateChain : public ::testing::TestWithParam<bool> {
protected:
    // Everything the children need is put into this process's own environment, because started
    // processes inherit it. It has to be complete before a test starts a program or creates the
    // manager.
    UpdateChain()
    {
        // Lower than the 1.6.0.0001 in the feed of serve(), so the feed offers a newer release.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0.0280"));
        ::Platform::PlatformServices::setDesktopNotifications(std::make_unique<::Platform::FakeDesktopNotifications>());
        // Qt expects the runtime folder to be accessible to its owner alone, hence the 0700 right
        // after its creation.
        QDir().mkpath(path("runtime"));
        ::chmod(path("runtime").toLocal8Bit().constData(), 0700);
        // The children's agreement is accepted.
        QSettings(path("config") + "/example.org/Vexa Pixshrink.conf", QSettings::IniFormat)
            .setValue(QStringLiteral("Agreement/eula_v1"), true);
        // Appends its arguments as one line to the file named by LUMORA_XDG_OPENED. It is found
        // instead of the system's own because bin comes first in the PATH set below.
        writeTextFile(path("bin") + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$LUMORA_XDG_OPENED\"\n",
            lumora::test::executable);
        // Read before the loop below replaces PATH, since the new value is the bin folder followed
        // by this one; the shell script and the children still find the system's tools.
        const QByteArray previousPath = qgetenv("PATH");
        // The bus address names a socket nobody listens on, so a child cannot reach the desktop
        // session of whoever runs the tests.
        environment = {
            { "HOME", path("home") },
            { "XDG_CACHE_HOME", path("cache") },
            { "XDG_RUNTIME_DIR", path("runtime") },
            { "LUMORA_PROBE_EVENTS", path("events.txt") },
            { "LUMORA_PROBE_KEY", QStringLiteral("UPDATECHAIN") },
            { "LUMORA_PROBE_QUIT", QStringLiteral("1") },
            { "LUMORA_XDG_OPENED", path("xdg-opened.txt") },
            { "QT_QPA_PLATFORM", QStringLiteral("offscreen") },
            { "QT_QUICK_BACKEND", QStringLiteral("software") },
            { "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path("no-bus") },
            { "PATH", path("bin") + ":" + QString::fromLocal8Bit(previousPath) },
        };
        // The old value is saved before it is overwritten; the destructor writes the saved values
        // back from previous.
        for (const auto& [name, value] : environment) {
            previous.emplace_back(name, qgetenv(name));
            qputenv(name, value.toLocal8Bit());
        }
        // Two files with opposite fates: the archive also has a release-note.txt, which must
        // replace this one, while only-here.txt is in no update and must survive.
        writeTextFile(installFolder() + "/release-note.txt", "old notes");
        writeTextFile(installFolder() + "/only-here.txt", "mine");
    }
    ~UpdateChain() override
    {
        // Stopped while the context and the threads it was created on still exist; the members
        // themselves go only after this body.
        pool->stop();
        for (const auto& [name, value] : previous)
            qputenv(name, value);
        ::Platform::PlatformServices::setDesktopNotifications(nullptr);
    }

    // Under the settings' folder: config and data are this process's and the children's.
    QString path(const QString& name) const { return QString::fromStdString((settings.dir / name.toStdString()).string()); }
    // The space in the name is deliberate in effect: the path travels as part of a command line
    // argument, and a split at the space would show in the recorded events.
    QString installFolder() const { return path("install folder"); }

    // Reads the file anew on each call, so it can be polled while children are still appending.
    // The entries keep the order of writing, which the tests rely on to tell the installer's lines
    // from those of the program started after it.
    QStringList events() const
    {
        return QString::fromUtf8(fileText(path("events.txt"))).split('\n', Qt::SkipEmptyParts);
    }

    // Serves the appcast and an archive holding the probe as the program.
    void serve()
    {
        // The product probe stands in for the program, packed under the name the installation
        // uses.
        QFile probe(QString::fromStdString(lumora::test::inBuildTree(LUMORA_PRODUCT_PROBE_STRIPPED)));
        ASSERT_TRUE(probe.open(QIODevice::ReadOnly)) << LUMORA_PRODUCT_PROBE_STRIPPED;
        // All entries sit in one top folder, so the unpacked program ends in
        // /vexapixshrink/vexapixshrink, as the test expects of the installer's path. The program's
        // mode 0755 is what lets it be started after unpacking.
        const std::vector<ArchiveEntry> entries {
            { "vexapixshrink/", "", ArchiveEntry::Kind::Folder, 0755 },
            { "vexapixshrink/vexapixshrink", probe.readAll().toStdString(), ArchiveEntry::Kind::File, 0755 },
            { "vexapixshrink/release-note.txt", "new notes", ArchiveEntry::Kind::File, 0644 },
        };
        const bool lzma = GetParam();
        const boost::filesystem::path file = settings.dir / (lzma ? "u.7z" : "u.zip");
        if (lzma)
            lumora::test::write7z(file, entries);
        else
            lumora::test::writeZip(file, entries);
        // Read back from disk so that the checksum and the served body come from the very same
        // bytes; the MD5 in the feed must match what is downloaded.
        archive = fileText(QString::fromStdString(file.string())).toStdString();
        const QString md5 = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::fromStdString(archive), QCryptographicHash::Md5).toHex());
        // Shared with the handler and still empty when the server is created: the feed must
        // contain the port, which is known only once the server exists. The map is filled at the
        // end of this function.
        auto answers = std::make_shared<std::map<std::string, LoopbackServer::Answer>>();
        server = std::make_unique<LoopbackServer>([answers](LoopbackServer::Peer& peer) {
            LoopbackServer::answer(peer, peer.readRequest(), *answers);
        });
        const QString url = QStringLiteral("http://127.0.0.1:%1/u").arg(server->port());
        // A 7z archive is announced through attributes of its own, urlLzma and md5Lzma, a zip
        // through url and md5. Both templates take the URL, the checksum and the platform in that
        // order.
        const QString enclosure = lzma
            ? QStringLiteral("<enclosure sparkle:urlLzma=\"%1\" sparkle:md5Lzma=\"%2\" sparkle:os=\"%3\"/>")
            : QStringLiteral("<enclosure url=\"%1\" md5=\"%2\" sparkle:os=\"%3\"/>");
        // The inner arg() fills the three places of the enclosure in one go, and the outer one
        // then puts the finished element into the only %1 of the feed.
        const std::string feed
            = QStringLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>Release</title>"
                             "<sparkle:version>1.6.0.0001</sparkle:version>%1<description>notes</description></item>"
                             "</channel></rss>")
                  .arg(enclosure.arg(url, md5, Base::Platform::buildPlatform()))
                  .toStdString();
        // Set before the first request can arrive: the manager exists only later.
        *answers = { { "/u", { 200, archive, {} } }, { "/appcast.xml", { 200, feed, {} } } };
    }

    // Declared first, so it is ready when the constructor asks path() for folders, and it is
    // destroyed after all other members.
    lumora::test::IsolatedUpdateSettings settings;
    std::vector<std::pair<const char*, QString>> environment;
    std::vector<std::pair<const char*, QByteArray>> previous;
    std::string archive;
    std::unique_ptr<LoopbackServer> server;
    // The order of these three matters: the context is built on the executor of the threads and
    // the pool on the context, and destruction runs the other way round.
    boost::asio::thread_pool threads { 1 };
    lumora::http::HttpApplicationContext context { boost::asio::executor(threads.get_executor()) };
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
};

TEST_P(UpdateChain, TheReleasedManagerInstallsTheUpdateAndTheUpdatedProgramStarts)
{
    // Comes first because the manager's appcast address needs the server's port.
    serve();
    auto manager = std::make_unique<Manager>(QStringLiteral("vexapixshrink"), QStringLiteral("Vexa Pixshrink"),
        QStringLiteral("1.5.0.0280"), QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server->port()), context,
        pool);
    manager->setInstallDirectory(installFolder());
    // Each wait below also ends on a failure. If the check fails, the next wait returns at once
    // and the assertion after it prints the manager's own text instead of a bare timeout.
    QList<QPair<Manager::Error, QString>> failures;
    QObject::connect(manager.get(), &Manager::updateFailed,
        [&](Manager::Error error, const QString& text) { failures << qMakePair(error, text); });
    lumora::test::SignalCounter available(manager.get(), &Manager::updateAvailable);
    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return available.count == 1 || !failures.isEmpty(); }));
    manager->download();
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState || !failures.isEmpty(); }, 60000));
    ASSERT_TRUE(failures.isEmpty()) << failures.front().second.toStdString();
    manager->install();
    // install() only marks the update for installation. No events file yet means that no child has
    // run; the start belongs to the manager's destruction, triggered by the reset() below.
    ASSERT_EQ(manager->state(), Manager::InstallingState);
    EXPECT_FALSE(QFileInfo::exists(path("events.txt")));
    manager.reset();

    // The installer and then the updated program each end with "exit".
    const bool ended = waitFor([&] { return events().filter(QRegExp("^exit ")).size() >= 2; }, 90000);
    const QStringList lines = events();
    ASSERT_TRUE(ended) << lines.join('\n').toStdString();
    // The first program to start must be the unpacked copy below the SoftwareUpdate folder, not
    // the installed one that it is about to replace.
    const QString installer = lines.value(0);
    EXPECT_TRUE(installer.startsWith("start ") && installer.endsWith("/vexapixshrink/vexapixshrink")) << installer.toStdString();
    EXPECT_TRUE(installer.contains("/SoftwareUpdate/")) << installer.toStdString();
    EXPECT_EQ(lines.value(1), "argument --suinstall=" + installFolder());
    // Looks for a whole line, so the installer's start from its other folder cannot match. A
    // missing line gives -1, and indexes 0 and 1 belong to the installer, hence the check for more
    // than 1.
    const int relaunch = lines.indexOf("start " + installFolder() + "/vexapixshrink");
    ASSERT_GT(relaunch, 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.value(relaunch + 1), "argument --suupdated=true");
    // The installer ran to its end before the updated program started.
    const int installerReturned = lines.indexOf(QRegExp("^run returned 0 .*"));
    // A pattern given to indexOf() must match the entire line, which is why it ends in ".*";
    // filter() is content with a match anywhere. No match gives -1 and fails here.
    EXPECT_GT(installerReturned, 1);
    EXPECT_LT(installerReturned, relaunch);
    // The lines before the relaunch are the installer's, so the completed update is reported
    // exactly once, and by the installer.
    EXPECT_EQ(lines.mid(0, relaunch).filter("analytics event category=Update action=Completed label= ").size(), 1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(relaunch).filter(QRegExp("^run returned 0 ")).size(), 1) << lines.join('\n').toStdString();
    // The wait above accepted any exit code; here both processes must have ended with 0, and no
    // third one may have done so.
    EXPECT_EQ(lines.filter(QRegExp("^exit 0$")).size(), 2);

    EXPECT_EQ(fileText(installFolder() + "/release-note.txt"), "new notes");
    EXPECT_EQ(fileText(installFolder() + "/only-here.txt"), "mine");
    EXPECT_TRUE(QFileInfo(installFolder() + "/vexapixshrink").isExecutable());
}

using UpdateChainStart = UpdateChain;

// True when the backup of an installer's copy holds the program.
bool programKept(const QString& installation)
{
    // The backup folder's name starts with a dot, so the search enters it only with QDir::Hidden.
    // The installed program has the same file name and is told apart by its path.
    QDirIterator it(installation, { "vexapixshrink" }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (it.next().contains("/.update-backup-"))
            return true;
    return false;
}

// An installer killed during its copy: the next start of the program puts the
// old installation back before anything else, unless the release was
// installed by hand in the meantime, which stays.
TEST_F(UpdateChainStart, AStartAfterAKilledInstallerRestoresTheInstallation)
{
    QFile probe(QString::fromStdString(lumora::test::inBuildTree(LUMORA_PRODUCT_PROBE_STRIPPED)));
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly)) << LUMORA_PRODUCT_PROBE_STRIPPED;
    const QByteArray oldProgram = probe.readAll();
    // An ELF file tolerates bytes appended: the new program differs.
    const QByteArray newProgram = oldProgram + "new";
    const QString program = installFolder() + "/vexapixshrink";
    // Same place as in a real installation, so the program can later be started from there.
    writeTextFile(program, oldProgram, lumora::test::executable);
    const QString update = path("update/vexapixshrink");
    writeTextFile(update + "/vexapixshrink", newProgram, lumora::test::executable);
    writeTextFile(update + "/release-note.txt", "new notes");
    // Files the old installation lacks: those that arrived before the kill must be gone again for
    // the comparison with the old tree to succeed.
    for (int i = 0; i < 5; ++i)
        writeTextFile(update + QStringLiteral("/data/f%1.txt").arg(i), "new");
    ASSERT_TRUE(lumora::test::ageFiles(update, 3600));
    // Serves twice: each row is reset from this copy, and it is the expected result wherever the
    // old installation must come back.
    const QString before = path("before");
    ASSERT_TRUE(lumora::test::copyTree(installFolder(), before));

    // The new program is the old one plus the 3 bytes of "new", so the size alone tells them
    // apart. A missing file has size 0 and does not count.
    const auto newProgramInPlace = [&] { return QFileInfo(program).size() == newProgram.size(); };
    const struct {
        const char* name;
        std::function<bool()> killNow;
        bool installedByHand; // as the failure box advises, before the start
    } moments[] = {
        { "old program kept", [&] { return programKept(installFolder()); }, false },
        { "new program in place", newProgramInPlace, false },
        { "new program in place, then the release installed by hand", newProgramInPlace, true },
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        // A failed assertion ends this row alone.
        [&] {
            // The row before left a restored or hand-installed tree; every row starts from the
            // same old installation and with no recorded events.
            ASSERT_TRUE(QDir(installFolder()).removeRecursively());
            ASSERT_TRUE(lumora::test::copyTree(before, installFolder()));
            QFile::remove(path("events.txt"));
            // The copy runs in a forked child so that it can be killed without taking the test
            // along. SIGKILL cannot be caught, so no cleanup runs and the half-done state stays on
            // disk.
            const pid_t child = ::fork();
            if (child == 0) {
                // The callback checks the row's condition whenever the copy calls it. Should it
                // never hold, the child leaves through _exit(0), which skips the destructors of
                // the fixture it shares by fork, and the signal check below fails the row.
                SoftwareUpdate::RollbackCopy::copy(update, installFolder(), nullptr, [&] {
                    if (moment.killNow())
                        ::raise(SIGKILL);
                });
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status));
            // Without a leftover of the installer the start would have nothing to recover from,
            // and the row would pass without proving anything.
            ASSERT_FALSE(QDir(installFolder()).entryList({ ".update-*" }, QDir::AllEntries | QDir::Hidden).isEmpty());
            const QString expected = moment.installedByHand ? path("hand-installed") : before;
            if (moment.installedByHand) {
                // Installs over the interrupted copy, leftovers included. The result is recorded
                // before the start, because this time the start must keep it rather than return to
                // the old tree.
                ASSERT_TRUE(lumora::test::installByHand(update, installFolder()));
                ASSERT_TRUE(lumora::test::snapshot(installFolder(), expected));
            }

            QProcess start;
            // Starts whatever program the kill or the hand installation left in place. The appcast
            // address is not served by this test, so no update is offered from here.
            start.start(program, { "--appcast", "http://127.0.0.1:9/appcast.xml" });
            ASSERT_TRUE(start.waitForFinished(90000)) << start.errorString().toStdString();
            const QStringList lines = events();
            EXPECT_EQ(start.exitCode(), 0) << lines.join('\n').toStdString();
            EXPECT_TRUE(lines.contains("exit 0")) << lines.join('\n').toStdString();
            // Two separate demands: the tree equals the expected one, and no .update-* entry,
            // hidden or not, remains.
            EXPECT_EQ(lumora::test::treeDifference(expected, installFolder()), "");
            EXPECT_TRUE(QDir(installFolder()).entryList({ ".update-*" }, QDir::AllEntries | QDir::Hidden).isEmpty());
        }();
    }
}

// Folders that only look like an installer's backup, and links named like
// one, are the user's: a start of the program leaves them and what the links
// point at as they are.
TEST_F(UpdateChainStart, AStartLeavesLookAlikesOfTheBackupAlone)
{
    QFile probe(QString::fromStdString(lumora::test::inBuildTree(LUMORA_PRODUCT_PROBE_STRIPPED)));
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly)) << LUMORA_PRODUCT_PROBE_STRIPPED;
    const QString program = installFolder() + "/vexapixshrink";
    writeTextFile(program, probe.readAll(), lumora::test::executable);
    const QString documents = path("documents");
    writeTextFile(documents + "/letter.txt", "dear");
    // Each misses in its own way: a suffix that is not 32 hexadecimal digits, another prefix, or
    // the right digits behind a prefix in capitals.
    const QStringList lookAlikes = { ".update-backup-2025", ".update-backup-mine", ".update-done-notes",
        ".UPDATE-BACKUP-0123456789abcdef0123456789abcdef" };
    for (const QString& name : lookAlikes)
        writeTextFile(installFolder() + '/' + name + "/mine.txt", name.toUtf8());
    // The second name has the lower-case prefix and 32 hexadecimal digits, so only its being a
    // link sets it apart from a folder of that name.
    const QStringList links = { ".update-backup-documents", ".update-backup-0123456789abcdef0123456789abcdef" };
    for (const QString& name : links)
        ASSERT_TRUE(QFile::link(documents, installFolder() + '/' + name));
    const QString before = path("before");
    ASSERT_TRUE(lumora::test::copyTree(installFolder(), before));
    // The links' target lies outside the installation and is compared separately, so a deletion
    // that followed a link would show.
    const QString documentsBefore = path("documents before");
    ASSERT_TRUE(lumora::test::copyTree(documents, documentsBefore));

    // The second start runs on what the first one left, so a removal put off until a later start
    // is noticed too.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        // A failed assertion ends this row alone.
        [&] {
            QFile::remove(path("events.txt"));
            QProcess run;
            run.start(program, { "--appcast", "http://127.0.0.1:9/appcast.xml" });
            ASSERT_TRUE(run.waitForFinished(90000)) << run.errorString().toStdString();
            EXPECT_EQ(run.exitCode(), 0) << events().join('\n').toStdString();
            EXPECT_EQ(lumora::test::treeDifference(before, installFolder()), "");
            EXPECT_EQ(lumora::test::treeDifference(documentsBefore, documents), "");
            // Checked on its own so that a link replaced by a folder of the same name and content
            // fails.
            for (const QString& name : links)
                EXPECT_TRUE(QFileInfo(installFolder() + '/' + name).isSymLink()) << name.toStdString();
        }();
    }
}

// Runs the whole chain once per format. The suffix replaces the plain index in the test names; the
// tests under the alias are not multiplied.
INSTANTIATE_TEST_SUITE_P(Archives, UpdateChain, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? std::string("SevenZip") : std::string("Zip"); });

} // namespace

#include "softwareupdate/RollbackCopy.h"

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "SystemCallFaults.h"
#include "UpdateFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using lumora::test::fileText;
using lumora::test::installByHand;
using lumora::test::linkText;
using lumora::test::SystemCall;
using lumora::test::SystemCallFaults;
using lumora::test::UpdateFolders;
using lumora::test::writeTextFile;
using SoftwareUpdate::RollbackCopy;

// The error of a copy that failed with the errno and was undone.
std::string restoredAfter(int failure)
{
    return "copy failed (" + std::string(std::strerror(failure)) + "), the installation was restored";
}

QStringList backups(const QString& folder)
{
    return QDir(folder).entryList({ RollbackCopy::backupPrefix() + "*" }, QDir::AllEntries | QDir::Hidden);
}

// Only a lock another process holds (EWOULDBLOCK) reads as a running copy;
// a folder that cannot be locked (ENOLCK on some network file systems) says
// so with its cause. Either way nothing is copied or restored.
TEST(RollbackCopy, AFolderThatCannotBeLockedIsNoRunningCopy)
{
    const struct {
        const char* name;
        int error;
        const char* restoring; // what restoreInterrupted says
        const char* copying; // what copy says
    } cases[] = {
        { "no locks", ENOLCK, "can't lock the folder (No locks available)",
            "can't lock the folder (No locks available)" },
        { "held by another", EWOULDBLOCK, "a copy into the folder is running",
            "another copy into the destination is running" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            const QString done = folders.destination + "/.update-done-" + QString(32, QLatin1Char('0'));
            ASSERT_TRUE(QDir().mkdir(done));
            const QString before = QString::fromStdString((folders.dir / "before").string());
            ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
            const std::string name = QFileInfo(folders.destination).fileName().toStdString();
            QString error;
            {
                SystemCallFaults faults({ { SystemCall::Lock, '/' + name, row.error } });
                EXPECT_FALSE(RollbackCopy::restoreInterrupted(folders.destination, &error));
                EXPECT_EQ(error.toStdString(), row.restoring);
                EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error));
                EXPECT_EQ(error.toStdString(), row.copying);
                EXPECT_EQ(faults.failures(), 2);
            }
            EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
            EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(done));
        }();
    }
}

TEST(RollbackCopy, ReplacesWhatTheUpdateHasAndKeepsTheRest)
{
    UpdateFolders folders;
    QString error;
    ASSERT_TRUE(RollbackCopy::copy(folders.source, folders.destination, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "new notes");
    EXPECT_EQ(fileText(folders.destination + "/vexapixshrink"), "#!/bin/sh\n");
    EXPECT_TRUE(QFileInfo(folders.destination + "/vexapixshrink").isExecutable());
    EXPECT_EQ(fileText(folders.destination + "/data/new.txt"), "new data");
    EXPECT_EQ(fileText(folders.destination + "/data/old.txt"), "old data");
    EXPECT_EQ(fileText(folders.destination + "/only-here.txt"), "mine");
    EXPECT_TRUE(backups(folders.destination).isEmpty());
}

// A type change is swapped in one step; where the file system refuses the
// swap (EINVAL; overlayfs: EXDEV; an old kernel: ENOSYS) it takes the old
// order, the old entry moved aside first.
TEST(RollbackCopy, AFileWhereTheUpdateHasAFolderAndTheOtherWayRound)
{
    for (const int refusal : { 0, EINVAL, EXDEV, ENOSYS }) {
        SCOPED_TRACE(refusal ? std::strerror(refusal) : "swapped");
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            writeTextFile(folders.destination + "/plugins", "a file");
            writeTextFile(folders.source + "/plugins/p.so", "plugin");
            writeTextFile(folders.destination + "/notes/old.txt", "x");
            writeTextFile(folders.source + "/notes", "now a file");
            QString error;
            {
                SystemCallFaults faults({ { SystemCall::Exchange, refusal ? "" : "<none>", refusal } });
                ASSERT_TRUE(RollbackCopy::copy(folders.source, folders.destination, &error)) << error.toStdString();
                EXPECT_EQ(faults.failures(), refusal ? 2 : 0);
            }
            EXPECT_EQ(fileText(folders.destination + "/plugins/p.so"), "plugin");
            EXPECT_EQ(fileText(folders.destination + "/notes"), "now a file");
            EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "new notes");
            EXPECT_TRUE(backups(folders.destination).isEmpty());
        }();
    }
}

TEST(RollbackCopy, AFailedCopyLeavesTheInstallationAsItWas)
{
    UpdateFolders folders;
    writeTextFile(folders.destination + "/plugins", "a file");
    writeTextFile(folders.source + "/plugins/p.so", "plugin");
    for (int i = 0; i < 20; ++i)
        writeTextFile(folders.source + QStringLiteral("/data/f%1.txt").arg(i), "small");
    writeTextFile(folders.source + "/data/big.bin", QByteArray(256 * 1024, 'b'));
    const QString before = QString::fromStdString((folders.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));

    QString error;
    {
        lumora::test::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error));
    }
    EXPECT_EQ(error.toStdString(), restoredAfter(EFBIG));
    EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
    EXPECT_TRUE(QFileInfo(folders.destination + "/vexapixshrink").isExecutable());
    EXPECT_TRUE(backups(folders.destination).isEmpty());
}

// An update of many files: most replace old ones (one read-only), some are
// new, a new folder, a folder of the installation that becomes a file and a
// file that becomes a folder. The update's files are an hour old, as a
// release's are.
void addManyFiles(UpdateFolders& folders)
{
    for (int i = 0; i < 30; ++i) {
        writeTextFile(folders.destination + QStringLiteral("/data/f%1.txt").arg(i), "old " + QByteArray::number(i));
        writeTextFile(folders.source + QStringLiteral("/data/f%1.txt").arg(i), "new " + QByteArray::number(i));
    }
    for (int i = 0; i < 6; ++i)
        writeTextFile(folders.source + QStringLiteral("/data/added%1.txt").arg(i), "added");
    writeTextFile(folders.source + "/plugins/a.so", "plugin a");
    writeTextFile(folders.source + "/plugins/b.so", "plugin b");
    writeTextFile(folders.destination + "/notes/old.txt", "old note");
    writeTextFile(folders.source + "/notes", "notes are a file now");
    writeTextFile(folders.destination + "/help", "help was a file");
    writeTextFile(folders.source + "/help/index.html", "help is a folder now");
    writeTextFile(folders.destination + "/locked.txt", "old locked", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    writeTextFile(folders.source + "/locked.txt", "new locked");
    ASSERT_TRUE(lumora::test::ageFiles(folders.source, 3600));
}

// Every file below the folder by its relative path, with its content; the
// copy's own folders are left out.
QMap<QString, QByteArray> files(const QString& folder)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(folder).relativeFilePath(it.next());
        if (!path.startsWith(".update-"))
            found.insert(path, fileText(it.filePath()));
    }
    return found;
}

QStringList copyFolders(const QString& folder)
{
    return QDir(folder).entryList({ ".update-*" }, QDir::AllEntries | QDir::Hidden);
}

// Runs the copy in a child process that kills itself after the given number
// of changes on disk; true when it was killed.
bool copyKilledAt(const UpdateFolders& folders, int killAt)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int steps = 0;
        RollbackCopy::copy(folders.source, folders.destination, nullptr, [&steps, killAt] {
            if (++steps == killAt)
                ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A complete copy of the many files, watched step by step: the installation
// before and after it and the moments at which a copy is killed.
class RollbackCopyKill : public testing::Test {
protected:
    void SetUp() override
    {
        addManyFiles(complete);
        ASSERT_TRUE(lumora::test::copyTree(complete.destination, expectedBefore));
        int programAt = 0;
        int notesAt = 0;
        int helpAt = 0;
        QString error;
        ASSERT_TRUE(RollbackCopy::copy(complete.source, complete.destination, &error, [&] {
            ++steps;
            const QString installed = complete.destination + '/';
            const QStringList backups = copyFolders(complete.destination);
            if (!journalAt && !backups.isEmpty() && QFileInfo::exists(installed + backups[0] + "/journal"))
                journalAt = steps;
            if (!programAt && fileText(installed + "vexapixshrink") == "#!/bin/sh\n")
                programAt = steps;
            if (!notesAt && !QFileInfo(installed + "notes").isDir())
                notesAt = steps;
            if (!helpAt && !QFileInfo(installed + "help").isFile())
                helpAt = steps;
        })) << error.toStdString();
        ASSERT_GT(journalAt, 30);
        ASSERT_GT(programAt, journalAt);
        ASSERT_GT(notesAt, journalAt);
        ASSERT_GT(helpAt, journalAt);
        ASSERT_GT(steps, journalAt + 40);
        oldFiles = files(expectedBefore);
        newFiles = files(complete.destination);
        ASSERT_EQ(newFiles.value("data/f7.txt"), "new 7");
        ASSERT_TRUE(copyFolders(complete.destination).isEmpty());

        moments = {
            { "backup folder made", 1 },
            { "first old file kept", 2 },
            { "last new entry staged", journalAt - 1 },
            { "journal written", journalAt },
            { "first entry replaced", journalAt + 1 },
            { "new program in place", programAt },
            { "a folder became a file", notesAt },
            { "the old folder went into the backup", notesAt + 1 },
            { "a file became a folder", helpAt },
            { "half the entries replaced", (journalAt + steps) / 2 },
            { "last entry replaced", steps - 2 },
            { "copy marked complete", steps - 1 },
            { "backup removed", steps },
        };
    }

    // Whether the copy killed at the moment had been marked complete.
    bool completeAt(int killAt) const { return killAt >= steps - 1; }

    // The many files copied and killed at the moment, then the release
    // installed by hand, as the failure box advises: a snapshot of what the
    // hand install left, or "" when a step failed.
    static QString killedThenInstalledByHand(UpdateFolders& folders, int killAt)
    {
        addManyFiles(folders);
        const QString handInstalled = QString::fromStdString((folders.dir / "hand-installed").string());
        return copyKilledAt(folders, killAt) && installByHand(folders.source, folders.destination)
                && lumora::test::snapshot(folders.destination, handInstalled)
            ? handInstalled
            : QString();
    }

    struct Moment {
        const char* name;
        int killAt;
    };

    UpdateFolders complete;
    const QString expectedBefore = QString::fromStdString((complete.dir / "before").string());
    int steps = 0;
    int journalAt = 0;
    QMap<QString, QByteArray> oldFiles;
    QMap<QString, QByteArray> newFiles;
    std::vector<Moment> moments;
};

TEST_F(RollbackCopyKill, ACopyKilledAtAnyMomentLeavesEachFileOldOrNewAndIsUndoneAtTheNextStart)
{
    QString error;
    for (const auto& moment : moments) {
        SCOPED_TRACE(testing::Message() << moment.name << " (" << moment.killAt << " of " << steps << ")");
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            addManyFiles(folders);
            ASSERT_TRUE(copyKilledAt(folders, moment.killAt));

            const QMap<QString, QByteArray> now = files(folders.destination);
            QStringList paths = oldFiles.keys() + newFiles.keys() + now.keys();
            paths.removeDuplicates();
            for (const QString& path : paths) {
                const QByteArray content = now.value(path, "<missing>");
                EXPECT_TRUE(content == oldFiles.value(path, "<missing>") || content == newFiles.value(path, "<missing>"))
                    << path.toStdString() << ": " << content.toStdString();
            }
            // An entry that changes its type is there as one or the other.
            for (const char* changed : { "notes", "help" })
                EXPECT_TRUE(QFileInfo::exists(folders.destination + '/' + changed)) << changed;
            const QString program = folders.destination + "/vexapixshrink";
            EXPECT_TRUE(QFileInfo(program).isExecutable());
            EXPECT_EQ(QProcess::execute(program, {}), 0);

            // The installer's next run finishes the update.
            const QString retried = QString::fromStdString((folders.dir / "retried").string());
            ASSERT_TRUE(lumora::test::copyTree(folders.destination, retried));
            EXPECT_TRUE(RollbackCopy::copy(folders.source, retried, &error)) << error.toStdString();
            EXPECT_EQ(lumora::test::treeDifference(complete.destination, retried), "");

            // The next start puts the installation back together.
            EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
            const bool asBefore = lumora::test::treeDifference(expectedBefore, folders.destination).empty();
            const bool asAfter = lumora::test::treeDifference(complete.destination, folders.destination).empty();
            EXPECT_TRUE(asBefore || asAfter) << lumora::test::treeDifference(expectedBefore, folders.destination);
            EXPECT_EQ(asAfter, completeAt(moment.killAt));
        }();
    }
}

// The failure box advises installing the release by hand. Whatever the hand
// install wrote stays at the next start, also where the killed copy had put
// its own entry first, and in a folder the copy added; the backup goes.
TEST_F(RollbackCopyKill, AHandInstallAfterAKilledCopySurvivesTheNextStart)
{
    for (const auto& moment : moments) {
        SCOPED_TRACE(testing::Message() << moment.name << " (" << moment.killAt << " of " << steps << ")");
        // A failed assertion ends this row alone.
        [&] {
            {
                SCOPED_TRACE("the whole release");
                UpdateFolders folders;
                const QString handInstalled = killedThenInstalledByHand(folders, moment.killAt);
                ASSERT_FALSE(handInstalled.isEmpty());

                QString error;
                lumora::test::LogCapture log;
                EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
                EXPECT_EQ(lumora::test::treeDifference(handInstalled, folders.destination), "");
                EXPECT_TRUE(QFileInfo(folders.destination + "/vexapixshrink").isExecutable());
                EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
                // One line names the count and the first few.
                if (moment.killAt >= journalAt && !completeAt(moment.killAt)) {
                    const auto changed = log.containing("not restored, changed since the interrupted copy: ");
                    ASSERT_EQ(changed.size(), 1u);
                    EXPECT_NE(changed[0].message.find(" more"), std::string::npos) << changed[0].message;
                }
            }
            {
                // A plugin of a later release: the copy's other entries go back.
                SCOPED_TRACE("one plugin into the copy's new folder");
                UpdateFolders folders;
                addManyFiles(folders);
                ASSERT_TRUE(copyKilledAt(folders, moment.killAt));
                writeTextFile(folders.destination + "/plugins/c.so", "plugin c");
                QMap<QString, QByteArray> expected = completeAt(moment.killAt) ? newFiles : oldFiles;
                for (const QString& plugin : QDir(folders.destination + "/plugins").entryList(QDir::Files))
                    expected.insert("plugins/" + plugin, fileText(folders.destination + "/plugins/" + plugin));
                ASSERT_EQ(expected.value("plugins/c.so"), "plugin c");

                EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination));
                EXPECT_EQ(files(folders.destination), expected);
                EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
            }
        }();
    }
}

// A backup whose journal names no identities, as older versions wrote it:
// nothing tells the copy's entries from later ones, so none is put back or
// removed; the backup goes.
TEST_F(RollbackCopyKill, AnOlderVersionsJournalLeavesTheInstallationAsItIs)
{
    UpdateFolders folders;
    addManyFiles(folders);
    ASSERT_TRUE(copyKilledAt(folders, (journalAt + steps) / 2));
    const QStringList backups = copyFolders(folders.destination);
    ASSERT_EQ(backups.size(), 1);
    ASSERT_TRUE(QFile::remove(folders.destination + '/' + backups[0] + "/identities"));
    const QString killed = QString::fromStdString((folders.dir / "killed").string());
    ASSERT_TRUE(lumora::test::snapshot(folders.destination, killed));
    ASSERT_NE(lumora::test::treeDifference(expectedBefore, killed), "");

    lumora::test::LogCapture log;
    EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination));
    EXPECT_EQ(lumora::test::treeDifference(killed, folders.destination), "");
    EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
    EXPECT_EQ(log.count("an interrupted copy without identities is left as it is"), 1u);
}

// A journal or identities that exist but cannot be read (a failing disk, a
// file its owner may not open, damage before the closing line, a link whose
// target is gone; identities without their closing line, which are synced
// before the journal and so cut short only by damage) are not absent: the start keeps the backup and says why,
// the next copy does not go over it, and a start that can read them restores.
TEST_F(RollbackCopyKill, AJournalOrIdentitiesThatCannotBeReadKeepTheBackupForALaterStart)
{
    enum How { OpenFails, AFolderInstead, Damaged, ADanglingLink, CutShort };
    const struct {
        const char* file;
        How how;
        int error; // what the start logs
    } cases[] = {
        { "journal", OpenFails, EACCES },
        { "journal", OpenFails, EIO },
        { "journal", AFolderInstead, EISDIR },
        { "journal", Damaged, EBADMSG },
        { "journal", ADanglingLink, ENOENT },
        { "identities", OpenFails, EACCES },
        { "identities", OpenFails, EIO },
        { "identities", AFolderInstead, EISDIR },
        { "identities", Damaged, EBADMSG },
        { "identities", ADanglingLink, ENOENT },
        { "identities", CutShort, EBADMSG },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.file << ": " << std::strerror(row.error));
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            addManyFiles(folders);
            ASSERT_TRUE(copyKilledAt(folders, (journalAt + steps) / 2));
            const QStringList killedBackups = copyFolders(folders.destination);
            ASSERT_EQ(killedBackups.size(), 1);
            const QString file = folders.destination + '/' + killedBackups[0] + '/' + row.file;
            const QByteArray written = fileText(file);
            ASSERT_TRUE(written.endsWith("\nend\n"));
            if (row.how == AFolderInstead) {
                ASSERT_TRUE(QFile::remove(file) && QDir().mkdir(file));
            }
            if (row.how == Damaged)
                writeTextFile(file, "x\n" + written);
            if (row.how == CutShort)
                writeTextFile(file, written.left(written.size() - int(qstrlen("end\n"))));
            if (row.how == ADanglingLink) {
                ASSERT_TRUE(QFile::remove(file) && QFile::link(file + ".gone", file));
            }
            const QString killed = QString::fromStdString((folders.dir / "killed").string());
            ASSERT_TRUE(lumora::test::snapshot(folders.destination, killed));
            {
                SystemCallFaults faults({ { SystemCall::Open, row.how == OpenFails ? '/' + std::string(row.file) : "<none>",
                    row.error } });
                const std::string why = "an interrupted copy is kept, its " + std::string(row.file)
                    + " can't be read: " + std::strerror(row.error);
                QString error;
                {
                    lumora::test::LogCapture log;
                    EXPECT_FALSE(RollbackCopy::restoreInterrupted(folders.destination, &error));
                    EXPECT_EQ(error, "can't restore an interrupted copy");
                    EXPECT_EQ(log.count(why), 1u);
                }
                EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error));
                EXPECT_EQ(error, "can't restore an interrupted copy");
            }
            const QString kept = QString::fromStdString((folders.dir / "kept").string());
            ASSERT_TRUE(lumora::test::snapshot(folders.destination, kept));
            EXPECT_EQ(lumora::test::treeDifference(killed, kept), "");
            EXPECT_EQ(copyFolders(folders.destination), killedBackups);

            if (row.how == AFolderInstead) {
                ASSERT_TRUE(QDir().rmdir(file));
            }
            if (row.how == ADanglingLink) {
                ASSERT_TRUE(QFile::remove(file));
            }
            writeTextFile(file, written);
            QString error;
            EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
            EXPECT_EQ(lumora::test::treeDifference(expectedBefore, folders.destination), "");
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
        }();
    }
}

// A journal without its closing line was cut short by the kill, before the
// copy changed the installation: the backup is only removed.
TEST_F(RollbackCopyKill, AJournalWithoutItsEndLineIsRemoved)
{
    for (const QByteArray& journal : { QByteArray(), QByteArray("R data/f1.txt\nA plugins\nR data/f"),
             QByteArray("R data/f1.txt\nA plugins\n") }) {
        SCOPED_TRACE(journal.toStdString());
        UpdateFolders folders;
        addManyFiles(folders);
        ASSERT_TRUE(copyKilledAt(folders, journalAt - 1));
        const QStringList killedBackups = copyFolders(folders.destination);
        ASSERT_EQ(killedBackups.size(), 1);
        writeTextFile(folders.destination + '/' + killedBackups[0] + "/journal", journal);
        lumora::test::LogCapture log;
        QString error;
        EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
        EXPECT_EQ(lumora::test::treeDifference(expectedBefore, folders.destination), "");
        EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
        EXPECT_EQ(log.count("an interrupted copy"), 0u);
    }
}

// An entry that cannot be looked at (lstat fails with EIO, or EACCES on the
// way) is not absent either: an added file that the restore could not see
// stays until a start that can see it removes it, and so does a folder the
// copy added with such an entry in it, or one that cannot be listed.
TEST_F(RollbackCopyKill, AnEntryThatCannotBeLookedAtKeepsTheBackupForALaterStart)
{
    const struct {
        SystemCall call; // what fails on the entry
        const char* unseen;
        const char* entry; // the journal's entry the restore names
    } cases[] = {
        { SystemCall::Stat, "data/added3.txt", "data/added3.txt" },
        { SystemCall::Stat, "plugins/a.so", "plugins" },
        { SystemCall::Open, "plugins", "plugins" },
    };
    for (const auto& row : cases) {
        for (const int failure : { EIO, EACCES }) {
            SCOPED_TRACE(testing::Message() << (row.call == SystemCall::Stat ? "lstat " : "open ") << row.unseen
                                            << ": " << std::strerror(failure));
            // A failed assertion ends this row alone.
            [&] {
                UpdateFolders folders;
                addManyFiles(folders);
                ASSERT_TRUE(copyKilledAt(folders, steps - 2));
                // The files of the entry the restore cannot read.
                const auto entryFiles = [&] {
                    QMap<QString, QByteArray> found = files(folders.destination);
                    for (auto it = found.begin(); it != found.end();)
                        it = it.key() == row.entry || it.key().startsWith(row.entry + QString('/')) ? it + 1 : found.erase(it);
                    return found;
                };
                const QMap<QString, QByteArray> killed = entryFiles();
                ASSERT_TRUE(killed.contains(row.unseen) || killed.contains(row.unseen + QString("/a.so")));
                {
                    SystemCallFaults faults({ { row.call, '/' + std::string(row.unseen), failure } });
                    lumora::test::LogCapture log;
                    QString error;
                    EXPECT_FALSE(RollbackCopy::restoreInterrupted(folders.destination, &error));
                    EXPECT_EQ(error, "can't restore an interrupted copy");
                    EXPECT_EQ(log.count("not restored, can't read " + std::string(row.entry) + ": "
                                  + std::string(std::strerror(failure))),
                        1u);
                }
                EXPECT_EQ(entryFiles(), killed);
                EXPECT_EQ(copyFolders(folders.destination).size(), 1);
                QString error;
                EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
                EXPECT_EQ(lumora::test::treeDifference(expectedBefore, folders.destination), "");
                EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
            }();
        }
    }
}

// A backup folder that cannot be looked at may be an interrupted copy's: the
// start does not take it for none, and no copy goes over it.
TEST_F(RollbackCopyKill, ABackupFolderThatCannotBeLookedAtIsNotTakenForNone)
{
    for (const int failure : { EIO, EACCES }) {
        SCOPED_TRACE(std::strerror(failure));
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            addManyFiles(folders);
            ASSERT_TRUE(copyKilledAt(folders, (journalAt + steps) / 2));
            const QStringList killedBackups = copyFolders(folders.destination);
            ASSERT_EQ(killedBackups.size(), 1);
            const QString killed = QString::fromStdString((folders.dir / "killed").string());
            ASSERT_TRUE(lumora::test::snapshot(folders.destination, killed));
            {
                SystemCallFaults faults({ { SystemCall::Stat, '/' + killedBackups[0].toStdString(), failure } });
                const QString cause = QStringLiteral(" (%1)").arg(std::strerror(failure));
                QString error;
                EXPECT_FALSE(RollbackCopy::restoreInterrupted(folders.destination, &error));
                EXPECT_EQ(error, "can't read the folder" + cause);
                EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error));
                EXPECT_EQ(error, "can't read the destination" + cause);
                EXPECT_GT(faults.failures(), 0);
            }
            const QString kept = QString::fromStdString((folders.dir / "kept").string());
            ASSERT_TRUE(lumora::test::snapshot(folders.destination, kept));
            EXPECT_EQ(lumora::test::treeDifference(killed, kept), "");
            EXPECT_EQ(copyFolders(folders.destination), killedBackups);

            QString error;
            EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
            EXPECT_EQ(lumora::test::treeDifference(expectedBefore, folders.destination), "");
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
        }();
    }
}

// A start while a copy runs in another process leaves the copy's backup
// alone, and so does a second copy; the running copy completes.
TEST_F(RollbackCopyKill, ACopyRunningInAnotherProcessIsLeftToFinish)
{
    UpdateFolders folders;
    addManyFiles(folders);
    int paused[2];
    int resume[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resume), 0);
    const int pauseAt = (journalAt + steps) / 2;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(paused[0]);
        ::close(resume[1]);
        int step = 0;
        QString error;
        const bool copied = RollbackCopy::copy(folders.source, folders.destination, &error, [&] {
            if (++step != pauseAt)
                return;
            char byte = 'p';
            if (::write(paused[1], &byte, 1) != 1 || ::read(resume[0], &byte, 1) != 1)
                ::_exit(2);
        });
        ::_exit(copied ? 0 : 1);
    }
    ::close(paused[1]);
    ::close(resume[0]);
    char byte = 0;
    ASSERT_EQ(::read(paused[0], &byte, 1), 1);
    const QString during = QString::fromStdString((folders.dir / "during").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, during));

    QString error;
    EXPECT_FALSE(RollbackCopy::restoreInterrupted(folders.destination, &error));
    EXPECT_EQ(error, "a copy into the folder is running");
    EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error));
    EXPECT_EQ(error, "another copy into the destination is running");
    EXPECT_EQ(lumora::test::treeDifference(during, folders.destination), "");

    ASSERT_EQ(::write(resume[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(paused[0]);
    ::close(resume[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(lumora::test::treeDifference(complete.destination, folders.destination), "");
    EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
}

// A file the user put into a folder the killed copy added keeps the folder,
// also under a name that is not UTF-8, which QDir does not list but the
// removal would take.
TEST_F(RollbackCopyKill, AUsersFileInAFolderTheCopyAddedKeepsItWhateverItsName)
{
    for (const QByteArray& name : { QByteArray("photo.jpg"), QByteArray("photo\xe9.jpg") }) {
        SCOPED_TRACE(name.toHex().toStdString());
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            addManyFiles(folders);
            ASSERT_TRUE(copyKilledAt(folders, steps - 2));
            const QByteArray photo = QFile::encodeName(folders.destination) + "/plugins/" + name;
            ASSERT_TRUE(lumora::test::writeRawFile(photo, "jpeg"));
            lumora::test::LogCapture log;
            QString error;
            EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
            EXPECT_EQ(lumora::test::rawFileText(photo), "jpeg");
            EXPECT_EQ(fileText(folders.destination + "/plugins/a.so"), "plugin a");
            EXPECT_EQ(fileText(folders.destination + "/data/f7.txt"), "old 7");
            EXPECT_EQ(log.count("not restored, changed since the interrupted copy: 1 entry: plugins"), 1u);
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
        }();
    }
}

// The user removes, or renames, a folder whose files the killed copy
// replaced: the next start makes it again for the old files it puts back, and
// a later update is not blocked by it.
TEST_F(RollbackCopyKill, AFolderTheUserRemovedIsMadeAgainAndBlocksNoLaterUpdate)
{
    for (const bool renamed : { false, true }) {
        SCOPED_TRACE(renamed ? "renamed" : "removed");
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            addManyFiles(folders);
            ASSERT_TRUE(copyKilledAt(folders, (journalAt + steps) / 2));
            const QString data = folders.destination + "/data";
            QMap<QString, QByteArray> expected = oldFiles;
            expected.remove("data/old.txt");
            if (renamed) {
                const QString mine = folders.destination + "/data-mine";
                ASSERT_TRUE(QDir().rename(data, mine));
                const QMap<QString, QByteArray> moved = files(mine);
                for (auto it = moved.cbegin(); it != moved.cend(); ++it)
                    expected.insert("data-mine/" + it.key(), it.value());
            } else {
                ASSERT_TRUE(QDir(data).removeRecursively());
            }

            QString error;
            EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
            EXPECT_EQ(files(folders.destination), expected);
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());

            EXPECT_TRUE(RollbackCopy::copy(folders.source, folders.destination, &error)) << error.toStdString();
            EXPECT_EQ(fileText(folders.destination + "/data/f7.txt"), "new 7");
            EXPECT_EQ(fileText(folders.destination + "/data/added3.txt"), "added");
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
        }();
    }
}

// What the start after a reboot sees: the file system mounted again under
// another device number (a loop device from another node, btrfs after
// another mount) and, where the file system numbers them at mount time (FUSE,
// NFS), other inode numbers. The identities the killed copy wrote are
// renumbered so, as lstat now differs from them.
bool remount(const QString& installation, bool inodes)
{
    const QStringList found = backups(installation);
    if (found.size() != 1)
        return false;
    QFile file(installation + '/' + found[0] + "/identities");
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QList<QByteArray> lines = file.readAll().split('\n');
    int renumbered = 0;
    for (QByteArray& line : lines) {
        QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 7)
            continue;
        fields[2] = QByteArray::number(fields[2].toULongLong() + 3);
        if (inodes)
            fields[3] = QByteArray::number(fields[3].toULongLong() + 1000003);
        line = fields.join(' ');
        ++renumbered;
    }
    return renumbered > 0 && file.resize(0) && file.write(lines.join('\n')) > 0;
}

TEST_F(RollbackCopyKill, ACopyKilledBeforeARemountIsUndoneAtTheNextStart)
{
    for (const bool inodes : { false, true }) {
        for (const auto& moment : moments) {
            if (moment.killAt < journalAt || completeAt(moment.killAt))
                continue;
            SCOPED_TRACE(testing::Message() << moment.name << (inodes ? ", new devices and inodes" : ", new devices"));
            // A failed assertion ends this row alone.
            [&] {
                {
                    UpdateFolders folders;
                    addManyFiles(folders);
                    ASSERT_TRUE(copyKilledAt(folders, moment.killAt));
                    ASSERT_TRUE(remount(folders.destination, inodes));
                    lumora::test::LogCapture log;
                    QString error;
                    EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
                    EXPECT_EQ(lumora::test::treeDifference(expectedBefore, folders.destination), "");
                    EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
                    EXPECT_EQ(log.count("not restored"), 0u);
                }
                {
                    // The release installed by hand before the reboot stays.
                    UpdateFolders folders;
                    const QString handInstalled = killedThenInstalledByHand(folders, moment.killAt);
                    ASSERT_FALSE(handInstalled.isEmpty());
                    ASSERT_TRUE(remount(folders.destination, inodes));
                    EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination));
                    EXPECT_EQ(lumora::test::treeDifference(handInstalled, folders.destination), "");
                    EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
                }
            }();
        }
    }
}

// overlayfs refuses the swap of a type change with EXDEV; the start after a
// copy killed around one puts the old entry back in the old order.
TEST_F(RollbackCopyKill, ARestoreWhoseSwapIsRefusedAcrossDevicesTakesTheOldOrder)
{
    for (const auto& moment : moments) {
        if (moment.killAt < journalAt || completeAt(moment.killAt))
            continue;
        SCOPED_TRACE(testing::Message() << moment.name << " (" << moment.killAt << " of " << steps << ")");
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            addManyFiles(folders);
            ASSERT_TRUE(copyKilledAt(folders, moment.killAt));
            QString error;
            {
                SystemCallFaults faults({ { SystemCall::Exchange, "", EXDEV } });
                EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
            }
            EXPECT_EQ(lumora::test::treeDifference(expectedBefore, folders.destination), "");
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
        }();
    }
}

// Mounts of the process's own: a namespace of its own for them (and a user
// namespace where the process is not root).
bool privateMounts()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0)
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    const auto write = [](const char* file, const std::string& text) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(text.c_str()) == qint64(text.size());
    };
    return write("/proc/self/setgroups", "deny") && write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
        && write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// The flags a read-only remount of the folder's mount must keep.
unsigned long mountFlags(const QString& folder)
{
    struct statvfs status {};
    if (::statvfs(QFile::encodeName(folder).constData(), &status) != 0)
        return 0;
    const std::pair<unsigned long, unsigned long> locked[] = { { ST_NOSUID, MS_NOSUID }, { ST_NODEV, MS_NODEV },
        { ST_NOEXEC, MS_NOEXEC }, { ST_NOATIME, MS_NOATIME }, { ST_NODIRATIME, MS_NODIRATIME },
        { ST_RELATIME, MS_RELATIME } };
    unsigned long flags = 0;
    for (const auto& [statusFlag, mountFlag] : locked)
        if (status.f_flag & statusFlag)
            flags |= mountFlag;
    return flags;
}

// A copy fails, and so does its undo: the installation's file system turns
// read-only once the new program is in place, as one does after an error
// (in a mount namespace of the copying child). The user mends the file
// system and installs the release by hand; the next start keeps it.
TEST(RollbackCopy, AFailedCopyWhoseCauseIsMendedBeforeAHandInstall)
{
    UpdateFolders folders;
    addManyFiles(folders);
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray destination = QFile::encodeName(folders.destination);
        if (!privateMounts() || ::mount(destination, destination, nullptr, MS_BIND, nullptr) != 0)
            ::_exit(77);
        const unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY | mountFlags(folders.destination);
        bool readOnly = false;
        QString error;
        const bool copied = RollbackCopy::copy(folders.source, folders.destination, &error, [&] {
            if (!readOnly && fileText(folders.destination + "/vexapixshrink") == "#!/bin/sh\n") {
                readOnly = true;
                if (::mount(nullptr, destination, nullptr, flags, nullptr) != 0)
                    ::_exit(77);
            }
        });
        const bool bothFailed
            = error.startsWith("copy failed (") && error.endsWith("; restoring the installation failed");
        ::_exit(!copied && bothFailed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace for the copy";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the copy and its undo did not both fail";
    ASSERT_EQ(copyFolders(folders.destination).size(), 1);

    ASSERT_TRUE(installByHand(folders.source, folders.destination));
    const QString handInstalled = QString::fromStdString((folders.dir / "hand-installed").string());
    ASSERT_TRUE(lumora::test::snapshot(folders.destination, handInstalled));
    QString error;
    EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
    EXPECT_EQ(lumora::test::treeDifference(handInstalled, folders.destination), "");
    EXPECT_EQ(fileText(folders.destination + "/data/f7.txt"), "new 7");
    EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
}

// Another user's start, who may not write the installation (here: a
// read-only mount in a namespace of its own), must not take the folder lock:
// the owner's start that comes meanwhile restores.
TEST_F(RollbackCopyKill, AStartThatCannotWriteTheFolderLeavesTheRestoreToTheOwner)
{
    UpdateFolders folders;
    addManyFiles(folders);
    ASSERT_TRUE(copyKilledAt(folders, (journalAt + steps) / 2));
    int locked[2];
    int release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(locked[0]);
        ::close(release[1]);
        const QByteArray destination = QFile::encodeName(folders.destination);
        if (!privateMounts() || ::mount(destination, destination, nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, destination, nullptr,
                   MS_REMOUNT | MS_BIND | MS_RDONLY | mountFlags(folders.destination), nullptr)
                != 0)
            ::_exit(77);
        // Holds the lock, where it takes one, until the owner's start is done.
        lumora::test::onLocked([&] {
            char byte = 'l';
            if (::write(locked[1], &byte, 1) == 1)
                (void)::read(release[0], &byte, 1);
        });
        QString error;
        const bool restored = RollbackCopy::restoreInterrupted(folders.destination, &error);
        ::_exit(!restored && error == "can't write the folder (Read-only file system)" ? 0 : 1);
    }
    ::close(locked[1]);
    ::close(release[0]);
    char byte = 0;
    const bool childLocked = ::read(locked[0], &byte, 1) == 1;
    int status = 0;
    if (!childLocked) {
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "no mount namespace for the other start";
    }

    QString error;
    EXPECT_FALSE(childLocked) << "the start that cannot write took the lock";
    EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
    EXPECT_EQ(lumora::test::treeDifference(expectedBefore, folders.destination), "");
    EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
    ::close(release[1]);
    ::close(locked[0]);
    if (childLocked) {
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other start did not say it can't write";
}

// An installed entry the update replaces that cannot be looked at is not
// absent: the copy fails before it changes anything rather than put the new
// entry in its place with no old one kept.
TEST(RollbackCopy, AnInstalledEntryThatCannotBeLookedAtFailsTheCopyBeforeAnyChange)
{
    for (const int failure : { EIO, EACCES }) {
        SCOPED_TRACE(std::strerror(failure));
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            const QString before = QString::fromStdString((folders.dir / "before").string());
            ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
            QString error;
            {
                SystemCallFaults faults({ { SystemCall::Stat, "folder/release-note.txt", failure } });
                EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error));
                EXPECT_GT(faults.failures(), 0);
            }
            EXPECT_EQ(error.toStdString(), "can't keep the old files (" + std::string(std::strerror(failure)) + ")");
            EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
        }();
    }
}

TEST(RollbackCopy, TheDestinationMustBeAnExistingFolderOutsideTheSource)
{
    UpdateFolders folders;
    writeTextFile(folders.source + "/sub/x.txt", "x");
    const QString missing = folders.destination + "/missing";
    // A folder that cannot be looked up is not said to be missing.
    const QString loop = QString::fromStdString((folders.dir / "loop").string());
    ASSERT_TRUE(QFile::link(loop, loop));
    const QString looped = QStringLiteral("(%1)").arg(QString::fromLocal8Bit(std::strerror(ELOOP)));
    const struct {
        const char* name;
        QString destination;
        QString error;
        QString source = {};
    } cases[] = {
        { "missing", missing, "the destination is not an existing folder" },
        { "a file", folders.destination + "/only-here.txt", "the destination is not an existing folder" },
        { "through a loop of links", loop + "/installation", "can't look up the destination " + looped },
        { "source through a loop of links", folders.destination, "can't look up the source " + looped,
            loop + "/update" },
        { "the source", folders.source, "the destination is the source or lies inside it" },
        { "inside the source", folders.source + "/sub", "the destination is the source or lies inside it" },
        { "the source through ..", folders.source + "/sub/..", "the destination is the source or lies inside it" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QString error;
        EXPECT_FALSE(RollbackCopy::copy(row.source.isEmpty() ? folders.source : row.source, row.destination, &error));
        EXPECT_EQ(error.toStdString(), row.error.toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(QDir(folders.source + "/sub").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "x.txt" });
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "old notes");
}

// A release with links that point elsewhere in it. "links" is a folder of the
// installation too, so its links are copied one by one; "tools" is new and
// copied whole. The installation has links of its own there.
void addLinks(UpdateFolders& folders)
{
    writeTextFile(folders.source + "/marker.txt", "new marker");
    writeTextFile(folders.destination + "/marker.txt", "old marker");
    writeTextFile(QString::fromStdString((folders.dir / "outside.txt").string()), "outside");
    QDir().mkpath(folders.source + "/links");
    QDir().mkpath(folders.source + "/tools");
    QDir().mkpath(folders.destination + "/links");
    QFile::link("../marker.txt", folders.source + "/links/up");
    QFile::link("../release-note.txt", folders.source + "/links/notes");
    QFile::link(folders.source + "/data/new.txt", folders.source + "/links/absolute");
    QFile::link("..", folders.source + "/links/top");
    QFile::link("../vexapixshrink", folders.source + "/tools/program");
    QFile::link("../only-here.txt", folders.destination + "/links/notes");
    QFile::link("../../outside.txt", folders.destination + "/links/absolute");
}

// Release links keep their own texts, which the kernel reads at their places
// in the installation: "doc" leads to a folder beside the installation, as
// the installation's own "doc" does, and "x" goes through "alias" to the
// "y.txt" of "deep", not to the one that "alias/.." spelled out would name.
TEST(RollbackCopy, ReleaseLinksPointIntoTheInstallationOnceTheUpdateIsGone)
{
    UpdateFolders folders;
    addLinks(folders);
    const QString beside = QString::fromStdString((folders.dir / "share/doc/app").string());
    writeTextFile(beside + "/README", "system doc");
    QFile::link("../../share/doc/app", folders.source + "/links/doc");
    QFile::link("../../share/doc/app", folders.destination + "/links/doc");
    writeTextFile(folders.source + "/tools/deep/y.txt", "deep y");
    writeTextFile(folders.source + "/tools/y.txt", "top y");
    QDir().mkpath(folders.source + "/tools/deep/sub");
    QFile::link("deep/sub", folders.source + "/tools/alias");
    QFile::link("alias/../y.txt", folders.source + "/tools/x");
    QString error;
    ASSERT_TRUE(RollbackCopy::copy(folders.source, folders.destination, &error)) << error.toStdString();
    ASSERT_TRUE(QDir(QFileInfo(folders.source).path()).removeRecursively());

    const QString installation = QFileInfo(folders.destination).canonicalFilePath();
    const struct {
        const char* link;
        const char* target;
        QByteArray content;
        QString outside = QString(); // where a link out of the installation leads
    } cases[] = {
        { "links/up", "../marker.txt", "new marker" },
        { "links/notes", "../release-note.txt", "new notes" },
        { "links/absolute", "../data/new.txt", "new data" },
        { "links/top", "..", "" },
        { "links/doc", "../../share/doc/app", "", QFileInfo(beside).canonicalFilePath() },
        { "tools/program", "../vexapixshrink", "#!/bin/sh\n" },
        { "tools/x", "alias/../y.txt", "deep y" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.link);
        const QString link = folders.destination + '/' + row.link;
        EXPECT_EQ(linkText(link).toStdString(), row.target);
        const QString resolved = QFileInfo(link).canonicalFilePath();
        if (!row.outside.isEmpty())
            EXPECT_EQ(resolved.toStdString(), row.outside.toStdString());
        else
            EXPECT_TRUE(resolved == installation || resolved.startsWith(installation + '/')) << resolved.toStdString();
        if (!row.content.isEmpty()) {
            EXPECT_EQ(fileText(link).toStdString(), row.content.toStdString());
        }
    }
}

// Where the file system has no hard links the old entries are kept as
// copies; the start after a killed copy puts the installation's own links
// back with their own target texts, inside or outside the installation.
TEST(RollbackCopy, OldLinksKeptAsCopiesComeBackAsTheyWere)
{
    SystemCallFaults noHardLinks({ { SystemCall::HardLink, "", EPERM } });
    int steps = 0;
    {
        UpdateFolders complete;
        addLinks(complete);
        QString error;
        ASSERT_TRUE(RollbackCopy::copy(complete.source, complete.destination, &error, [&steps] { ++steps; }))
            << error.toStdString();
    }
    ASSERT_GT(noHardLinks.failures(), 0);

    UpdateFolders folders;
    addLinks(folders);
    const QString before = QString::fromStdString((folders.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
    ASSERT_TRUE(copyKilledAt(folders, steps - 2)); // the last entry replaced
    ASSERT_NE(linkText(folders.destination + "/links/notes").toStdString(), "../only-here.txt");

    QString error;
    EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
    EXPECT_EQ(linkText(folders.destination + "/links/notes").toStdString(), "../only-here.txt");
    EXPECT_EQ(linkText(folders.destination + "/links/absolute").toStdString(), "../../outside.txt");
    EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
    EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
}

// A file system that refuses the mode change of the new program (EIO, EPERM),
// or reports it made and leaves the mode as it was: QFile::copy still reports
// the copy done and leaves the program 0600. The mode is read back.
TEST(RollbackCopy, AFailedModeChangeFailsTheCopyAndRestores)
{
    const struct {
        const char* name;
        SystemCall call;
        int error;
        int reported; // the errno the copy reports
    } cases[] = {
        { "refused, EIO", SystemCall::Chmod, EIO, EIO },
        { "refused, EPERM", SystemCall::Chmod, EPERM, EPERM },
        { "reported made, nothing changed", SystemCall::ChmodIgnored, 0, EPERM },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            const QString before = QString::fromStdString((folders.dir / "before").string());
            ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
            QString error;
            {
                SystemCallFaults faults({ { row.call, "/vexapixshrink", row.error } });
                EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error));
                EXPECT_GT(faults.failures(), 0);
            }
            EXPECT_EQ(error.toStdString(), restoredAfter(row.reported));
            EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
            EXPECT_EQ(QFile::permissions(folders.destination + "/vexapixshrink"),
                QFile::permissions(before + "/vexapixshrink"));
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
        }();
    }
}

// The undo of a failed copy that cannot remove what the copy added, or its
// own backup folder, says the restore failed and keeps what it needs: the
// next start finishes it.
TEST(RollbackCopy, AnUndoThatCannotRemoveSaysSo)
{
    const struct {
        const char* name;
        bool backupItself; // the backup folder stays, else the added file
    } cases[] = {
        { "an added file", false },
        { "the backup folder", true },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            const QString before = QString::fromStdString((folders.dir / "before").string());
            ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
            const QString added = folders.destination + "/data/new.txt";
            // Once the added file is in place the copy's last rename (the backup
            // folder marked done) fails, and the undo's removal with it.
            std::optional<SystemCallFaults> faults;
            const auto step = [&] {
                if (faults || !QFileInfo::exists(added))
                    return;
                const QString backup = backups(folders.destination).value(0);
                faults.emplace(std::vector<lumora::test::SystemCallFault> { { SystemCall::Rename, backup.toStdString(), EIO },
                    { SystemCall::Unlink, row.backupItself ? backup.toStdString() : "new.txt", EBUSY } });
            };
            QString error;
            EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error, step));
            ASSERT_TRUE(faults);
            EXPECT_EQ(faults->failures(), 2);
            faults.reset();
            EXPECT_EQ(error.toStdString(),
                "copy failed (" + std::string(std::strerror(EIO)) + "); restoring the installation failed");
            EXPECT_EQ(backups(folders.destination).size(), 1);
            EXPECT_EQ(QFileInfo::exists(added), !row.backupItself);

            EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
            EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
            EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
        }();
    }
}

// Only real folders named as the copy names its own (the prefix and 32
// lower-case hex digits) are the copy's. The user's look-alikes stay, and so
// does everything a link points at, whatever the link's name.
TEST(RollbackCopy, OnlyTheCopysOwnFoldersAreSwept)
{
    const QString id = "0123456789abcdef0123456789abcdef";
    const QStringList lookAlikes = { ".update-backup-2025", ".update-backup-mine", ".update-done-notes",
        ".UPDATE-BACKUP-" + id, ".update-backup-" + id.toUpper(), ".update-backup-" + id.left(31),
        ".update-done-" + id + "0", ".update-backup-" + id + ".old" };
    const QStringList links = { ".update-backup-documents", ".update-backup-" + id, ".update-done-" + id };
    const QStringList ownLeftovers = { ".update-done-" + QString(id).replace('0', 'f'),
        ".update-backup-" + QString(id).replace('1', 'e') }; // no journal: it changed nothing
    for (const char* start : { "the start", "the next copy" }) {
        SCOPED_TRACE(start);
        // A failed assertion ends this row alone.
        [&] {
            UpdateFolders folders;
            const QString documents = QString::fromStdString((folders.dir / "documents").string());
            writeTextFile(documents + "/letter.txt", "dear");
            writeTextFile(documents + "/photos/a.jpg", "jpeg");
            const QString documentsBefore = QString::fromStdString((folders.dir / "documents before").string());
            ASSERT_TRUE(lumora::test::copyTree(documents, documentsBefore));
            for (const QString& name : lookAlikes)
                writeTextFile(folders.destination + '/' + name + "/mine.txt", name.toUtf8());
            for (const QString& name : links)
                ASSERT_TRUE(QFile::link(documents, folders.destination + '/' + name));
            for (const QString& name : ownLeftovers)
                writeTextFile(folders.destination + '/' + name + "/old/data/old.txt", "left");

            QString error;
            if (std::string(start) == "the start")
                EXPECT_TRUE(RollbackCopy::restoreInterrupted(folders.destination, &error)) << error.toStdString();
            else
                EXPECT_TRUE(RollbackCopy::copy(folders.source, folders.destination, &error)) << error.toStdString();
            for (const QString& name : lookAlikes)
                EXPECT_EQ(fileText(folders.destination + '/' + name + "/mine.txt").toStdString(), name.toStdString());
            for (const QString& name : links)
                EXPECT_EQ(linkText(folders.destination + '/' + name).toStdString(), documents.toStdString());
            for (const QString& name : ownLeftovers)
                EXPECT_FALSE(QFileInfo::exists(folders.destination + '/' + name)) << name.toStdString();
            EXPECT_EQ(lumora::test::treeDifference(documentsBefore, documents), "");
        }();
    }
}

// overlayfs can refuse to rename a folder of its lower layer with EXDEV too:
// the folder cannot be moved aside, and the copy fails and restores.
TEST(RollbackCopy, AFolderThatCannotBeMovedAsideFailsTheCopyCleanly)
{
    UpdateFolders folders;
    writeTextFile(folders.destination + "/notes/old.txt", "x");
    writeTextFile(folders.source + "/notes", "now a file");
    const QString before = QString::fromStdString((folders.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));
    QString error;
    {
        SystemCallFaults faults({ { SystemCall::Exchange, "", EXDEV }, { SystemCall::Rename, "folder/notes", EXDEV } });
        EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error));
        EXPECT_EQ(faults.failures(), 2);
    }
    EXPECT_EQ(error.toStdString(), restoredAfter(EXDEV));
    EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
    EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
}

// Names that are not UTF-8 do not survive Qt's QString, and QDir does not
// list them: wherever the release has one, the copy fails and restores
// rather than leave the name's old entry or nothing there.
TEST(RollbackCopy, ANameThatIsNotUtf8FailsTheCopyAndRestores)
{
    const struct {
        const char* name;
        QByteArray release; // a file of the release, or a link with the text after "->"
        QByteArray installed; // the installation's at the same path, if any
    } cases[] = {
        { "a file of both", "caf\xe9.txt", "caf\xe9.txt" },
        { "a folder of both", "dir\xff/x.txt", "dir\xff/x.txt" },
        { "only the release's", "only\xe9new.txt", "" },
        { "in a folder of both", "data/photo\xe9.jpg", "" },
        { "in a folder only the release has", "added/photo\xe9.jpg", "" },
        { "a link's target text", "tools/link->caf\xe9.txt", "" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        UpdateFolders folders;
        const QByteArray source = QFile::encodeName(folders.source) + '/';
        const QByteArray destination = QFile::encodeName(folders.destination) + '/';
        const int arrow = row.release.indexOf("->");
        if (arrow < 0) {
            ASSERT_TRUE(lumora::test::writeRawFile(source + row.release, "new"));
        } else {
            QDir().mkpath(QFile::decodeName(source + row.release.left(row.release.lastIndexOf('/'))));
            const QByteArray link = source + row.release.left(arrow);
            ASSERT_EQ(::symlink(row.release.mid(arrow + 2).constData(), link.constData()), 0);
        }
        if (!row.installed.isEmpty()) {
            ASSERT_TRUE(lumora::test::writeRawFile(destination + row.installed, "old"));
        }
        const QString before = QString::fromStdString((folders.dir / "before").string());
        ASSERT_TRUE(lumora::test::copyTree(folders.destination, before));

        QString error;
        EXPECT_FALSE(RollbackCopy::copy(folders.source, folders.destination, &error));
        EXPECT_EQ(error.toStdString(), restoredAfter(EILSEQ));
        EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
        EXPECT_TRUE(copyFolders(folders.destination).isEmpty());
    }
}

} // namespace

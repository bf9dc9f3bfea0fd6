#include "softwareupdate/RollbackCopy.h"

#include "FileSizeLimit.h"
#include "UpdateFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using lumora::test::fileText;
using lumora::test::UpdateFolders;
using lumora::test::writeTextFile;
using SoftwareUpdate::RollbackCopy;

QStringList backups(const QString& folder)
{
    return QDir(folder).entryList({ RollbackCopy::backupPrefix() + "*" }, QDir::AllEntries | QDir::Hidden);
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

TEST(RollbackCopy, AFileWhereTheUpdateHasAFolderAndTheOtherWayRound)
{
    UpdateFolders folders;
    writeTextFile(folders.destination + "/plugins", "a file");
    writeTextFile(folders.source + "/plugins/p.so", "plugin");
    writeTextFile(folders.destination + "/notes/old.txt", "x");
    writeTextFile(folders.source + "/notes", "now a file");
    ASSERT_TRUE(RollbackCopy::copy(folders.source, folders.destination));
    EXPECT_EQ(fileText(folders.destination + "/plugins/p.so"), "plugin");
    EXPECT_EQ(fileText(folders.destination + "/notes"), "now a file");
    EXPECT_TRUE(backups(folders.destination).isEmpty());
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
    EXPECT_EQ(error, "copy failed, the installation was restored");
    EXPECT_EQ(lumora::test::treeDifference(before, folders.destination), "");
    EXPECT_TRUE(QFileInfo(folders.destination + "/vexapixshrink").isExecutable());
    EXPECT_TRUE(backups(folders.destination).isEmpty());
}

// An update of many files: most replace old ones (one read-only), some are
// new, a new folder, and a folder of the installation that becomes a file.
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
    writeTextFile(folders.destination + "/locked.txt", "old locked", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    writeTextFile(folders.source + "/locked.txt", "new locked");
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

TEST(RollbackCopy, ACopyKilledAtAnyMomentLeavesEachFileOldOrNewAndIsUndoneAtTheNextStart)
{
    // The installation after a complete copy, its number of steps and the
    // steps at which the journal and the new program appeared.
    UpdateFolders complete;
    addManyFiles(complete);
    const QString expectedBefore = QString::fromStdString((complete.dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(complete.destination, expectedBefore));
    int steps = 0;
    int journalAt = 0;
    int programAt = 0;
    QString error;
    ASSERT_TRUE(RollbackCopy::copy(complete.source, complete.destination, &error, [&] {
        ++steps;
        const QStringList backups = copyFolders(complete.destination);
        if (!journalAt && !backups.isEmpty() && QFileInfo::exists(complete.destination + '/' + backups[0] + "/journal"))
            journalAt = steps;
        if (!programAt && fileText(complete.destination + "/vexapixshrink") == "#!/bin/sh\n")
            programAt = steps;
    })) << error.toStdString();
    ASSERT_GT(journalAt, 30);
    ASSERT_GT(programAt, journalAt);
    ASSERT_GT(steps, journalAt + 40);
    const QMap<QString, QByteArray> oldFiles = files(expectedBefore);
    const QMap<QString, QByteArray> newFiles = files(complete.destination);
    ASSERT_EQ(newFiles.value("data/f7.txt"), "new 7");
    ASSERT_TRUE(copyFolders(complete.destination).isEmpty());

    const struct {
        const char* name;
        int killAt;
    } moments[] = {
        { "backup folder made", 1 },
        { "first old file kept", 2 },
        { "last old file kept", journalAt - 1 },
        { "journal written", journalAt },
        { "first entry replaced", journalAt + 1 },
        { "new program in place", programAt },
        { "half the entries replaced", (journalAt + steps) / 2 },
        { "last entry replaced", steps - 2 },
        { "copy marked complete", steps - 1 },
        { "backup removed", steps },
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(testing::Message() << moment.name << " (" << moment.killAt << " of " << steps << ")");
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
        EXPECT_EQ(asAfter, moment.killAt >= steps - 1);
    }
}

TEST(RollbackCopy, TheDestinationMustBeAnExistingFolderOutsideTheSource)
{
    UpdateFolders folders;
    writeTextFile(folders.source + "/sub/x.txt", "x");
    const QString missing = folders.destination + "/missing";
    const struct {
        const char* name;
        QString destination;
        const char* error;
    } cases[] = {
        { "missing", missing, "the destination is not an existing folder" },
        { "a file", folders.destination + "/only-here.txt", "the destination is not an existing folder" },
        { "the source", folders.source, "the destination is the source or lies inside it" },
        { "inside the source", folders.source + "/sub", "the destination is the source or lies inside it" },
        { "the source through ..", folders.source + "/sub/..", "the destination is the source or lies inside it" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QString error;
        EXPECT_FALSE(RollbackCopy::copy(folders.source, row.destination, &error));
        EXPECT_EQ(error, row.error);
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(QDir(folders.source + "/sub").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "x.txt" });
    EXPECT_EQ(fileText(folders.destination + "/release-note.txt"), "old notes");
}

} // namespace

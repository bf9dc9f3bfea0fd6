#include "softwareupdate/RollbackCopy.h"

#include "FileSizeLimit.h"
#include "UpdateFolders.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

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

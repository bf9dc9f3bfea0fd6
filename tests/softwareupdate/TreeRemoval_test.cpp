// The removal of an entry and all it holds, without following links.
#include "softwareupdate/TreeRemoval.h"

#include "SystemCallFaults.h"
#include "TempDir.h"
#include "UpdateFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using lumora::test::SystemCall;
using lumora::test::SystemCallFaults;
using lumora::test::TempDir;
using SoftwareUpdate::TreeRemoval;

// A path whose last part is no entry of its folder ("." or "..", or none at
// all) names no entry to remove: nothing above it is touched. The folders are
// nested so that a removal that went up from "outer" still stays in the
// test's own folder.
TEST(TreeRemoval, APathWithoutAnEntryOfItsOwnIsRefused)
{
    TempDir dir;
    const QString top = QString::fromStdString((dir / "top").string());
    const QString outer = top + "/middle/outer";
    lumora::test::writeTextFile(outer + "/keep/file.txt", "kept");
    lumora::test::writeTextFile(outer + "/other.txt", "other");
    lumora::test::writeTextFile(top + "/beside.txt", "beside");
    const QString before = QString::fromStdString((dir / "before").string());
    ASSERT_TRUE(lumora::test::copyTree(top, before));
    for (const QString& path : { outer + "/keep/..", outer + "/keep/.", outer + "/keep/" }) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(TreeRemoval::remove(path, &error));
        EXPECT_EQ(error.toStdString(), std::strerror(EINVAL));
        EXPECT_EQ(lumora::test::treeDifference(before, top), "");
    }
}

// The path is read as the kernel reads it: "link/.." is the folder above the
// link's target, not the folder holding the link. Each row has its own tree,
// nested so that a removal of the wrong entry still stays in the test's folder.
TEST(TreeRemoval, ThePathIsReadAsTheKernelReadsIt)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* path; // below the row's tree
        bool answer;
        const char* removed; // what is gone afterwards, below the row's tree; "" for nothing
    } cases[] = {
        { "through a link and \"..\"", "x/link/../target", true, "y/target" },
        { "through a link and \"..\" to nothing", "x/link/../gone", true, "" },
        { "with \"./\" (control)", "x/./target", true, "x/target" },
        { "with a trailing slash (control)", "x/target/", false, "" },
        { "clean (control)", "x/target", true, "x/target" },
    };
    int index = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            const QString rowFolder = QString::fromStdString((dir / ("row" + std::to_string(index++))).string());
            const QString top = rowFolder + "/deep/top";
            lumora::test::writeTextFile(top + "/x/target/file.txt", "x");
            lumora::test::writeTextFile(top + "/x/gone/file.txt", "x gone");
            lumora::test::writeTextFile(top + "/y/target/file.txt", "y");
            ASSERT_TRUE(QDir().mkpath(top + "/y/inner"));
            ASSERT_TRUE(QFile::link(top + "/y/inner", top + "/x/link"));
            const QString expected = rowFolder + "/expected";
            ASSERT_TRUE(lumora::test::copyTree(top, expected));
            if (*row.removed != '\0') {
                ASSERT_TRUE(QDir(expected + "/" + row.removed).removeRecursively());
            }

            EXPECT_EQ(TreeRemoval::remove(top + "/" + row.path), row.answer);
            EXPECT_EQ(lumora::test::treeDifference(expected, top), "");
        }();
    }
}

// Nothing at the path is nothing to remove. An entry, or a folder on the
// way, that cannot be looked at or opened does not tell that nothing is
// there: the removal answers false, and a later one removes it.
TEST(TreeRemoval, WhatCannotBeReadIsNotTakenForRemoved)
{
    TempDir dir;
    const QString outer = QString::fromStdString((dir / "outer").string());
    const QString update = outer + "/update";
    lumora::test::writeTextFile(update + "/file.txt", "update");
    const struct {
        const char* name;
        SystemCall call;
        const char* pathEnd; // as the call is given it: the folder above by its path, the rest by name
        int error;
        bool answer; // what the removal answers
    } cases[] = {
        { "no folder above (control)", SystemCall::Open, "/outer", ENOENT, true },
        { "no entry (control)", SystemCall::Stat, "update", ENOENT, true },
        { "the folder above cannot be opened", SystemCall::Open, "/outer", EIO, false },
        { "the folder above may not be opened", SystemCall::Open, "/outer", EACCES, false },
        { "the entry cannot be looked at", SystemCall::Stat, "update", EIO, false },
        { "the entry may not be looked at", SystemCall::Stat, "update", EACCES, false },
        { "the entry's folder cannot be opened", SystemCall::Open, "update", EIO, false },
        { "the entry's folder may not be opened", SystemCall::Open, "update", EACCES, false },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        {
            SystemCallFaults faults({ { row.call, row.pathEnd, row.error } });
            QString error;
            EXPECT_EQ(TreeRemoval::remove(update, &error), row.answer);
            EXPECT_EQ(faults.failures(), 1);
            EXPECT_EQ(error.toStdString(), row.answer ? "" : std::strerror(row.error));
        }
        EXPECT_EQ(lumora::test::fileText(update + "/file.txt"), "update");
    }
    EXPECT_TRUE(TreeRemoval::remove(update));
    EXPECT_FALSE(QFileInfo::exists(update));
    EXPECT_TRUE(TreeRemoval::remove(update));
}

// An entry the file system does not let go (unlink or rmdir failing) is
// not removed: the removal answers false and the entry stays. One gone by
// the time it is removed (ENOENT) is no longer there.
TEST(TreeRemoval, AnEntryThatIsNotUnlinkedIsNotTakenForRemoved)
{
    TempDir dir;
    const QString outer = QString::fromStdString((dir / "outer").string());
    const struct {
        const char* name;
        const char* removed; // below outer
        const char* pathEnd; // the name unlinkat is given
        int error;
        bool answer;
        const char* stays; // below outer, after the removal; "" for nothing
    } cases[] = {
        { "a file", "top.txt", "top.txt", EACCES, false, "top.txt" },
        { "a file that fails to go", "top.txt", "top.txt", EIO, false, "top.txt" },
        { "a file gone meanwhile (control)", "top.txt", "top.txt", ENOENT, true, "top.txt" },
        { "a link", "link", "link", EPERM, false, "link" },
        { "a folder", "update", "update", EBUSY, false, "update" },
        { "a file in a folder", "update", "inner.txt", EROFS, false, "update/inner.txt" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            lumora::test::writeTextFile(outer + "/top.txt", "top");
            lumora::test::writeTextFile(outer + "/update/inner.txt", "inner");
            QFile::remove(outer + "/link");
            ASSERT_TRUE(QFile::link(outer + "/top.txt", outer + "/link"));
            {
                SystemCallFaults faults({ { SystemCall::Unlink, row.pathEnd, row.error } });
                QString error;
                EXPECT_EQ(TreeRemoval::remove(outer + "/" + row.removed, &error), row.answer);
                EXPECT_EQ(faults.failures(), 1);
                EXPECT_EQ(error.toStdString(), row.answer ? "" : std::strerror(row.error));
            }
            EXPECT_TRUE(QFileInfo(outer + "/" + row.stays).isSymLink() || QFileInfo::exists(outer + "/" + row.stays));
            EXPECT_TRUE(TreeRemoval::remove(outer + "/" + row.removed));
            EXPECT_FALSE(QFileInfo::exists(outer + "/" + row.removed));
        }();
    }
}

} // namespace

// The update folder's lock: an installer shares it while it copies, the
// removal takes it alone.
#include "softwareupdate/UpdateFolderLock.h"

#include "SystemCallFaults.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using lumora::test::SystemCall;
using lumora::test::SystemCallFaults;
using lumora::test::TempDir;
using SoftwareUpdate::UpdateFolderLock;

// Free to remove where nothing is there to lock or nobody shares the folder;
// kept while an installer shares it and where the folder cannot be opened or
// locked, which tells nothing about an installer.
TEST(UpdateFolderLock, TheRemovalTakesOnlyAFolderKnownToBeFree)
{
    TempDir dir;
    const QString folder = QString::fromStdString((dir / "SoftwareUpdate").string());
    const QString elsewhere = QString::fromStdString((dir / "elsewhere").string());
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    enum Setup { Nothing, AFolder, ALink, AFile };
    const struct {
        const char* name;
        Setup setup;
        bool shared; // an installer shares the folder
        int openError; // the folder's open fails with it
        int lockError; // its flock fails with it
        bool taken;
        QString reason;
    } cases[] = {
        { "no entry", Nothing, false, 0, 0, true, "" },
        { "a link", ALink, false, 0, 0, true, "" },
        { "a file", AFile, false, 0, 0, true, "" },
        { "a free folder", AFolder, false, 0, 0, true, "" },
        { "a folder an installer shares", AFolder, true, 0, 0, false, "an installer is copying from it" },
        { "a folder that cannot be opened", AFolder, false, EIO, 0, false,
            QStringLiteral("it cannot be opened (%1)").arg(std::strerror(EIO)) },
        { "a folder that may not be opened", AFolder, false, EACCES, 0, false,
            QStringLiteral("it cannot be opened (%1)").arg(std::strerror(EACCES)) },
        { "a folder without locks", AFolder, false, 0, ENOLCK, false,
            QStringLiteral("it cannot be locked (%1)").arg(std::strerror(ENOLCK)) },
        { "a folder whose lock would block", AFolder, false, 0, EWOULDBLOCK, false,
            "an installer is copying from it" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A failed assertion ends this row alone.
        [&] {
            QFile::remove(folder);
            QDir(folder).removeRecursively();
            if (row.setup == AFolder) {
                ASSERT_TRUE(QDir().mkpath(folder));
            } else if (row.setup == ALink) {
                ASSERT_TRUE(QFile::link(elsewhere, folder));
            } else if (row.setup == AFile) {
                QFile file(folder);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
            UpdateFolderLock installer;
            if (row.shared) {
                ASSERT_TRUE(installer.share(folder));
            }
            UpdateFolderLock removal;
            QString reason;
            {
                SystemCallFaults faults({ { SystemCall::Open, row.openError ? "/SoftwareUpdate" : "<none>",
                                              row.openError },
                    { SystemCall::Lock, row.lockError ? "/SoftwareUpdate" : "<none>", row.lockError } });
                EXPECT_EQ(removal.takeForRemoval(folder, &reason), row.taken);
            }
            EXPECT_EQ(reason, row.reason);
        }();
    }
}

} // namespace

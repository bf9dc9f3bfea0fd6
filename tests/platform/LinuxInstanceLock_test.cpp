/*
 * Checks a lock that lets one instance run per key, held on a file in a folder that only the
 * current user can write to. Several lock objects in one process stand for several instances, and
 * the flock tool acts as a truly separate process. The fixtures prepare the folder or the
 * environment first, because a lock settles on its folder from what it finds there. A folder that
 * is refused shows in the same way throughout: folder() and segmentKey() are empty and acquire()
 * gives Unavailable. The segment lock is a second lock, taken on a key file that has to exist
 * beforehand.
 */
#include "platform/LinuxInstanceLock.h"

#include "LockFaults.h"
#include "RunTool.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <list>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Result = Platform::InstanceLock::Result;

QString qstr(const lumora::test::TempDir& dir)
{
    return QString::fromStdString(dir.str());
}

// A private folder, as the runtime folder is.
class LinuxInstanceLock : public ::testing::Test {
protected:
    // Set outright, since a folder that group or others can write to would be refused and each
    // test here would fail for that reason.
    void SetUp() override { ::chmod(dir.str().c_str(), 0700); }

    // Whether another process can take an flock on the file right now.
    bool otherProcessCanLock(const QString& path)
    {
        // The tool exits with 0 only if it got the lock and ran "true". Its lock ends with that
        // command, so the probe leaves nothing held behind.
        return lumora::test::runTool({"flock", "--nonblock", path.toStdString(), "true"}, tools).exitCode == 0;
    }

    lumora::test::TempDir dir;
    // Lies outside the lock folder, so what is put here cannot be mistaken for something the lock
    // made.
    lumora::test::TempDir tools;
};

TEST_F(LinuxInstanceLock, AcquireHoldsALockThatOtherProcessesCannotTake)
{
    Platform::LinuxInstanceLock lock(qstr(dir));
    const QString path = lock.lockFilePath(QStringLiteral("app"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), qstr(dir));

    EXPECT_EQ(lock.acquire(QStringLiteral("app")), Result::Acquired);

    EXPECT_TRUE(lock.isHeld(QStringLiteral("app")));
    EXPECT_FALSE(otherProcessCanLock(path));
    // Only the group and other bits are compared; an empty set means that nobody but the owner can
    // read or write the file.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());
}

TEST_F(LinuxInstanceLock, AcquiringAgainKeepsTheLock)
{
    Platform::LinuxInstanceLock lock(qstr(dir));
    ASSERT_EQ(lock.acquire(QStringLiteral("app")), Result::Acquired);
    // An flock through a second open of the file would conflict even within one process, so the
    // repeated call has to recognise the lock it already holds instead of reporting HeldElsewhere.
    EXPECT_EQ(lock.acquire(QStringLiteral("app")), Result::Acquired);
    EXPECT_FALSE(otherProcessCanLock(lock.lockFilePath(QStringLiteral("app"))));
}

TEST_F(LinuxInstanceLock, ALockHeldElsewhereIsReportedAndEndsWithItsHolder)
{
    const QString key = QStringLiteral("app");
    // Made before the holder goes, so the same object is first refused and later succeeds: a
    // refusal must not stick.
    Platform::LinuxInstanceLock other(qstr(dir));
    auto holder = std::make_unique<Platform::LinuxInstanceLock>(qstr(dir));
    ASSERT_EQ(holder->acquire(key), Result::Acquired);

    EXPECT_EQ(other.acquire(key), Result::HeldElsewhere);
    EXPECT_FALSE(other.isHeld(key));

    // Destroying the object is the only release here; there is no separate call for it.
    holder.reset();
    EXPECT_EQ(other.acquire(key), Result::Acquired);
}

TEST_F(LinuxInstanceLock, KeysHaveTheirOwnLocksAndFilesInsideTheFolder)
{
    Platform::LinuxInstanceLock lock(qstr(dir));
    // Separators, dots and a non-ASCII letter: used unchanged as file names, some of these would
    // leave the folder or name a folder.
    const QStringList keys{QStringLiteral("app"), QStringLiteral("../app"), QStringLiteral("a/b"), QStringLiteral("ü"),
        QStringLiteral("..")};
    QStringList paths;
    for (const QString& key : keys) {
        EXPECT_EQ(lock.acquire(key), Result::Acquired) << key.toStdString();
        paths << lock.lockFilePath(key) << lock.segmentKey(key);
    }
    // Pasted in as it stands, "a/b" would give a path whose parent is the subfolder "a", and this
    // comparison would fail.
    for (const QString& path : paths)
        EXPECT_EQ(QFileInfo(path).absolutePath(), qstr(dir)) << path.toStdString();
    paths.removeDuplicates();
    // Five keys with a lock file and a segment key each make ten paths. If "app" and "../app" were
    // reduced to the same name, fewer would remain.
    EXPECT_EQ(paths.size(), keys.size() * 2);
}

// Only a lock another process holds (EWOULDBLOCK) makes this a later
// instance; a lock that merely cannot be taken leaves it unavailable.
struct LockFailureCase {
    const char* name;
    // The errno value that the injected lock failure reports.
    int error;
    Result result;
};

class LinuxInstanceLockFailure : public LinuxInstanceLock, public ::testing::WithParamInterface<LockFailureCase> {};

TEST_P(LinuxInstanceLockFailure, IsHeldElsewhereOnlyWhenItWouldBlock)
{
    const QString key = QStringLiteral("app");
    Platform::LinuxInstanceLock lock(qstr(dir));
    {
        // The faults apply to this one lock file and end with the block, so the acquire() after it
        // meets the real lock again.
        const lumora::test::LockFaults faults(lock.lockFilePath(key).toStdString(), GetParam().error);
        EXPECT_EQ(lock.acquire(key), GetParam().result);
        // Exactly one failure shows that the attempt reached the lock call and was not repeated.
        EXPECT_EQ(faults.failures(), 1);
        EXPECT_FALSE(lock.isHeld(key));
    }
    // The same object succeeds now: a failed attempt leaves nothing behind that blocks the next
    // one.
    EXPECT_EQ(lock.acquire(key), Result::Acquired);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinuxInstanceLockFailure,
    ::testing::Values(LockFailureCase{"NoLocks", ENOLCK, Result::Unavailable},
        LockFailureCase{"BadDescriptor", EBADF, Result::Unavailable},
        LockFailureCase{"HeldByAnother", EWOULDBLOCK, Result::HeldElsewhere}),
    [](const ::testing::TestParamInfo<LockFailureCase>& info) { return std::string(info.param.name); });

// The default folder is where the application's state lives, named by the
// data home and the organisation and application names.
class LinuxInstanceLockDefault : public LinuxInstanceLock {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the folder's mode is set only if that is
        // called here. The names and variables must be in place before a test constructs its lock,
        // as the default folder is derived from them.
        LinuxInstanceLock::SetUp();
        QCoreApplication::setOrganizationName(QStringLiteral("Org"));
        QCoreApplication::setApplicationName(QStringLiteral("App Name"));
        ::setenv("XDG_DATA_HOME", (dir.str() + "/data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", tools.str().c_str(), 1);
    }

    // Spells out the expected path by hand instead of asking Qt for it, so a change in where the
    // state lives is noticed.
    QString stateFolder() const { return qstr(dir) + QStringLiteral("/data/Org/App Name/SingleInstance"); }
};

TEST_F(LinuxInstanceLockDefault, WithoutAFolderItMakesAPrivateOneInTheApplicationsDataFolder)
{
    Platform::LinuxInstanceLock lock;
    EXPECT_EQ(lock.folder(), stateFolder());
    struct stat info {};
    // Looked at before acquire(), so the folder must exist by the time folder() has answered.
    ASSERT_EQ(::stat(stateFolder().toLocal8Bit().constData(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions to compare.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(lock.acquire(QStringLiteral("app")), Result::Acquired);
    EXPECT_EQ(QFileInfo(lock.lockFilePath(QStringLiteral("app"))).absolutePath(), stateFolder());
    EXPECT_EQ(QFileInfo(lock.segmentKey(QStringLiteral("app"))).absolutePath(), stateFolder());
    EXPECT_FALSE(otherProcessCanLock(lock.lockFilePath(QStringLiteral("app"))));
}

TEST_F(LinuxInstanceLockDefault, TheRuntimeFolderPlaysNoPart)
{
    Platform::LinuxInstanceLock first;
    ASSERT_EQ(first.acquire(QStringLiteral("app")), Result::Acquired);
    ::unsetenv("XDG_RUNTIME_DIR");
    // Constructed after the runtime variable is gone. Had the first lock used that folder, this
    // one would look elsewhere and acquire a lock of its own; HeldElsewhere proves that both meet
    // in one place.
    Platform::LinuxInstanceLock second;
    EXPECT_EQ(second.folder(), stateFolder());
    EXPECT_EQ(second.acquire(QStringLiteral("app")), Result::HeldElsewhere);
}

// Nothing is changed in a folder that is there already: one that others can
// write to leaves the lock unavailable, as does a data folder that cannot be made.
TEST_F(LinuxInstanceLockDefault, AnUnusableFolderLeavesTheLockUnavailable)
{
    for (const char* name : {"FolderWritableByGroup", "DataFolderUnderAFile"}) {
        // Tells the two cases apart: true prepares an existing folder with mode 0775, false puts a
        // file where the data folder should go.
        const bool open = std::string(name) == "FolderWritableByGroup";
        const QString data = qstr(dir) + QLatin1Char('/') + QLatin1String(name);
        ::setenv("XDG_DATA_HOME", data.toLocal8Bit().constData(), 1);
        if (open) {
            ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Org/App Name/SingleInstance")));
            ::chmod((data + QStringLiteral("/Org/App Name/SingleInstance")).toLocal8Bit().constData(), 0775);
        } else {
            // An empty file under the data folder's name: no folder can be made below it, so
            // creation fails even for root.
            QFile file(data);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        Platform::LinuxInstanceLock lock;
        EXPECT_TRUE(lock.folder().isEmpty()) << name;
        EXPECT_EQ(lock.acquire(QStringLiteral("app")), Result::Unavailable) << name;
        EXPECT_TRUE(lock.segmentKey(QStringLiteral("app")).isEmpty()) << name;
        if (open) {
            // The group's write bit must still be there: the folder is refused as it is, not
            // tightened to make it usable.
            EXPECT_EQ(QFileInfo(data + QStringLiteral("/Org/App Name/SingleInstance")).permissions() & QFile::WriteGroup,
                QFile::WriteGroup)
                << name;
        }
    }
}

// A home on SMB or a FAT disk, or one restored from a copy, shows its folders
// as 0755: others may look but not write, which is all the lock needs.
TEST_F(LinuxInstanceLockDefault, AnExistingFolderOthersCanReadButNotWriteIsUsedAsItIs)
{
    ASSERT_TRUE(QDir().mkpath(stateFolder()));
    // Set explicitly, because the mode mkpath leaves depends on the umask.
    ASSERT_EQ(::chmod(stateFolder().toLocal8Bit().constData(), 0755), 0);

    Platform::LinuxInstanceLock first;
    Platform::LinuxInstanceLock second;
    EXPECT_EQ(first.folder(), stateFolder());
    EXPECT_EQ(first.acquire(QStringLiteral("app")), Result::Acquired);
    EXPECT_EQ(second.acquire(QStringLiteral("app")), Result::HeldElsewhere);
    EXPECT_FALSE(otherProcessCanLock(first.lockFilePath(QStringLiteral("app"))));
    EXPECT_EQ(QFileInfo(second.segmentKey(QStringLiteral("app"))).absolutePath(), stateFolder());

    struct stat info {};
    ASSERT_EQ(::stat(stateFolder().toLocal8Bit().constData(), &info), 0);
    // The wider mask takes in the set-id and sticky bits too, so a change to those would also
    // show.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

// A relative data folder names another folder for an instance started
// elsewhere: both would hold "the" lock.
TEST_F(LinuxInstanceLockDefault, ARelativeDataFolderLeavesTheLockUnavailable)
{
    // The working folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    const QString previous = QDir::currentPath();
    ::setenv("XDG_DATA_HOME", "data", 1);
    // A list constructs its elements in place and does not move them, so the reference taken below
    // stays valid and the first instance is still alive when the second one tries.
    std::list<Platform::LinuxInstanceLock> instances;
    for (const char* start : {"/first", "/second"}) {
        const QString workingFolder = qstr(dir) + QLatin1String(start);
        // Each start folder gets a complete private state folder, so the relative path is the only
        // thing left that can cause the refusal.
        ASSERT_TRUE(QDir().mkpath(workingFolder + QStringLiteral("/data/Org/App Name/SingleInstance")));
        ::chmod((workingFolder + QStringLiteral("/data/Org/App Name/SingleInstance")).toLocal8Bit().constData(), 0700);
        ASSERT_TRUE(QDir::setCurrent(workingFolder));
        Platform::LinuxInstanceLock& lock = instances.emplace_back();
        EXPECT_TRUE(lock.folder().isEmpty()) << start;
        EXPECT_EQ(lock.acquire(QStringLiteral("app")), Result::Unavailable) << start;
        EXPECT_TRUE(lock.segmentKey(QStringLiteral("app")).isEmpty()) << start;
    }
    QDir::setCurrent(previous);
}

// Nor is such a data folder made under the working folder.
TEST_F(LinuxInstanceLockDefault, ARelativeDataFolderIsNotMadeInTheWorkingFolder)
{
    const QString previous = QDir::currentPath();
    ::setenv("XDG_DATA_HOME", "data", 1);
    const QString workingFolder = qstr(dir) + QStringLiteral("/working");
    ASSERT_TRUE(QDir().mkpath(workingFolder));
    ASSERT_TRUE(QDir::setCurrent(workingFolder));
    Platform::LinuxInstanceLock lock;
    EXPECT_EQ(lock.acquire(QStringLiteral("app")), Result::Unavailable);
    // Leaves the folder before TempDir removes it; the check below uses an absolute path and is
    // not affected.
    QDir::setCurrent(previous);
    // Hidden entries count as well, so a folder whose name starts with a dot would be noticed.
    EXPECT_TRUE(QDir(workingFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(LinuxInstanceLock, TheSegmentKeyNamesTheUser)
{
    Platform::LinuxInstanceLock lock(qstr(dir));
    // For user id 1000 the key "APP" gives the name "APP-1000": the letters keep their case and
    // the number keeps users apart.
    EXPECT_EQ(lock.segmentKey(QStringLiteral("APP")),
        qstr(dir) + QStringLiteral("/APP-") + QString::number(::geteuid()));
}

TEST_F(LinuxInstanceLock, TheLockIsNotInheritedByStartedPrograms)
{
    Platform::LinuxInstanceLock lock(qstr(dir));
    ASSERT_EQ(lock.acquire(QStringLiteral("app")), Result::Acquired);
    const QString path = lock.lockFilePath(QStringLiteral("app"));

    int found = 0;
    // Each entry is a link from a descriptor number to what it has open, which finds the lock's
    // descriptor without the class having to reveal it.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) != path)
            continue;
        ++found;
        const int flags = ::fcntl(fd.toInt(), F_GETFD);
        // With this flag the kernel closes the descriptor on exec. A started program that kept it
        // would share the flock and could hold it after this process ended.
        EXPECT_TRUE(flags & FD_CLOEXEC);
    }
    // Without the count, a loop that matched nothing would pass without checking a flag.
    EXPECT_EQ(found, 1);
}

TEST_F(LinuxInstanceLock, TheSegmentLockExcludesOtherProcessesUntilReleased)
{
    Platform::LinuxInstanceLock lock(qstr(dir));
    const QString key = QStringLiteral("app");
    // The key file is made here because lockSegment() only opens one that exists.
    QFile keyFile(lock.segmentKey(key));
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    keyFile.close();

    ASSERT_TRUE(lock.lockSegment(key));
    EXPECT_FALSE(otherProcessCanLock(keyFile.fileName()));
    lock.unlockSegment(key);
    EXPECT_TRUE(otherProcessCanLock(keyFile.fileName()));
    // Released a second time with nothing held, which the call has to tolerate.
    lock.unlockSegment(key);
}

TEST_F(LinuxInstanceLock, TheSegmentLockNeedsTheKeyFile)
{
    Platform::LinuxInstanceLock lock(qstr(dir));
    EXPECT_FALSE(lock.lockSegment(QStringLiteral("app")));
    // The refusal must not have created the file as a side effect.
    EXPECT_FALSE(QFile::exists(lock.segmentKey(QStringLiteral("app"))));
}

TEST_F(LinuxInstanceLock, ASegmentKeyFileThatIsALinkIsNotFollowed)
{
    Platform::LinuxInstanceLock lock(qstr(dir));
    // The target is an ordinary file of the same user outside the lock folder, so only the link
    // can be the reason for refusing it.
    const QString target = qstr(tools) + QStringLiteral("/target");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Both names lead to the same target, which covers the segment lock and the instance lock in
    // one test.
    ASSERT_TRUE(QFile::link(target, lock.segmentKey(QStringLiteral("app"))));
    ASSERT_TRUE(QFile::link(target, lock.lockFilePath(QStringLiteral("app"))));

    EXPECT_FALSE(lock.lockSegment(QStringLiteral("app")));
    EXPECT_EQ(lock.acquire(QStringLiteral("app")), Result::Unavailable);
    // A lock taken through either link would sit on the target and make this probe fail.
    EXPECT_TRUE(otherProcessCanLock(target));
}

// A folder no one else can write to but of another user: that user could
// still replace or remove its files, so it serves no lock. Only root can
// give a folder to another user.
TEST_F(LinuxInstanceLock, AFolderOfAnotherUserLeavesTheLockUnavailable)
{
    const QString folder = qstr(dir) + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray path = QFile::encodeName(folder);
    // With mode 0700 the permissions are acceptable, which leaves the owner as the only ground for
    // refusal.
    ASSERT_EQ(::chmod(path.constData(), 0700), 0);
    // A group of -1 leaves the group as it is. The neighbouring user id need not belong to an
    // account, since chown takes plain numbers.
    if (::chown(path.constData(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    Platform::LinuxInstanceLock lock(folder);

    EXPECT_TRUE(lock.folder().isEmpty());
    EXPECT_EQ(lock.acquire(QStringLiteral("app")), Result::Unavailable);
    EXPECT_TRUE(lock.segmentKey(QStringLiteral("app")).isEmpty());
    // Refusing the folder also means leaving no lock file in it.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A folder of this user that nobody else can write to serves the lock,
// whoever may read or search it.
class LinuxInstanceLockMode : public LinuxInstanceLock, public ::testing::WithParamInterface<mode_t> {};

TEST_P(LinuxInstanceLockMode, AFolderOnlyThisUserCanWriteServesTheLock)
{
    const QString folder = qstr(dir) + QStringLiteral("/lock");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The mode is set after mkdir, whose own result depends on the umask.
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), GetParam()), 0);
    Platform::LinuxInstanceLock first(folder);
    Platform::LinuxInstanceLock second(folder);

    EXPECT_EQ(first.folder(), folder);
    EXPECT_EQ(first.acquire(QStringLiteral("app")), Result::Acquired);
    EXPECT_EQ(second.acquire(QStringLiteral("app")), Result::HeldElsewhere);
    EXPECT_FALSE(otherProcessCanLock(first.lockFilePath(QStringLiteral("app"))));
    EXPECT_EQ(second.segmentKey(QStringLiteral("app")),
        folder + QStringLiteral("/app-") + QString::number(::geteuid()));
}

// Formatted in base 8, so 0711 becomes "Mode0711"; printed in decimal the name would say 457.
INSTANTIATE_TEST_SUITE_P(Modes, LinuxInstanceLockMode, ::testing::Values(0711, 0750, 0755),
    [](const auto& info) { return "Mode0" + QString::number(info.param, 8).toStdString(); });

// A plain function pointer is enough, as the lambdas in the table capture nothing and get the base
// folder as an argument.
struct FolderCase {
    const char* name;
    // Makes the folder under the test's folder and returns it.
    QString (*make)(const QString& base);
};

// A folder under base with the given mode.
QString folderWithMode(const QString& base, mode_t mode)
{
    // The name is fixed, so a base folder can hold one such folder; each parameterised test starts
    // with a fresh one.
    const QString path = base + QStringLiteral("/folder");
    QDir().mkdir(path);
    ::chmod(path.toLocal8Bit().constData(), mode);
    return path;
}

class LinuxInstanceLockFolder : public LinuxInstanceLock, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(LinuxInstanceLockFolder, AFolderThatIsNotPrivateLeavesTheLockUnavailable)
{
    const QString folder = GetParam().make(qstr(dir));
    Platform::LinuxInstanceLock lock(folder);

    EXPECT_TRUE(lock.folder().isEmpty());
    EXPECT_EQ(lock.acquire(QStringLiteral("app")), Result::Unavailable);
    EXPECT_FALSE(lock.isHeld(QStringLiteral("app")));
    EXPECT_TRUE(lock.segmentKey(QStringLiteral("app")).isEmpty());
    // The segment lock is refused along with the instance lock, as there is no folder its key file
    // could be in.
    EXPECT_FALSE(lock.lockSegment(QStringLiteral("app")));
}

// A folder that is passed in is not created when missing, unlike the default one. Mode 0703 lets
// others write without reading, so the write bit alone has to count. The sticky bit in 01777 keeps
// others from removing files but not from adding them, so it does not make the folder acceptable.
INSTANTIATE_TEST_SUITE_P(Folders, LinuxInstanceLockFolder,
    ::testing::Values(FolderCase{"Missing", [](const QString& base) { return base + QStringLiteral("/missing"); }},
        FolderCase{"AFile",
            [](const QString& base) {
                QFile file(base + QStringLiteral("/file"));
                // Opening for writing creates the file, and the QFile closes it when the lambda
                // returns.
                file.open(QIODevice::WriteOnly);
                return file.fileName();
            }},
        FolderCase{"WritableByGroup", [](const QString& base) { return folderWithMode(base, 0770); }},
        FolderCase{"WritableByOthers", [](const QString& base) { return folderWithMode(base, 0703); }},
        FolderCase{"WritableByAllWithTheStickyBit", [](const QString& base) { return folderWithMode(base, 01777); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

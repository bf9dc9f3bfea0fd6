/*
 * Checks the folders that runs make for themselves and how others judge from a folder's .lock file
 * whether its maker still runs. A live RunFolder object stands for a running program, and
 * destroying it stands for the program's end, which frees the lock but leaves the folder on disk.
 * makerOf reads the verdict through a folder descriptor. The age of the lock file matters too, so
 * the tests set its time back where they need a firm "ended".
 */
#include "platform/RunFolder.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Maker = Platform::RunFolder::Maker;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Sets the modification time of path back by an hour; links not followed.
bool setBackAnHour(const QString& path)
{
    // The access time is left alone and only the modification time moves.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    return ::utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

Maker makerOf(const QString& folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << folder.toStdString();
    const Maker maker = Platform::RunFolder::makerOf(fd);
    ::close(fd);
    return maker;
}

TEST(RunFolder, IsAPrivateFolderOfItsOwn)
{
    lumora::test::TempDir dir;
    const QString parent = QString::fromStdString(dir.str());
    const Platform::RunFolder one(parent, "app-run-");
    const Platform::RunFolder two(parent, "app-run-");
    ASSERT_FALSE(one.path().isEmpty());
    ASSERT_FALSE(two.path().isEmpty());
    EXPECT_NE(one.path(), two.path());
    const std::string name = QFileInfo(one.path()).fileName().toStdString();
    EXPECT_TRUE(Platform::RunFolder::isName(name, "app-run-")) << name;
    EXPECT_FALSE(Platform::RunFolder::isName(name, "other-run-")) << name;
    struct stat status {};
    ASSERT_EQ(::lstat(native(one.path()).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask drops the file type but keeps the set-id and sticky bits, so none of those may be
    // set either.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_TRUE(QFileInfo(one.path() + "/.lock").isFile());

    // A missing parent is not created; the failure shows as an empty path.
    const Platform::RunFolder nowhere(parent + "/missing", "app-run-");
    EXPECT_TRUE(nowhere.path().isEmpty());
}

// What a folder's lock tells of the run that made it.
TEST(RunFolder, TheLockTellsWhetherTheMakerRuns)
{
    lumora::test::TempDir dir;
    const QString parent = QString::fromStdString(dir.str());
    // Keeps the folders of "running" programs alive, and so their locks held, until the test ends.
    std::vector<std::unique_ptr<Platform::RunFolder>> going;
    // Makes a run folder and gives back its path; the run goes on when kept.
    const auto run = [&](bool keep, bool setBack) {
        // Unless it is moved into going, the folder object dies when this lambda returns, which
        // ends that run.
        auto folder = std::make_unique<Platform::RunFolder>(parent, "run-");
        const QString path = folder->path();
        if (setBack && !setBackAnHour(path + "/.lock"))
            return QString();
        if (keep)
            going.push_back(std::move(folder));
        return path;
    };
    const std::function<QString()> noLock = [&] {
        const QString path = run(false, true);
        return QFile::remove(path + "/.lock") ? path : QString();
    };
    const std::function<QString()> lockFolder = [&] {
        const QString path = noLock();
        return QDir().mkdir(path + "/.lock") && setBackAnHour(path + "/.lock") ? path : QString();
    };
    // The link's target is free and an hour old, so following it would give Ended; expecting
    // Unknown shows that links are not followed.
    const std::function<QString()> lockLink = [&] {
        // A link to the free lock file of a run that ended.
        const QString ended = run(false, true);
        const QString path = noLock();
        return QFile::link(ended + "/.lock", path + "/.lock") ? path : QString();
    };
    const struct {
        const char* what;
        std::function<QString()> make;
        Maker maker;
    } cases[] = {
        {"going, made an hour ago", [&] { return run(true, true); }, Maker::Running},
        {"going, made just now", [&] { return run(true, false); }, Maker::Running},
        {"ended, made an hour ago", [&] { return run(false, true); }, Maker::Ended},
        // The lock may not be taken yet.
        {"ended, made just now", [&] { return run(false, false); }, Maker::Unknown},
        {"no lock file", noLock, Maker::Unknown},
        {"lock file a folder", lockFolder, Maker::Unknown},
        {"lock file a link", lockLink, Maker::Unknown},
    };
    // Each folder is made only when its turn comes, so the ones "made just now" are still fresh
    // when they are judged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = c.make();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_EQ(makerOf(folder), c.maker);
    }

    // A moved run folder keeps its lock; it goes with the last owner.
    Platform::RunFolder first(parent, "run-");
    const QString path = first.path();
    ASSERT_TRUE(setBackAnHour(path + "/.lock"));
    auto moved = std::make_unique<Platform::RunFolder>(std::move(first));
    // Assigning over the moved-from object must not free the lock, which now belongs to moved.
    first = Platform::RunFolder();
    EXPECT_EQ(makerOf(path), Maker::Running);
    moved.reset();
    EXPECT_EQ(makerOf(path), Maker::Ended);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace

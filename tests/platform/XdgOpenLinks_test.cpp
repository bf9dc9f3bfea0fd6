/*
 * Runs Platform::XdgOpenLinks against real files and checks the links that standIn returns and
 * which link folders of earlier runs are removed. The fixture points XDG_RUNTIME_DIR at a
 * temporary folder before an object is made and restores the variable afterwards. The sweep tests
 * create link folders by hand or through another object, age them with setBack, and then ask a
 * fresh object for a link, which sets off the sweep. Listing faults come from a replaced
 * fdopendir, which shares the set in unlistable() with failListing, so a folder must exist before
 * it can be marked.
 */
#include "platform/XdgOpenLinks.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folders whose listing fails, as on a faulty disk, by device and inode.
std::set<std::pair<dev_t, ino_t>>& unlistable()
{
    // A local static is built at first use, so fdopendir finds a valid set even if it is called
    // before main.
    static std::set<std::pair<dev_t, ino_t>> folders;
    return folders;
}

// Marks an existing folder by its identity on disk, because fdopendir gets a descriptor and no
// path. With lstat a link would be marked itself, not what it points at. False if the folder is
// missing.
bool failListing(const QString& folder)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    unlistable().emplace(status.st_dev, status.st_ino);
    return true;
}

} // namespace

// Stands in for the C library's: fails for the folders in unlistable().
extern "C" DIR* fdopendir(int fd)
{
    using Real = DIR* (*)(int);
    // RTLD_NEXT looks past this definition to the next one in the search order; a plain call by
    // name would come straight back here. The lookup is done once.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fdopendir"));
    struct stat status {};
    // If fstat fails, the call still goes to the real function, which then reports its own error
    // for the descriptor.
    if (::fstat(fd, &status) == 0 && unlistable().count({status.st_dev, status.st_ino}) != 0) {
        // The descriptor stays open, as when the real call fails, so closing it remains the
        // caller's task.
        errno = EIO;
        return nullptr;
    }
    return real(fd);
}

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure. Empty bytes give 0 == 0, so an empty file can be made this
    // way, as the lock files are.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeLink(const QString& target, const QString& link)
{
    // The target is stored as given and need not exist. An existing entry at the link's path makes
    // this fail.
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

std::string canonical(const QString& path)
{
    // Follows every link on the way. A missing file or a link that leads nowhere gives an empty
    // string.
    return QFileInfo(path).canonicalFilePath().toStdString();
}

// Ages are counted in minutes, so a day is 1440, day + hour is 1500 (25 hours) and day - hour is
// 1380 (23 hours).
constexpr int hour = 60;
constexpr int day = 24 * hour;

// Sets the modification time of path, and of all in it, back by minutes;
// links are not followed.
bool setBack(const QString& path, int minutes)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (S_ISDIR(status.st_mode)) {
        // Hidden takes in .lock, and System takes in links that lead nowhere; without them such
        // entries would keep their fresh times.
        for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                 | QDir::NoDotAndDotDot)) {
            if (!setBack(path + '/' + name, minutes))
                return false;
        }
    }
    // The access time is left as it is. For 1500 minutes the modification time becomes now less
    // 90000 seconds.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - minutes * 60, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A runtime folder of the test's own, with files that links point at.
class XdgOpenLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the first assertion, since TearDown runs even when SetUp fails and needs
        // both values. The flag tells an unset variable from an empty one, which qgetenv does not.
        runtimeWasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(runtime,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        ASSERT_TRUE(QDir().mkpath(path("targets/sub")));
        ASSERT_TRUE(writeFile(target, "text\n"));
        ASSERT_TRUE(writeFile(path("targets/sub/kept.txt"), "kept\n"));
        // Each doubled backslash is one character on disk, an ordinary part of a file name here
        // and not a separator.
        ASSERT_TRUE(QDir().mkpath(path("Scans\\new")));
        ASSERT_TRUE(writeFile(misread, "scan\n"));
    }

    void TearDown() override
    {
        // The set outlives the test, and a later folder may be given the same inode number, so a
        // mark left behind could make an unrelated listing fail.
        unlistable().clear();
        if (runtimeWasSet)
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    QString path(const QString& name) const { return QString::fromStdString(dir.str()) + '/' + name; }

    // The start of the link folders' names, as the program names them.
    static QString prefix()
    {
        // An application name that is empty, holds a slash or is itself misread gives way to the
        // fixed one, so an empty name leads to "lumora-open-".
        const QString name = QCoreApplication::applicationName();
        const bool usable = !name.isEmpty() && !name.contains('/') && !Platform::XdgOpenLinks::misread(name);
        return (usable ? name : QString("lumora")) + "-open-";
    }

    // A link folder as a run leaves it: numbered folders, each with a link to
    // a file or folder.
    bool makeLinkFolder(const QString& folder)
    {
        // The mode is set by chmod because the one mkdir gives depends on the umask. mkdir fails
        // for an existing folder, so each path can be used once per test.
        return QDir().mkdir(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0
            && QDir().mkdir(folder + "/1") && makeLink(target, folder + "/1/a.txt") && QDir().mkdir(folder + "/2")
            && makeLink(path("targets/sub"), folder + "/2/sub");
    }

    // The link folders in the runtime folder.
    QStringList linkFolders() const
    {
        return QDir(runtime).entryList(QStringList {prefix() + "*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Must stay the first field: the initializers below call path(), which reads dir, and fields
    // are initialized in the order of their declaration.
    lumora::test::TempDir dir;
    const QString runtime = path("runtime");
    const QString target = path("targets/a.txt");
    const QString misread = path("Scans\\new/a\\0141.txt");
    bool runtimeWasSet = false;
    QByteArray savedRuntime;
};

TEST_F(XdgOpenLinksTest, LinkOutlivesItsMaker)
{
    // Held by pointer so that the maker can be destroyed while the test goes on.
    auto links = std::make_unique<Platform::XdgOpenLinks>();
    const QString link = links->standIn(misread);
    ASSERT_FALSE(link.isEmpty());
    links.reset();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(canonical(link), canonical(misread));
}

TEST_F(XdgOpenLinksTest, FirstNeedSweepsOnlyOldLinkFoldersOfEarlierRuns)
{
    const QString p = prefix();
    using Make = std::function<bool(const QString&)>;
    const Make linkFolder = [&](const QString& f) { return makeLinkFolder(f); };
    // Fits only cases that are swept, because the check of kept folders looks for the link 2/sub.
    const Make emptyFolder = [&](const QString& f) {
        return QDir().mkdir(f) && ::chmod(QFile::encodeName(f).constData(), 0700) == 0;
    };
    const Make withFile = [&](const QString& f) {
        return makeLinkFolder(f) && writeFile(f + "/1/notes.txt", "mine\n");
    };
    const Make withTopFile = [&](const QString& f) {
        return makeLinkFolder(f) && writeFile(f + "/notes.txt", "mine\n");
    };
    const Make withNamedFolder = [&](const QString& f) {
        return makeLinkFolder(f) && QDir().mkdir(f + "/x") && makeLink(target, f + "/x/a.txt");
    };
    const Make withDeeperFolder = [&](const QString& f) { return makeLinkFolder(f) && QDir().mkdir(f + "/1/deeper"); };
    const Make withTopLink = [&](const QString& f) { return makeLinkFolder(f) && makeLink(target, f + "/3"); };
    // Differs from a folder that is swept only in its mode, which lets others read and enter it.
    const Make open = [&](const QString& f) {
        return makeLinkFolder(f) && ::chmod(QFile::encodeName(f).constData(), 0755) == 0;
    };
    // The entry in the runtime folder is a link to a well-formed link folder outside it. Neither
    // the link nor what it leads to may go.
    const Make linkToLinkFolder = [&](const QString& f) {
        return makeLinkFolder(path("elsewhere")) && makeLink(path("elsewhere"), f);
    };
    // Not known to hold only links.
    const Make unlistedHolder = [&](const QString& f) { return makeLinkFolder(f) && failListing(f + "/1"); };
    // Marked last, as the inode is known only once the folder exists.
    const Make unlisted = [&](const QString& f) { return makeLinkFolder(f) && failListing(f); };
    const Make lockFile = [&](const QString& f) { return makeLinkFolder(f) && writeFile(f + "/.lock", ""); };
    const Make lockFolder = [&](const QString& f) { return makeLinkFolder(f) && QDir().mkdir(f + "/.lock"); };
    // The lock's target lies outside the runtime folder. A link named .lock, like a folder of that
    // name, does not pass for a lock file.
    const Make lockLink = [&](const QString& f) {
        return makeLinkFolder(f) && writeFile(path("lock"), "") && makeLink(path("lock"), f + "/.lock");
    };
    // Names that qualify have exactly six letters or digits after the prefix: Ab3xY has five,
    // Ab3xY9z has seven and Ab3x-9 has a dash, so those three stay however old they are.
    const struct {
        QString name;
        Make make;
        int minutesBack;
        bool swept;
    } cases[] = {
        // Without a lock file whose maker is known to have ended: by age.
        {p + "Ab3xY9", linkFolder, day + hour, true},
        {p + "Empty0", emptyFolder, day + hour, true},
        {p + "Recent", linkFolder, 0, false},
        {p + "Hour23", linkFolder, day - hour, false},
        {"other-open-Ab3xY9", linkFolder, day + hour, false},
        {p + "Ab3xY", linkFolder, day + hour, false},
        {p + "Ab3xY9z", linkFolder, day + hour, false},
        {p + "Ab3x-9", linkFolder, day + hour, false},
        // A free lock file.
        {p + "Lock01", lockFile, day + hour, true},
        {p + "Lock02", lockFile, day - hour, false},
        // Holding what a run does not make.
        {p + "File01", withFile, day + hour, false},
        {p + "File02", withTopFile, day + hour, false},
        {p + "Name01", withNamedFolder, day + hour, false},
        {p + "Deep01", withDeeperFolder, day + hour, false},
        {p + "Link01", withTopLink, day + hour, false},
        {p + "Open55", open, day + hour, false},
        {p + "SymLnk", linkToLinkFolder, day + hour, false},
        {p + "Fault1", unlistedHolder, day + hour, false},
        {p + "Fault2", unlisted, day + hour, false},
        {p + "Lock03", lockFolder, day + hour, false},
        {p + "Lock04", lockLink, day + hour, false},
    };
    // All folders stand before the object under test is asked for a link, so one sweep meets them
    // together. Ageing follows making, since adding entries renews a folder's modification time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString folder = runtime + '/' + c.name;
        ASSERT_TRUE(c.make(folder));
        ASSERT_TRUE(setBack(folder, c.minutesBack));
    }
    // Still a folder of this user's runtime folder where a run has not
    // changed a link for long, but another user's.
    const QString others = runtime + '/' + p + "Other1";
    // Giving files to another user takes root, so this case is left out for other users.
    const bool ownerSet = ::geteuid() == 0;
    if (ownerSet) {
        ASSERT_TRUE(makeLinkFolder(others));
        for (const QString& entry : {others, others + "/1", others + "/1/a.txt", others + "/2", others + "/2/sub"})
            ASSERT_EQ(::lchown(QFile::encodeName(entry).constData(), 4242, 4242), 0);
        ASSERT_TRUE(setBack(others, day + hour));
    }
    // A folder whose own time is old, but with a recent link in it.
    const QString young = runtime + '/' + p + "Young1";
    ASSERT_TRUE(makeLinkFolder(young));
    ASSERT_TRUE(setBack(young, day + hour));
    // Only the link's own time moves, to 23 hours; the folders around it stay at 25. One recent
    // link is enough to keep the whole folder.
    ASSERT_TRUE(setBack(young + "/2/sub", day - hour));

    Platform::XdgOpenLinks links;
    const QString link = links.standIn(misread);
    ASSERT_FALSE(link.isEmpty());
    EXPECT_EQ(canonical(link), canonical(misread));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // exists() follows links and is false for one that leads nowhere, so isSymLink() is asked
        // too; otherwise a link that was kept but had lost its target would count as swept.
        EXPECT_EQ(QFileInfo(runtime + '/' + c.name).exists() || QFileInfo(runtime + '/' + c.name).isSymLink(),
            !c.swept);
        // All of a folder kept, not only what could not go.
        if (!c.swept) {
            EXPECT_TRUE(QFileInfo(runtime + '/' + c.name + "/2/sub").isSymLink());
        }
    }
    EXPECT_TRUE(QFileInfo(runtime + '/' + p + "File01/1/notes.txt").isFile());
    EXPECT_TRUE(QFileInfo(runtime + '/' + p + "File01/1/a.txt").isSymLink());
    EXPECT_TRUE(QFileInfo(runtime + '/' + p + "Link01/3").isSymLink());
    // A sweep that went through the SymLnk entry would have emptied this folder.
    EXPECT_TRUE(QFileInfo(path("elsewhere/1/a.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo(young + "/1/a.txt").isSymLink());
    if (ownerSet) {
        EXPECT_TRUE(QFileInfo(others + "/1/a.txt").isSymLink());
    }
    // What the swept links pointed at stays.
    EXPECT_TRUE(QFileInfo(target).isFile());
    // The link 2/sub points at the folder holding this file, so a removal that followed links
    // would delete it.
    EXPECT_TRUE(QFileInfo(path("targets/sub/kept.txt")).isFile());
}

// The link folders of other runs of the program, by whether their run still
// goes and how long ago their last link was made.
TEST_F(XdgOpenLinksTest, OnlyRunsThatEndedLongAgoLoseTheirLinks)
{
    // Each object sweeps at its own first need, so several objects in one process can play
    // separate runs; destroying one ends its run.
    enum class Run { Going, Ended, EndedOpenerRunning };
    const struct {
        const char* what;
        Run run;
        int minutesBack;
        bool swept;
    } cases[] = {
        {"going, link made ten days ago", Run::Going, 10 * day, false},
        {"ended, link made 23 hours ago", Run::Ended, day - hour, false},
        {"ended, link made 25 hours ago", Run::Ended, day + hour, true},
        // What the run started does not hold its lock.
        {"ended, opener still running", Run::EndedOpenerRunning, day + hour, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto earlier = std::make_unique<Platform::XdgOpenLinks>();
        const QString link = earlier->standIn(misread);
        ASSERT_FALSE(link.isEmpty());
        // The link lies at folder/number/name, so going up twice gives the link folder.
        const QString folder = QFileInfo(QFileInfo(link).path()).path();
        QProcess opener;
        if (c.run == Run::EndedOpenerRunning) {
            // Started while the earlier object is alive, so that anything a child process inherits
            // from it is still held after that object is gone.
            opener.start("sleep", {"600"});
            ASSERT_TRUE(opener.waitForStarted());
        }
        // Done before the ageing, so that nothing the destructor changes can renew the times.
        if (c.run != Run::Going)
            earlier.reset();
        ASSERT_TRUE(setBack(folder, c.minutesBack));

        Platform::XdgOpenLinks later;
        const QString laterLink = later.standIn(misread);
        ASSERT_FALSE(laterLink.isEmpty());
        EXPECT_EQ(QFileInfo::exists(folder), !c.swept);
        if (!c.swept) {
            EXPECT_EQ(canonical(link), canonical(misread));
        }
        if (earlier) {
            // The earlier run goes on in its own folder.
            const QString again = earlier->standIn(misread);
            // The other object's sweep must not make a going run change folders.
            EXPECT_EQ(QFileInfo(QFileInfo(again).path()).path(), folder);
            EXPECT_EQ(canonical(again), canonical(misread));
        }
        if (opener.state() != QProcess::NotRunning) {
            opener.kill();
            opener.waitForFinished();
        }
        // Both folders go, so the next case starts with no link folders. The earlier one may have
        // been swept already.
        ASSERT_TRUE(QDir(QFileInfo(QFileInfo(laterLink).path()).path()).removeRecursively());
        ASSERT_TRUE(!QFileInfo::exists(folder) || QDir(folder).removeRecursively());
    }
}

TEST_F(XdgOpenLinksTest, AFolderGoneByOtherHandsIsMadeAnew)
{
    Platform::XdgOpenLinks links;
    const QString first = links.standIn(misread);
    ASSERT_FALSE(first.isEmpty());
    const QString firstFolder = QFileInfo(QFileInfo(first).path()).path();
    // The object is not told of the removal and must notice it at the next call, although it is
    // asked for the same file.
    ASSERT_TRUE(QDir(firstFolder).removeRecursively());

    const QString again = links.standIn(misread);
    ASSERT_FALSE(again.isEmpty());
    EXPECT_NE(QFileInfo(QFileInfo(again).path()).path(), firstFolder);
    EXPECT_EQ(canonical(again), canonical(misread));
    // The runtime folder began empty, so one match means that the lost folder was not brought back
    // beside the new one.
    EXPECT_EQ(linkFolders().size(), 1);
}

} // namespace

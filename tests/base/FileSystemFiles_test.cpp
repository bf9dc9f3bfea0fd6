/*
 * These tests run the static functions of Base::FileSystem against real files: copying and
 * removing files, folders and links, reading and writing text, and handing paths to the desktop
 * shell. A test builds a small tree under the fixture's folder, makes the call, then checks the
 * bytes and link texts left on disk, the return value and, for failures, errno or the captured
 * log. Failure cases share one log capture that must hold exactly one record when it is checked,
 * so a test that provokes several errors clears it in between. Shell tests put a fake launcher in
 * place before the call and read the paths it collected.
 */
#include "base/FileSystem.h"
#include "base/QStringStream.h"

#include "FakeShellLauncher.h"
#include "FileAccessChecks.h"
#include "LogCapture.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Base::FileSystem;
using lumora::severity_level;
using lumora::test::LogCapture;

namespace {

// Makes the parent folders first, so a test can name src/sub/deep/c.txt and get the whole tree. An
// existing file is truncated by WriteOnly. A failed ASSERT leaves only this helper, and the
// calling test runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Gives a marker instead of empty bytes when the file cannot be opened, so a missing file or a
// dangling link does not pass for an empty one. Links are followed.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A link's own target text.
QString linkText(const QString& path)
{
    char text[4096];
    // readlink adds no terminating zero and cuts a text longer than the buffer, so the result is
    // built from the returned length. QFile::symLinkTarget would not do here: it gives an absolute
    // path and hides whether the link's text is relative.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QStringLiteral("<no link>") : QFile::decodeName(QByteArray(text, int(length)));
}

// gtest builds a new fixture object for each test. The tests count on that for an empty folder and
// an empty log, since they use names such as a.txt and src again and again.
class FileSystemFilesTest : public ::testing::Test {
protected:
    // Joins the text without cleaning it, so spellings such as ./a.txt or src/sub/../copy reach
    // FileSystem as written. An empty name gives the folder with a trailing slash.
    QString path(const QString& name) const { return QString::fromStdString(dir.str()) + "/" + name; }

    // Exactly one error record with the text, on the channel where.
    void expectError(const std::string& where, const std::string& message)
    {
        const auto records = capture.records();
        // Being an ASSERT, this leaves the helper on a wrong count, before records[0] is read from
        // a list that may be empty.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].severity, severity_level::error);
        EXPECT_EQ(records[0].channel, where);
        EXPECT_EQ(records[0].message, message);
    }

    lumora::test::TempDir dir;
    LogCapture capture;
};

} // namespace

// copy

TEST_F(FileSystemFilesTest, CopyOfMissingSourceLogsAndLeavesTarget)
{
    // The target exists and overwrite is on, so a copy that cleared the target before looking at
    // the source would lose "old".
    writeBytes(path("target"), "old");
    EXPECT_FALSE(FileSystem::copy(path("missing"), path("target"), true));
    expectError("FileSystem::copy", "Failed to copy '" + path("missing").toStdString() + "'. File doesn't exist");
    EXPECT_EQ(readBytes(path("target")), "old");
}

TEST_F(FileSystemFilesTest, CopyFileToNewName)
{
    writeBytes(path("a.txt"), "content");
    EXPECT_TRUE(FileSystem::copy(path("a.txt"), path("b.txt")));
    EXPECT_EQ(readBytes(path("b.txt")), "content");
    EXPECT_EQ(readBytes(path("a.txt")), "content");
}

TEST_F(FileSystemFilesTest, CopyOntoExistingFileWithoutOverwriteFails)
{
    writeBytes(path("a.txt"), "new");
    writeBytes(path("b.txt"), "old");
    // Leaving out the third argument means no overwrite.
    EXPECT_FALSE(FileSystem::copy(path("a.txt"), path("b.txt")));
    EXPECT_EQ(readBytes(path("b.txt")), "old");
}

TEST_F(FileSystemFilesTest, CopyWithOverwriteReplacesReadOnlyTarget)
{
    writeBytes(path("a.txt"), "new");
    writeBytes(path("b.txt"), "old");
    // With only read permission left, an ordinary user cannot open b.txt for writing. The
    // overwrite must get past that.
    QFile::setPermissions(path("b.txt"), QFileDevice::ReadUser);
    EXPECT_TRUE(FileSystem::copy(path("a.txt"), path("b.txt"), true));
    EXPECT_EQ(readBytes(path("b.txt")), "new");
}

TEST_F(FileSystemFilesTest, CopyFileOntoItselfIsRefusedAndKeepsIt)
{
    writeBytes(path("a.txt"), "precious");
    // The two paths differ as text but name one file, so comparing strings would not catch it.
    // With overwrite on, removing the target first would destroy the source.
    EXPECT_FALSE(FileSystem::copy(path("a.txt"), path("./a.txt"), true));
    EXPECT_EQ(readBytes(path("a.txt")), "precious");
    EXPECT_EQ(capture.records().size(), 1u);
}

TEST_F(FileSystemFilesTest, CopyFolderCopiesTreeWithHiddenFiles)
{
    writeBytes(path("src/a.txt"), "a");
    writeBytes(path("src/.hidden"), "h");
    writeBytes(path("src/sub/deep/c.txt"), "c");
    // An empty folder has no file that would cause it to be made in the copy, so it needs its own
    // check.
    QDir().mkpath(path("src/empty"));
    // The folder out does not exist yet: copy has to create the missing parents of its target.
    EXPECT_TRUE(FileSystem::copy(path("src"), path("out/dst")));
    EXPECT_EQ(readBytes(path("out/dst/a.txt")), "a");
    EXPECT_EQ(readBytes(path("out/dst/.hidden")), "h");
    EXPECT_EQ(readBytes(path("out/dst/sub/deep/c.txt")), "c");
    EXPECT_TRUE(QFileInfo(path("out/dst/empty")).isDir());
}

TEST_F(FileSystemFilesTest, CopyFolderWithoutRecursionSkipsSubfolders)
{
    writeBytes(path("src/a.txt"), "a");
    writeBytes(path("src/sub/c.txt"), "c");
    // The arguments after the target are overwrite and recursion, both off. Skipping sub counts as
    // success, and sub is not even created empty.
    EXPECT_TRUE(FileSystem::copy(path("src"), path("dst"), false, false));
    EXPECT_EQ(readBytes(path("dst/a.txt")), "a");
    EXPECT_FALSE(QFileInfo::exists(path("dst/sub")));
}

TEST_F(FileSystemFilesTest, CopyFolderOntoExistingFileFailsWithoutOverwrite)
{
    writeBytes(path("src/a.txt"), "new");
    writeBytes(path("dst/a.txt"), "old");
    // The folder dst may exist already; what fails is the file a.txt inside it. The same call with
    // overwrite then merges into the existing folder.
    EXPECT_FALSE(FileSystem::copy(path("src"), path("dst")));
    EXPECT_EQ(readBytes(path("dst/a.txt")), "old");
    EXPECT_TRUE(FileSystem::copy(path("src"), path("dst"), true));
    EXPECT_EQ(readBytes(path("dst/a.txt")), "new");
}

// A name that is not UTF-8 does not survive Qt's QString, and QDir does not
// list it: the copy fails and says which folder, rather than seem whole.
TEST_F(FileSystemFilesTest, CopyOfAFolderHoldingANameThatIsNotUtf8Fails)
{
    writeBytes(path("src/a.txt"), "a");
    // The name is put together as bytes, because a QString cannot carry the lone byte E9. For the
    // same reason the file is made with open() rather than QFile.
    const QByteArray odd = QFile::encodeName(path("src/sub")) + "/caf\xe9.txt";
    QDir().mkpath(path("src/sub"));
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    // Cleared first, so that the EILSEQ checked below can only come from this call.
    errno = 0;
    EXPECT_FALSE(FileSystem::copy(path("src"), path("dst")));
    EXPECT_EQ(errno, EILSEQ);
    // The record names src/sub, the folder that holds the odd name, not the src that was passed
    // in. Its channel is the plain FileSystem rather than FileSystem::copy.
    expectError("FileSystem",
        "Failed to list '" + path("src/sub").toStdString() + "'. " + std::strerror(EILSEQ));

    QStringList names;
    errno = 0;
    // Without a counter to report into, a name that cannot be decoded makes the listing fail.
    EXPECT_FALSE(FileSystem::entryNames(path("src/sub"), &names));
    EXPECT_EQ(errno, EILSEQ);
    int undecodable = 0;
    // With a counter the same folder lists successfully: the odd name is left out of names and
    // counted, here 0 names and a count of 1.
    EXPECT_TRUE(FileSystem::entryNames(path("src/sub"), &names, &undecodable));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(undecodable, 1);
}

// A link whose target text is not UTF-8 would be copied with another text.
TEST_F(FileSystemFilesTest, CopyOfALinkWhoseTextIsNotUtf8Fails)
{
    QDir().mkpath(path("src"));
    ASSERT_EQ(::symlink("caf\xe9.txt", QFile::encodeName(path("src/odd")).constData()), 0);
    errno = 0;
    EXPECT_FALSE(FileSystem::copy(path("src"), path("dst")));
    EXPECT_EQ(errno, EILSEQ);
    // No link may turn up in the copy under this name with an altered text.
    EXPECT_FALSE(QFileInfo(path("dst/odd")).isSymLink());
}

// A path given as text holds U+FFFD where a name was not UTF-8: its twin is
// the name whose bytes decode to it. Where the folder that would hold one
// cannot be listed, the answer is unknown, never "none"; a missing folder
// holds none.
TEST_F(FileSystemFilesTest, UndecodableTwinIsUnknownWhereItsFolderCannotBeListed)
{
    const QByteArray root = QFile::encodeName(path(""));
    // mkdir makes one level at a time, so parents stand before their children. The bytes EF BF BD
    // are U+FFFD written in UTF-8: a folder really called that reads the same as one named with
    // the lone byte E9, yet it is not a twin.
    for (const QByteArray folder : {"latin1", "latin1/caf\xe9", "utf8", "utf8/caf\xef\xbf\xbd", "utf8/caf\xef\xbf\xbd/shut",
             "shut", "shut/caf\xe9", "closed"})
        ASSERT_EQ(::mkdir((root + folder).constData(), 0755), 0) << folder.constData();
    // Where the encoding brings the byte E9 back unchanged, no name decodes to U+FFFD and there is
    // nothing to test. This skip comes before the modes are changed, so nothing has to be
    // restored.
    if (QFile::encodeName(QFile::decodeName(root + "latin1/caf\xe9")) == root + "latin1/caf\xe9")
        GTEST_SKIP() << "this locale's file-name encoding holds every byte";
    writeBytes(path("file"), "f");
    ASSERT_EQ(::symlink("loop", (root + "loop").constData()), 0);
    // The text that both folder names decode to, caf with E9 and caf with a genuine U+FFFD.
    const QString cafe = QStringLiteral("caf") + QChar(QChar::ReplacementCharacter);
    const struct {
        const char* name;
        QString path;
        bool known;
        QByteArray twin; // under the folder; empty: none
        int error; // when unknown
        QString unread; // when unknown
    } cases[] = {
        {"no U+FFFD", path("latin1/cafe"), true, {}, 0, {}},
        {"beside its twin", path("latin1/") + cafe + "/sub", true, "latin1/caf\xe9/sub", 0, {}},
        {"no twin there", path("utf8/") + cafe, true, {}, 0, {}},
        {"missing folder", path("nowhere/") + cafe, true, {}, 0, {}},
        {"under a file", path("file/") + cafe, true, {}, 0, {}},
        {"folder is a link loop", path("loop/") + cafe, false, {}, ELOOP, path("loop")},
        {"search only", path("shut/") + cafe, false, {}, EACCES, path("shut")},
        {"no access", path("closed/") + cafe, false, {}, EACCES, path("closed")},
        {"later folder search only", path("utf8/") + cafe + "/shut/" + cafe, false, {}, EACCES,
            path("utf8/") + cafe + "/shut"},
    };
    // Mode 0311 lets the owner enter the folder and reach entries by name but not list them, so a
    // twin inside cannot be ruled out. The modes change only after the folders inside have been
    // made.
    ASSERT_EQ(::chmod((root + "shut").constData(), 0311), 0);
    ASSERT_EQ(::chmod((root + "utf8/caf\xef\xbf\xbd/shut").constData(), 0311), 0);
    ASSERT_EQ(::chmod((root + "closed").constData(), 0), 0);
    {
        lumora::test::FileAccessChecks checks;
        // A folder with mode 0 that still opens shows that permissions do not bind this process,
        // and the EACCES rows would then fail for no fault of the code.
        DIR* probe = ::opendir((root + "closed").constData());
        if (probe)
            ::closedir(probe);
        if (!checks.active() || probe) {
            // The modes are put back before leaving, so that the tree can be listed and deleted
            // again.
            for (const QByteArray folder : {"shut", "utf8/caf\xef\xbf\xbd/shut", "closed"})
                ::chmod((root + folder).constData(), 0755);
            GTEST_SKIP() << "file permissions are not enforced for this process";
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a wrong value to prove that the call empties it, both when there is no twin
        // and when the answer is unknown.
        QByteArray twin = "stale";
        QString unread;
        bool known = false;
        errno = 0;
        {
            // Lives only around the call, so the rest of the loop runs outside it.
            lumora::test::FileAccessChecks checks;
            known = FileSystem::undecodableTwin(c.path, &twin, &unread);
        }
        // Saved before the gtest macros, which may change errno. It is read after the checks
        // object is destroyed, so that destructor must leave errno alone.
        const int error = errno;
        EXPECT_EQ(known, c.known);
        EXPECT_EQ(twin, c.twin.isEmpty() ? QByteArray() : root + c.twin);
        // For a known answer neither errno nor the unread folder is part of what is tested.
        if (!c.known) {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(unread, c.unread);
        }
    }
    // A failed EXPECT does not leave the loop above, so this is reached whichever row fails.
    for (const QByteArray folder : {"shut", "utf8/caf\xef\xbf\xbd/shut", "closed"})
        ::chmod((root + folder).constData(), 0755);
}

// The name becomes the test's suffix, so it may hold only letters and digits. The target is
// relative to the fixture's folder.
struct IntoItselfCase {
    const char* name;
    const char* target;
};

// Adds GetParam() to the common fixture, keeping its helpers.
class CopyIntoItselfTest : public FileSystemFilesTest, public ::testing::WithParamInterface<IntoItselfCase> {
};

TEST_P(CopyIntoItselfTest, IsRefused)
{
    writeBytes(path("src/a.txt"), "a");
    writeBytes(path("src/sub/b.txt"), "b");
    // Makes alias/copy a target inside src that only shows as such once the link is resolved.
    QFile::link(path("src"), path("alias"));
    EXPECT_FALSE(FileSystem::copy(path("src"), path(GetParam().target), true));
    EXPECT_EQ(capture.records().size(), 1u);
    // The listing includes hidden entries, so a half-made copy left behind would show. The second
    // listing does the same for sub, where the Grandchild case would leave new.
    EXPECT_EQ(QDir(path("src")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        (QStringList {"a.txt", "sub"}));
    EXPECT_EQ(QDir(path("src/sub")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {"b.txt"});
}

// In the Grandchild case neither new nor copy exists, so the target cannot be resolved as a whole.
// Uncleaned is src/copy spelled with a detour through sub.
INSTANTIATE_TEST_SUITE_P(Targets, CopyIntoItselfTest,
    ::testing::Values(IntoItselfCase {"Itself", "src"}, IntoItselfCase {"Child", "src/copy"},
        IntoItselfCase {"Grandchild", "src/sub/new/copy"}, IntoItselfCase {"ThroughLink", "alias/copy"},
        IntoItselfCase {"Uncleaned", "src/sub/../copy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemFilesTest, CopyToSiblingWithSamePrefixIsAllowed)
{
    writeBytes(path("src/a.txt"), "a");
    // The text src2 begins with src but is no path inside it, so a plain prefix comparison would
    // wrongly refuse this copy.
    EXPECT_TRUE(FileSystem::copy(path("src"), path("src2")));
    EXPECT_EQ(readBytes(path("src2/a.txt")), "a");
}

TEST_F(FileSystemFilesTest, CopyKeepsLinkInsideTreeRelative)
{
    writeBytes(path("src/sub/file.txt"), "inside");
    QFile::link(path("src/sub/file.txt"), path("src/link"));
    EXPECT_TRUE(FileSystem::copy(path("src"), path("dst")));
    const QFileInfo copied(path("dst/link"));
    ASSERT_TRUE(copied.isSymLink());
    // symLinkTarget gives an absolute path, so this checks where the copied link leads: to the
    // copied file, not to the one in src.
    EXPECT_EQ(QFile::symLinkTarget(path("dst/link")), path("dst/sub/file.txt"));
    EXPECT_EQ(readBytes(path("dst/link")), "inside");
}

// Links of a release that point elsewhere inside it still do so in the copy
// once the source is gone. A relative link keeps its own text, which the
// kernel reads through the links on its way ("alias/.." is "deep"); an
// absolute one into the tree becomes relative, one out of it stays.
TEST_F(FileSystemFilesTest, CopyKeepsLinksIntoTheTreeRelativeWhereverTheyPoint)
{
    writeBytes(path("src/marker.txt"), "marker");
    writeBytes(path("src/links/sibling.txt"), "sibling");
    // The two y.txt files tell apart two readings of alias/../y.txt. The kernel enters deep/sub
    // through alias and goes up to deep, giving "deep y"; cleaning the path as text would give
    // links/y.txt and "top y".
    writeBytes(path("src/links/deep/y.txt"), "deep y");
    writeBytes(path("src/links/y.txt"), "top y");
    QDir().mkpath(path("src/links/deep/sub"));
    writeBytes(path("outside.txt"), "outside");
    // An empty content marks a link to a folder, which is not read. In links/absoluteThrough the
    // part up to src is dropped, leaving links/alias/../y.txt, and one "../" is put in front
    // because the link lies one folder deep; the inner ".." must stay. The relative link out of
    // the tree still works because dst lies beside src.
    const struct {
        const char* link;
        QString target;
        QString copiedTarget;
        QByteArray content;
    } cases[] = {
        { "links/up", "../marker.txt", "../marker.txt", "marker" },
        { "links/here", "sibling.txt", "sibling.txt", "sibling" },
        { "links/dotted", "./../links/sibling.txt", "./../links/sibling.txt", "sibling" },
        { "links/absolute", path("src/marker.txt"), "../marker.txt", "marker" },
        { "links/top", "..", "..", "" },
        { "links/self", ".", ".", "" },
        { "links/dangling", "../gone.txt", "../gone.txt", "<unreadable>" },
        { "links/alias", "deep/sub", "deep/sub", "" },
        { "links/through", "alias/../y.txt", "alias/../y.txt", "deep y" },
        { "links/absoluteThrough", path("src/links/alias/../y.txt"), "../links/alias/../y.txt", "deep y" },
        { "links/out", "../../outside.txt", "../../outside.txt", "outside" },
        { "links/outAbsolute", path("outside.txt"), path("outside.txt"), "outside" },
    };
    for (const auto& row : cases)
        ASSERT_TRUE(QFile::link(row.target, path("src/") + row.link)) << row.link;

    ASSERT_TRUE(FileSystem::copy(path("src"), path("dst")));
    // With the source gone, a copied link that still led into src could not be read.
    ASSERT_TRUE(QDir(path("src")).removeRecursively());
    for (const auto& row : cases) {
        SCOPED_TRACE(row.link);
        const QString copy = path("dst/") + row.link;
        ASSERT_TRUE(QFileInfo(copy).isSymLink());
        EXPECT_EQ(linkText(copy), row.copiedTarget);
        if (!row.content.isEmpty()) {
            EXPECT_EQ(readBytes(copy), row.content);
        }
    }
    // Canonical paths on both sides, because the temporary folder may itself be reached through a
    // link.
    EXPECT_EQ(QFileInfo(path("dst/links/top")).canonicalFilePath(), QFileInfo(path("dst")).canonicalFilePath());
}

TEST_F(FileSystemFilesTest, CopyDoesNotFollowLinkOutOfTheTree)
{
    writeBytes(path("outside/secret.txt"), "outside");
    writeBytes(path("src/a.txt"), "a");
    // A copy that followed this link would make a real folder in dst, filled with content from
    // outside the tree.
    QFile::link(path("outside"), path("src/folderLink"));
    EXPECT_TRUE(FileSystem::copy(path("src"), path("dst")));
    EXPECT_TRUE(QFileInfo(path("dst/folderLink")).isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(path("dst/folderLink")), path("outside"));
    // No folder with copied content: the only entry of the outside folder is still its own.
    EXPECT_EQ(QDir(path("outside")).entryList(QDir::Files), QStringList {"secret.txt"});
}

TEST_F(FileSystemFilesTest, CopyOfDanglingLinkCopiesTheLink)
{
    QFile::link(path("nowhere"), path("dangling"));
    // A check for existence that follows links would call this source missing.
    EXPECT_TRUE(FileSystem::copy(path("dangling"), path("copy")));
    EXPECT_TRUE(QFileInfo(path("copy")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
}

// Through a link to its folder, the target is the source link itself: with
// overwrite it would be deleted before it was copied.
TEST_F(FileSystemFilesTest, CopyOfALinkOntoItselfThroughALinkToItsFolderIsRefused)
{
    writeBytes(path("src/x.txt"), "x");
    ASSERT_TRUE(QFile::link("x.txt", path("src/link")));
    ASSERT_TRUE(QFile::link(path("src"), path("alias")));
    // Both paths lead to one directory entry, and only resolving the folder part shows it.
    // Resolving the last part too would give x.txt, which is not what is being copied.
    EXPECT_FALSE(FileSystem::copy(path("src/link"), path("alias/link"), true));
    EXPECT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(linkText(path("src/link")), "x.txt");
}

TEST_F(FileSystemFilesTest, CopyWithOverwriteReplacesLinkNotItsTarget)
{
    writeBytes(path("victim.txt"), "keep");
    // The victim is read-only so that the last check can tell whether the overwrite changed
    // permissions through the link.
    QFile::setPermissions(path("victim.txt"), QFileDevice::ReadUser);
    QFile::link(path("victim.txt"), path("target"));
    writeBytes(path("a.txt"), "new");
    EXPECT_TRUE(FileSystem::copy(path("a.txt"), path("target"), true));
    EXPECT_FALSE(QFileInfo(path("target")).isSymLink());
    EXPECT_EQ(readBytes(path("target")), "new");
    EXPECT_EQ(readBytes(path("victim.txt")), "keep");
    // Making the target writable before replacing it would act on the victim, since chmod follows
    // links.
    EXPECT_FALSE(QFile::permissions(path("victim.txt")).testFlag(QFileDevice::WriteOwner));
}

// remove

TEST_F(FileSystemFilesTest, RemoveOfMissingPathLogs)
{
    EXPECT_FALSE(FileSystem::remove(path("missing")));
    expectError("FileSystem::remove", "Failed to remove '" + path("missing").toStdString() + "'. File doesn't exist");
}

TEST_F(FileSystemFilesTest, RemoveFile)
{
    writeBytes(path("a.txt"), "a");
    EXPECT_TRUE(FileSystem::remove(path("a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
}

TEST_F(FileSystemFilesTest, RemoveFolderWithEverything)
{
    writeBytes(path("f/a.txt"), "a");
    writeBytes(path("f/.h"), "h");
    writeBytes(path("f/sub/b.txt"), "b");
    EXPECT_TRUE(FileSystem::remove(path("f")));
    EXPECT_FALSE(QFileInfo::exists(path("f")));
}

TEST_F(FileSystemFilesTest, RemoveContentOnlyKeepsTheFolder)
{
    writeBytes(path("f/a.txt"), "a");
    writeBytes(path("f/sub/b.txt"), "b");
    // The second argument keeps the folder itself, the third turns recursion on.
    EXPECT_TRUE(FileSystem::remove(path("f"), true, true));
    EXPECT_TRUE(QFileInfo(path("f")).isDir());
    // System is in the filter so that dangling links and special files would be listed too.
    EXPECT_TRUE(QDir(path("f")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

TEST_F(FileSystemFilesTest, RemoveWithoutRecursionLeavesSubfolders)
{
    writeBytes(path("f/a.txt"), "a");
    writeBytes(path("f/sub/b.txt"), "b");
    // Leaving sub in place still counts as success when only the content was to go.
    EXPECT_TRUE(FileSystem::remove(path("f"), true, false));
    EXPECT_FALSE(QFileInfo::exists(path("f/a.txt")));
    EXPECT_EQ(readBytes(path("f/sub/b.txt")), "b");
    // Here the folder itself should go, but sub keeps it from being empty, so the call fails and
    // sub stays.
    EXPECT_FALSE(FileSystem::remove(path("f"), false, false));
    EXPECT_TRUE(QFileInfo(path("f/sub")).isDir());
}

TEST_F(FileSystemFilesTest, RemoveLinkToFolderRemovesOnlyTheLink)
{
    writeBytes(path("target/keep.txt"), "keep");
    QFile::link(path("target"), path("link"));
    EXPECT_TRUE(FileSystem::remove(path("link")));
    // Asks about the link itself, as exists() would follow it and answer for the folder.
    EXPECT_FALSE(QFileInfo(path("link")).isSymLink());
    EXPECT_EQ(readBytes(path("target/keep.txt")), "keep");
}

TEST_F(FileSystemFilesTest, RemoveFolderHoldingLinksLeavesWhatTheyPointTo)
{
    writeBytes(path("outside/keep.txt"), "keep");
    writeBytes(path("f/a.txt"), "a");
    // The folder holds one link to a folder, one to a file and one that dangles, and each must be
    // removed without being followed.
    QFile::link(path("outside"), path("f/folderLink"));
    QFile::link(path("outside/keep.txt"), path("f/fileLink"));
    QFile::link(path("nowhere"), path("f/dangling"));
    EXPECT_TRUE(FileSystem::remove(path("f")));
    EXPECT_FALSE(QFileInfo::exists(path("f")));
    EXPECT_EQ(readBytes(path("outside/keep.txt")), "keep");
}

TEST_F(FileSystemFilesTest, RemoveDanglingLink)
{
    QFile::link(path("nowhere"), path("dangling"));
    EXPECT_TRUE(FileSystem::remove(path("dangling")));
    EXPECT_FALSE(QFileInfo(path("dangling")).isSymLink());
}

// read and write

TEST_F(FileSystemFilesTest, ReadLinesDropsBothLineBreaks)
{
    // Covers a CRLF, a bare LF and a two-byte UTF-8 letter. The final break ends the third line
    // and does not start an empty fourth.
    writeBytes(path("t.txt"), "a\r\nb\n\xC3\xA4\n");
    EXPECT_EQ(FileSystem::readLines(path("t.txt")), (QStringList {"a", "b", QString::fromUtf8("\xC3\xA4")}));
}

TEST_F(FileSystemFilesTest, ReadLinesKeepsInnerEmptyLinesAndLastLineWithoutBreak)
{
    writeBytes(path("t.txt"), "a\n\nb");
    EXPECT_EQ(FileSystem::readLines(path("t.txt")), (QStringList {"a", "", "b"}));
}

TEST_F(FileSystemFilesTest, ReadTextJoinsLinesWithoutBreaks)
{
    writeBytes(path("t.txt"), "a\nb\n");
    // Nothing is put where the breaks were, so "a" and "b" run together.
    EXPECT_EQ(FileSystem::readText(path("t.txt")), "ab");
}

TEST_F(FileSystemFilesTest, ReadOfMissingFileLogsAndGivesNothing)
{
    EXPECT_TRUE(FileSystem::readLines(path("missing")).isEmpty());
    expectError("FileSystem::readLines", "Failed to read from '" + path("missing").toStdString() + "'.");
    // expectError wants exactly one record, so the first is dropped before the second call. Note
    // that a failing readText reports on the channel of readLines.
    capture.clear();
    EXPECT_TRUE(FileSystem::readText(path("missing")).isEmpty());
    expectError("FileSystem::readLines", "Failed to read from '" + path("missing").toStdString() + "'.");
}

// A name may hold line breaks and terminal escapes: the error line names the
// path on one line.
TEST_F(FileSystemFilesTest, PathsInErrorLinesAreWrittenOnOneLine)
{
    writeBytes(path("f\x1b[2Jile"), "x");
    QDir().mkpath(path("s\nrc"));
    const std::string base = QString::fromStdString(dir.str()).toStdString();
    // Control characters must come out as visible escapes: a line break as backslash n, the escape
    // byte as \x1b in four characters. The last row looks for a free name below a regular file,
    // which gives ENOTDIR and must be reported.
    const struct {
        const char* name;
        std::function<void()> run;
        std::string where;
        std::string line;
    } cases[] = {
        {"copy", [&] { FileSystem::copy(path("miss\ning"), path("target"), true); }, "FileSystem::copy",
            "Failed to copy '" + base + "/miss\\ning'. File doesn't exist"},
        {"copy into itself", [&] { FileSystem::copy(path("s\nrc"), path("s\nrc/in\r"), true, true); },
            "FileSystem::copy",
            "Failed to copy '" + base + "/s\\nrc' to '" + base + "/s\\nrc/in\\r'. The target is the source or lies inside it"},
        {"remove", [&] { FileSystem::remove(path("miss\ning")); }, "FileSystem::remove",
            "Failed to remove '" + base + "/miss\\ning'. File doesn't exist"},
        {"read", [&] { FileSystem::readLines(path("miss\ning")); }, "FileSystem::readLines",
            "Failed to read from '" + base + "/miss\\ning'."},
        {"name looked up through a file",
            [&] { FileSystem::generateUniqueFilePath(path("f\x1b[2Jile") + "/sub", "name", ".png"); }, "FileSystem",
            "Failed to look up '" + base + "/f\\x1b[2Jile/sub/name.png'. " + std::strerror(ENOTDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        c.run();
        expectError(c.where, c.line);
    }
}

TEST_F(FileSystemFilesTest, WriteToFileReplacesContentWithUtf8WithoutMark)
{
    // Longer than the new text, so a write that did not truncate would leave a tail behind.
    writeBytes(path("w.txt"), "a much longer earlier content");
    EXPECT_TRUE(FileSystem::writeToFile(path("w.txt"), QString::fromUtf8("l\xC3\xA4ne 1\nline 2\n")));
    // The exact comparison also rules out a byte order mark at the start.
    EXPECT_EQ(readBytes(path("w.txt")), "l\xC3\xA4ne 1\nline 2\n");
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(FileSystemFilesTest, WriteThenReadGivesTheLines)
{
    ASSERT_TRUE(FileSystem::writeToFile(path("w.txt"), "x\ny"));
    EXPECT_EQ(FileSystem::readLines(path("w.txt")), (QStringList {"x", "y"}));
}

TEST_F(FileSystemFilesTest, WriteToFileThatCannotBeOpenedLogs)
{
    // Unlike copy, writeToFile does not create missing parent folders.
    EXPECT_FALSE(FileSystem::writeToFile(path("no/such/folder/w.txt"), "x"));
    expectError("FileSystem::writeToFile", "Failed to open '" + path("no/such/folder/w.txt").toStdString() + "'.");
}

TEST_F(FileSystemFilesTest, WriteToFullDeviceFails)
{
    ASSERT_TRUE(QFileInfo::exists("/dev/full"));
    // On Linux this device opens normally and refuses each write for lack of space. With
    // buffering, so short a text may fail only when it is flushed, and that must be reported as
    // well.
    EXPECT_FALSE(FileSystem::writeToFile("/dev/full", "no room for this"));
    expectError("FileSystem::writeToFile", "Failed to write to '/dev/full'.");
}

// show and open

TEST_F(FileSystemFilesTest, ShowFileSelectsItsCanonicalPath)
{
    lumora::test::ScopedFakeShellLauncher launcher;
    writeBytes(path("sub/a b.txt"), "x");
    // The detour through sub/.. and the space in the name show that the launcher gets the resolved
    // path, as one string.
    FileSystem::show(path("sub/../sub/a b.txt"));
    EXPECT_EQ(launcher->shown, QStringList {QFileInfo(path("sub/a b.txt")).canonicalFilePath()});
    EXPECT_TRUE(launcher->opened.isEmpty());
}

TEST_F(FileSystemFilesTest, ShowFolderOpensIt)
{
    lumora::test::ScopedFakeShellLauncher launcher;
    QDir().mkpath(path("folder"));
    FileSystem::show(path("folder"));
    // A folder goes to opened rather than shown, with the path as it was given.
    EXPECT_EQ(launcher->opened, QStringList {path("folder")});
    EXPECT_TRUE(launcher->shown.isEmpty());
}

TEST_F(FileSystemFilesTest, OpenHandsThePathToTheDefaultApplication)
{
    lumora::test::ScopedFakeShellLauncher launcher;
    writeBytes(path("a.pdf"), "x");
    FileSystem::open(path("a.pdf"));
    EXPECT_EQ(launcher->opened, QStringList {path("a.pdf")});
}

// A path that cannot be looked up (here through a loop of links) may name an
// entry: it is not said to be missing, and nothing is acted on.
TEST_F(FileSystemFilesTest, APathThatCannotBeLookedUpIsNotReportedMissing)
{
    lumora::test::ScopedFakeShellLauncher launcher;
    ASSERT_TRUE(QFile::link(path("loop"), path("loop")));
    writeBytes(path("target"), "old");
    const QString unknown = path("loop/file");
    // The action serves as trace label, as the end of the channel name and as the verb in the
    // message, so it must match the function's name exactly.
    const struct {
        const char* action;
        std::function<void()> run;
    } cases[] = {
        {"copy", [&] { EXPECT_FALSE(FileSystem::copy(unknown, path("target"), true)); }},
        {"remove", [&] { EXPECT_FALSE(FileSystem::remove(unknown)); }},
        {"show", [&] { FileSystem::show(unknown); }},
        {"open", [&] { FileSystem::open(unknown); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        capture.clear();
        c.run();
        expectError(std::string("FileSystem::") + c.action,
            std::string("Failed to ") + c.action + " '" + unknown.toStdString() + "'. It cannot be looked up: "
                + std::strerror(ELOOP));
    }
    EXPECT_TRUE(launcher->shown.isEmpty());
    EXPECT_TRUE(launcher->opened.isEmpty());
    // The copy ran with overwrite on, so an unknown source must be caught before the target is
    // touched.
    EXPECT_EQ(readBytes(path("target")), "old");
}

// The pattern holds %1 where the test puts the full path, which is known only once the fixture
// exists.
struct MissingPathCase {
    const char* name;
    void (*operation)(const QString&);
    const char* where;
    const char* pattern;
};

class ShellMissingPathTest : public FileSystemFilesTest, public ::testing::WithParamInterface<MissingPathCase> {
};

TEST_P(ShellMissingPathTest, LogsAndHandsNothingOver)
{
    lumora::test::ScopedFakeShellLauncher launcher;
    GetParam().operation(path("missing"));
    EXPECT_TRUE(launcher->shown.isEmpty());
    EXPECT_TRUE(launcher->opened.isEmpty());
    // arg() fills in the path, and expectError also makes sure that no second record was written.
    expectError(GetParam().where, QString::fromLatin1(GetParam().pattern).arg(path("missing")).toStdString());
}

// Both operations fit one plain function pointer, so a further one with the same signature needs
// only another row.
INSTANTIATE_TEST_SUITE_P(Operations, ShellMissingPathTest,
    ::testing::Values(
        MissingPathCase {"Show", &FileSystem::show, "FileSystem::show", "Failed to show '%1'. File doesn't exist"},
        MissingPathCase {"Open", &FileSystem::open, "FileSystem::open", "Failed to open '%1'. File doesn't exist"}),
    [](const auto& info) { return std::string(info.param.name); });

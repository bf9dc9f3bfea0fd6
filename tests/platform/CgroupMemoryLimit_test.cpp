// The memory limit of the process's control groups, read from a folder that
// stands in for "/".
#include "platform/CgroupMemoryLimit.h"

#include "FakeCgroupRoot.h"
#include "FileAccessChecks.h"
#include "ParamName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <vector>

using Platform::CgroupMemoryLimit;
using lumora::test::FakeCgroupRoot;

namespace {

// Both are 64-bit, so a product such as 3 * GiB (3221225472) is exact; it would not fit a 32-bit
// int.
constexpr uint64_t MiB = uint64_t(1) << 20;
constexpr uint64_t GiB = uint64_t(1) << 30;

// A path ending in '/' is a folder, anything else a file with its text.
struct Entry {
    // Relative to the fake root, so without a leading slash: "sys/fs/cgroup/" stands for
    // /sys/fs/cgroup.
    QString path;
    // Not used when path names a folder, which is why folder entries give {}.
    QByteArray text;
};

struct LimitCase {
    const char* name;
    // The text of proc/self/cgroup. A null array, QByteArray(), means that the file is not written
    // at all, which differs from writing an empty one.
    QByteArray cgroup;
    // The text of proc/self/mountinfo, with the same meaning of null as for cgroup.
    QByteArray mounts;
    std::vector<Entry> entries;
    // UINT64_MAX for none set.
    uint64_t bytes;
    // For a limit that must be unknown: what the problem names.
    const char* problem = nullptr;
};

// Lets GoogleTest print a failing parameter by its name instead of as a dump of the struct's
// bytes. It is found by argument-dependent lookup, so it has to stay in LimitCase's namespace.
std::ostream& operator<<(std::ostream& out, const LimitCase& c)
{
    return out << c.name;
}

const QByteArray unified = FakeCgroupRoot::unifiedMounts();
// An entry with hierarchy 0 and no controllers between the colons is the cgroup2 one. Its path and
// appFolder name the same group and have to be changed together.
const QByteArray app = "0::/user.slice/app.scope\n";
// The trailing slash does two jobs: alone, the string is a folder entry; with a file name
// appended, as in appFolder + "memory.max", it is a file entry.
const QString appFolder = QStringLiteral("sys/fs/cgroup/user.slice/app.scope/");

// Version 1 controllers and cgroup2 side by side. The memory controller has a mount of its own, so
// a group /process_api/abc of that controller lies at sys/fs/cgroup/memory/process_api/abc, not
// under unified.
const QByteArray hybridMounts = "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
                                "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
                                "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
                                "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// Adds nothing to the parameter; the suites Known and Unknown below both feed this one fixture,
// and LimitCase::problem tells which outcome a row expects.
class CgroupMemoryLimitTest : public ::testing::TestWithParam<LimitCase> {
};

TEST_P(CgroupMemoryLimitTest, ReadsTheLeastLimitOrKnowsItCannot)
{
    const LimitCase& c = GetParam();
    FakeCgroupRoot root;
    // isNull and not isEmpty: an absent file is a case of its own, and an entry may instead put a
    // folder at the same path, as CgroupListAFolder does.
    if (!c.cgroup.isNull())
        root.write(QStringLiteral("proc/self/cgroup"), c.cgroup);
    if (!c.mounts.isNull())
        root.write(QStringLiteral("proc/self/mountinfo"), c.mounts);
    for (const Entry& entry : c.entries) {
        if (entry.path.endsWith(QLatin1Char('/')))
            root.makeFolder(entry.path);
        else
            root.write(entry.path, entry.text);
    }

    const CgroupMemoryLimit limit = CgroupMemoryLimit::read(root.path());
    // A row without a problem must give a known limit. In the other rows bytes is never compared,
    // so the 0 they hold is only a filler.
    if (c.problem) {
        EXPECT_FALSE(limit.known()) << limit.bytes();
        EXPECT_TRUE(limit.problem().contains(QString::fromUtf8(c.problem))) << limit.problem().toStdString();
    } else {
        EXPECT_TRUE(limit.known()) << limit.problem().toStdString();
        EXPECT_EQ(limit.bytes(), c.bytes);
    }
}

// The least value among memory.max and memory.high of the group and the groups above it, up to the
// mount, is expected. HighBelowMax has 4 GiB and 3 GiB, so 3 GiB; in AGroupAboveHoldsLess the
// 1610612736 of user.slice (1536 MiB) beats the group's own 3 GiB. In MountOfASubtree the mount
// shows box.scope as its top, so the group ending in /app is read at sys/fs/cgroup/app, and the 1
// GiB at the top wins. The \040 in a mount point is mountinfo's octal escape for a blank.
INSTANTIATE_TEST_SUITE_P(Known, CgroupMemoryLimitTest,
    ::testing::Values(
        LimitCase{"NoneSet", app, unified,
            {{"sys/fs/cgroup/user.slice/memory.max", "max\n"}, {appFolder + "memory.max", "max\n"},
                {appFolder + "memory.high", "max\n"}},
            UINT64_MAX},
        LimitCase{"NoLimitFiles", app, unified, {{appFolder, {}}}, UINT64_MAX},
        LimitCase{"GroupsMax", app, unified, {{appFolder + "memory.max", "2147483648\n"}}, 2 * GiB},
        LimitCase{"HighBelowMax", app, unified,
            {{appFolder + "memory.max", "4294967296\n"}, {appFolder + "memory.high", "3221225472\n"}}, 3 * GiB},
        LimitCase{"AGroupAboveHoldsLess", "0::/user.slice/user-1000.slice/app.scope\n", unified,
            {{"sys/fs/cgroup/user.slice/memory.high", "1610612736\n"},
                {"sys/fs/cgroup/user.slice/user-1000.slice/memory.max", "max\n"},
                {"sys/fs/cgroup/user.slice/user-1000.slice/app.scope/memory.max", "3221225472\n"}},
            1536 * MiB},
        LimitCase{"OnlyTheMountedHierarchyCounts", app, unified,
            {{"sys/fs/memory.max", "1\n"}, {appFolder + "memory.max", "max\n"}}, UINT64_MAX},
        // A container sees its own group as the root.
        LimitCase{"ContainersGroup", "0::/\n", unified, {{"sys/fs/cgroup/memory.max", "536870912\n"}}, 512 * MiB},
        LimitCase{"MountOfASubtree", "0::/machine.slice/box.scope/app\n",
            "30 22 0:26 /machine.slice/box.scope /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
            {{"sys/fs/cgroup/memory.max", "1073741824\n"}, {"sys/fs/cgroup/app/memory.max", "3221225472\n"}}, GiB},
        LimitCase{"MountPointWithABlank", app,
            "30 22 0:26 / /run/my\\040groups rw - cgroup2 cgroup2 rw\n",
            {{"run/my groups/user.slice/app.scope/memory.max", "1073741824\n"}}, GiB},
        LimitCase{"VersionOneMemoryController",
            "4:memory:/process_api/abc\n3:cpu:/\n0::/\n", hybridMounts,
            {{"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
                {"sys/fs/cgroup/memory/process_api/memory.limit_in_bytes", "9223372036854771712\n"},
                {"sys/fs/cgroup/memory/process_api/abc/memory.limit_in_bytes", "805306368\n"},
                {"sys/fs/cgroup/unified/", {}}},
            768 * MiB},
        LimitCase{"NoMemoryController", "1:cpu:/\n", "32 22 0:29 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n",
            {{"sys/fs/cgroup/cpu/", {}}}, UINT64_MAX},
        LimitCase{"KernelWithoutControlGroups", QByteArray(), unified, {}, UINT64_MAX}),
    [](const auto& info) { return lumora::test::paramName(info.param.name); });

// One limit that cannot be told makes the whole answer unknown, even when the group's own file
// says "max", as in AGroupAboveUnparsed. 18446744073709551616 is one more than UINT64_MAX, so it
// has no 64-bit value. NoProc differs from KernelWithoutControlGroups above only in the mount
// list: with mountinfo there, a missing cgroup file means no limit; with both missing, nothing is
// known.
INSTANTIATE_TEST_SUITE_P(Unknown, CgroupMemoryLimitTest,
    ::testing::Values(
        LimitCase{"LimitFileAFolder", app, unified, {{appFolder + "memory.max/", {}}}, 0,
            "app.scope/memory.max cannot be read"},
        LimitCase{"Words", app, unified, {{appFolder + "memory.max", "lots\n"}}, 0,
            "app.scope/memory.max holds no limit: \"lots\""},
        LimitCase{"Empty", app, unified, {{appFolder + "memory.max", ""}}, 0, "app.scope/memory.max holds no limit"},
        LimitCase{"Negative", app, unified, {{appFolder + "memory.high", "-1\n"}}, 0,
            "app.scope/memory.high holds no limit"},
        LimitCase{"PastTheLargestCount", app, unified, {{appFolder + "memory.max", "18446744073709551616\n"}}, 0,
            "app.scope/memory.max holds no limit"},
        LimitCase{"AGroupAboveUnparsed", app, unified,
            {{"sys/fs/cgroup/user.slice/memory.max", "2G\n"}, {appFolder + "memory.max", "max\n"}}, 0,
            "user.slice/memory.max holds no limit"},
        LimitCase{"GroupsFolderMissing", "0::/gone.scope\n", unified, {{"sys/fs/cgroup/", {}}}, 0,
            "gone.scope is missing"},
        LimitCase{"NoCgroup2Mount", app, "23 22 0:21 / /proc rw - proc proc rw\n", {{appFolder, {}}}, 0,
            "no mount shows the cgroup2 group /user.slice/app.scope"},
        LimitCase{"GroupOutsideTheView", "0::/../other.scope\n", unified, {{"sys/fs/other.scope/", {}}}, 0,
            "/../other.scope lies outside"},
        LimitCase{"GroupOutsideTheMountedSubtree", "0::/machine.slice/other.scope\n",
            "30 22 0:26 /machine.slice/box.scope /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", {{"sys/fs/cgroup/", {}}},
            0, "no mount shows the cgroup2 group /machine.slice/other.scope"},
        LimitCase{"NoMemoryMount", "4:memory:/process_api/abc\n0::/\n",
            "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n", {{"sys/fs/cgroup/unified/", {}}},
            0, "no mount shows the memory cgroup /process_api/abc"},
        LimitCase{"CgroupListAFolder", QByteArray(), unified, {{"proc/self/cgroup/", {}}, {appFolder, {}}}, 0,
            "proc/self/cgroup cannot be read"},
        LimitCase{"MountListAFolder", app, QByteArray(), {{"proc/self/mountinfo/", {}}, {appFolder, {}}}, 0,
            "proc/self/mountinfo cannot be read"},
        LimitCase{"NoProc", QByteArray(), QByteArray(), {{appFolder, {}}}, 0, "proc/self/cgroup cannot be read"}),
    [](const auto& info) { return lumora::test::paramName(info.param.name); });

// A group's folder that cannot be looked up may hold limits: it is not
// reported missing.
TEST(CgroupMemoryLimit, AGroupsFolderThatCannotBeLookedUpIsNotMissing)
{
    FakeCgroupRoot root;
    root.unifiedGroup("/user.slice/app.scope");
    // Without the trailing slash the path can name the link made below, and it is the form in
    // which the problem text is expected.
    const QString group = root.filePath(appFolder).chopped(1);
    // The folder has to go before a link can take its name. The link then points at itself, so
    // looking it up fails with ELOOP instead of saying that nothing is there.
    ASSERT_TRUE(QDir(group).removeRecursively());
    ASSERT_TRUE(QFile::link(group, group));

    const CgroupMemoryLimit limit = CgroupMemoryLimit::read(root.path());
    EXPECT_FALSE(limit.known());
    EXPECT_TRUE(limit.problem().contains(group + " cannot be looked up: " + qt_error_string(ELOOP)))
        << limit.problem().toStdString();
}

TEST(CgroupMemoryLimit, ALimitFileWithoutReadPermissionIsUnknown)
{
    FakeCgroupRoot root;
    root.unifiedGroup("/user.slice/app.scope");
    const QString shut = root.filePath(appFolder + "memory.max");
    // Written before the mode is taken away. Its text is "max", so if the file were read after
    // all, the limit would be known and the test would fail.
    root.write(appFolder + "memory.max", "max\n");
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0), 0);

    // Mode 0 does not stop a process that has root's right to override file permissions, so the
    // test goes on only once the checks are reported active. The object lives to the end of the
    // test and so spans the read.
    lumora::test::FileAccessChecks checks;
    ASSERT_TRUE(checks.active());
    const CgroupMemoryLimit limit = CgroupMemoryLimit::read(root.path());
    EXPECT_FALSE(limit.known());
    EXPECT_TRUE(limit.problem().contains(shut)) << limit.problem().toStdString();
}

} // namespace

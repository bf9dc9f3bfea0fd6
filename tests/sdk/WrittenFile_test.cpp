#include "lumora/WrittenFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <linux/magic.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

using namespace lumora;

namespace {

enum class Seen { Same, OtherInode, OtherInodeAndSize, OtherInodeAndTime, OtherInodeAndDevice, OtherInodeLink };

} // namespace

// A file system that keeps inode numbers tells the file by its number; one
// that numbers a file anew when it reads it in again (vfat, exfat, FUSE) by
// the name with the size and time written. A type that could not be asked
// is taken as one that keeps them: the file is not known to be the same.
TEST(WrittenFile, TheFileIsToldByTheRuleOfItsFileSystem)
{
    test::TempDir dir;
    const std::string path = (dir / "out.jpg").string();
    std::ofstream(path, std::ios::binary) << "written";
    struct stat written {};
    ASSERT_EQ(::lstat(path.c_str(), &written), 0);
    const WrittenFile file = WrittenFile::of(written);

    const std::optional<int64_t> unknown;
    const struct {
        const char* name;
        std::optional<int64_t> type;
        Seen seen;
        bool unchanged;
    } cases[] = {
        {"control: same inode on ext4", EXT4_SUPER_MAGIC, Seen::Same, true},
        {"control: same inode, type unknown", unknown, Seen::Same, true},
        {"other inode on ext4", EXT4_SUPER_MAGIC, Seen::OtherInode, false},
        {"other inode on tmpfs", TMPFS_MAGIC, Seen::OtherInode, false},
        {"other inode on vfat", MSDOS_SUPER_MAGIC, Seen::OtherInode, true},
        {"other inode on exfat", EXFAT_SUPER_MAGIC, Seen::OtherInode, true},
        {"other inode on fuse", FUSE_SUPER_MAGIC, Seen::OtherInode, true},
        {"other inode and size on fuse", FUSE_SUPER_MAGIC, Seen::OtherInodeAndSize, false},
        {"other inode and time on exfat", EXFAT_SUPER_MAGIC, Seen::OtherInodeAndTime, false},
        {"other inode and device on vfat", MSDOS_SUPER_MAGIC, Seen::OtherInodeAndDevice, false},
        {"a link of the same size and time on fuse", FUSE_SUPER_MAGIC, Seen::OtherInodeLink, false},
        {"other inode, type unknown", unknown, Seen::OtherInode, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat seen = written;
        if (c.seen != Seen::Same)
            seen.st_ino += 1;
        if (c.seen == Seen::OtherInodeAndSize)
            seen.st_size += 1;
        if (c.seen == Seen::OtherInodeAndTime)
            seen.st_mtim.tv_nsec = (seen.st_mtim.tv_nsec + 1) % 1000000000;
        if (c.seen == Seen::OtherInodeAndDevice)
            seen.st_dev += 1;
        if (c.seen == Seen::OtherInodeLink)
            seen.st_mode = (seen.st_mode & ~S_IFMT) | S_IFLNK;
        EXPECT_EQ(file.isUnchanged(seen, c.type), c.unchanged);
    }
}

// The type is the one statfs gives for the folder; a folder that cannot be
// asked has none, and errno tells why.
TEST(WrittenFile, AFileSystemThatCannotBeAskedHasNoType)
{
    test::TempDir dir;
    const std::optional<int64_t> type = WrittenFile::fileSystemTypeAt(dir.str());
    EXPECT_TRUE(type.has_value());
    errno = 0;
    EXPECT_FALSE(WrittenFile::fileSystemTypeAt((dir / "gone" / "deeper").string()).has_value());
    EXPECT_EQ(errno, ENOENT);
}

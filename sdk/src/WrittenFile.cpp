/*
 * Records a file's identity, size and modification time from a stat result, and later tells
 * whether a new stat result still shows that same regular file.
 */
#include "lumora/WrittenFile.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace lumora {

namespace {

int64_t modifiedNsOf(const struct stat& status)
{
    return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(status.st_mtim.tv_nsec);
}

} // namespace

WrittenFile WrittenFile::of(const struct stat& status)
{
    WrittenFile file;
    file.device = static_cast<uint64_t>(status.st_dev);
    file.inode = static_cast<uint64_t>(status.st_ino);
    file.bytes = static_cast<uint64_t>(status.st_size);
    file.modifiedNs = modifiedNsOf(status);
    return file;
}

std::optional<int64_t> WrittenFile::fileSystemTypeAt(const std::string& path)
{
    struct statfs status {};
    if (::statfs(path.c_str(), &status) != 0)
        return std::nullopt;
    return static_cast<int64_t>(status.f_type);
}

// On the listed file systems an unchanged file can come back with another inode number, so a
// different number proves nothing there.
bool WrittenFile::keepsInodeNumbers(int64_t fileSystemType)
{
    switch (fileSystemType) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:
        return false;
    default:
        return true;
    }
}

bool WrittenFile::isUnchanged(const struct stat& status) const
{
    return isUnchanged(status, std::nullopt);
}

// Without a file system type the inode number has to match. With one that does not keep numbers,
// device, size and time decide alone.
bool WrittenFile::isUnchanged(const struct stat& status, std::optional<int64_t> fileSystemType) const
{
    const bool sameNumber = static_cast<uint64_t>(status.st_ino) == inode
        || (fileSystemType && !keepsInodeNumbers(*fileSystemType));
    return S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_dev) == device && sameNumber
        && static_cast<uint64_t>(status.st_size) == bytes && modifiedNsOf(status) == modifiedNs;
}

} // namespace lumora

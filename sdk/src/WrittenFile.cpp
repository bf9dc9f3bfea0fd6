#include "lumora/WrittenFile.h"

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

bool WrittenFile::isUnchanged(const struct stat& status) const
{
    return S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_dev) == device
        && static_cast<uint64_t>(status.st_ino) == inode && static_cast<uint64_t>(status.st_size) == bytes
        && modifiedNsOf(status) == modifiedNs;
}

} // namespace lumora

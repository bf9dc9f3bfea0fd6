/*
 * Snapshots a file's size, modification and change times so that two moments can be compared.
 */
#include "lumora/FileStamp.h"

namespace lumora {

namespace {

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

FileStamp FileStamp::of(const struct stat& status)
{
    FileStamp stamp;
    stamp.taken = true;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    return stamp;
}

FileStamp FileStamp::of(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return FileStamp();
    return of(status);
}

// An untaken stamp matches nothing, not even itself; the change time also catches an edit whose
// modification time was set back.
bool FileStamp::sameAs(const FileStamp& other) const
{
    return taken && other.taken && size == other.size && sameTime(modified, other.modified)
        && sameTime(changed, other.changed);
}

} // namespace lumora

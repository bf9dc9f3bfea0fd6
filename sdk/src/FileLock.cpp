/*
 * Takes or probes a whole-file lock owned by the open file description.
 */
#include "lumora/FileLock.h"

#include <cerrno>

#include <fcntl.h>

namespace lumora {
namespace {

int lockWhole(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

} // namespace

int FileLock::hold(int fd)
{
    return lockWhole(fd, F_WRLCK);
}

FileLock::Holder FileLock::holderOf(int fd)
{
    // Probes by taking a read lock, which a read-only descriptor allows; success leaves it held.
    const int error = lockWhole(fd, F_RDLCK);
    if (error == 0)
        return Holder::None;
    return error == EAGAIN || error == EACCES ? Holder::Held : Holder::Unknown;
}

} // namespace lumora

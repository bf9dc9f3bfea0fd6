#include "lumora/OwnedFd.h"

#include <cerrno>

#include <unistd.h>

namespace lumora {

void OwnedFd::reset(int fd)
{
    // The descriptor is gone even when close reports EINTR.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

int OwnedFd::close()
{
    const int fd = release();
    if (fd < 0)
        return EBADF;
    return ::close(fd) == 0 ? 0 : (errno != 0 ? errno : EIO);
}

} // namespace lumora

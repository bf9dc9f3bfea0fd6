#include "platform/OwnedFd.h"

#include <unistd.h>

namespace Platform {

void OwnedFd::reset(int fd)
{
    // The descriptor is gone even when close reports EINTR.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

} // namespace Platform

#include "softwareupdate/UpdateFolderLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace SoftwareUpdate {

namespace {

// The folder itself, never through a link.
int openFolder(const QString& folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int lockFolder(int fd, int operation)
{
    int result = 0;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

UpdateFolderLock::~UpdateFolderLock()
{
    release();
}

UpdateFolderLock::UpdateFolderLock(UpdateFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

UpdateFolderLock& UpdateFolderLock::operator=(UpdateFolderLock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void UpdateFolderLock::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool UpdateFolderLock::share(const QString& folder, QString* error)
{
    release();
    const int fd = openFolder(folder);
    if (fd < 0 || lockFolder(fd, LOCK_SH) != 0) {
        const int cause = errno;
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = errorText(cause);
        return false;
    }
    fd_ = fd;
    return true;
}

bool UpdateFolderLock::takeForRemoval(const QString& folder, QString* reason)
{
    release();
    const int fd = openFolder(folder);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ENOENT || cause == ELOOP || cause == ENOTDIR)
            return true;
        if (reason)
            *reason = QStringLiteral("it cannot be opened (%1)").arg(errorText(cause));
        return false;
    }
    if (lockFolder(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        if (reason)
            *reason = cause == EWOULDBLOCK ? QStringLiteral("an installer is copying from it")
                                           : QStringLiteral("it cannot be locked (%1)").arg(errorText(cause));
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace SoftwareUpdate

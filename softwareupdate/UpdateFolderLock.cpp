/*
 * Opens a folder and takes an flock on it, shared or exclusive. Each taker first drops the lock
 * held so far, and fd_ gets the new descriptor only once the lock is won, so a failed call leaves
 * nothing held.
 */
#include "softwareupdate/UpdateFolderLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>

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
    // A signal can interrupt a waiting flock; EINTR then means ask again, not failure.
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

bool UpdateFolderLock::share(const QString& folder, QString* error)
{
    release();
    Platform::OwnedFd fd(openFolder(folder));
    // Without LOCK_NB this waits while another holder has the folder exclusively.
    if (!fd || lockFolder(fd.get(), LOCK_SH) != 0) {
        if (error)
            *error = errorText(errno);
        return false;
    }
    fd_ = std::move(fd);
    return true;
}

bool UpdateFolderLock::takeForRemoval(const QString& folder, QString* reason)
{
    release();
    Platform::OwnedFd fd(openFolder(folder));
    if (!fd) {
        const int cause = errno;
        // Nothing lockable is there, so this succeeds with fd_ left empty.
        if (cause == ENOENT || cause == ELOOP || cause == ENOTDIR)
            return true;
        if (reason)
            *reason = QStringLiteral("it cannot be opened (%1)").arg(errorText(cause));
        return false;
    }
    // LOCK_NB turns a folder in use into EWOULDBLOCK at once instead of a wait.
    if (lockFolder(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        if (reason)
            *reason = cause == EWOULDBLOCK ? QStringLiteral("an installer is copying from it")
                                           : QStringLiteral("it cannot be locked (%1)").arg(errorText(cause));
        return false;
    }
    fd_ = std::move(fd);
    return true;
}

} // namespace SoftwareUpdate

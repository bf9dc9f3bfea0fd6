#include "platform/LinuxInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// Percent-encoded, so that any key gives one plain name inside the folder
// and different keys never share a file.
QString fileNameFor(const QString& key)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(key));
}

// The instance guards the application's state, so its files live beside that
// state: in a folder of their own inside the application's data folder
// (under $XDG_DATA_HOME, named after the organisation and the application),
// the same for every start with the same home, whatever its session or
// runtime folder. Empty when it cannot be made.
QString stateFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // A relative folder would be another one for a start from another
    // working folder.
    if (!QDir::isAbsolutePath(data) || !QDir().mkpath(data))
        return {};
    const QString path = data + QLatin1String("/SingleInstance");
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return path;
}

// The files hold nothing and a segment's key is no secret (the kernel lists
// every segment's key to everyone; the segment itself is mode 0600): what
// matters is that nobody else can make, replace or remove a file in the
// folder. So it must be this user's and writable by nobody else; read and
// search bits do not count (a home on SMB or a FAT disk shows 0755 and keeps
// it). With an ACL the group bits are its mask, so a named entry that may
// write shows there too.
bool onlyThisUserWrites(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void closeDescriptor(int fd)
{
    // The descriptor is gone even when close reports EINTR.
    ::close(fd);
}

} // namespace

LinuxInstanceLock::LinuxInstanceLock(QString folder)
    : requestedFolder_(std::move(folder))
{
}

LinuxInstanceLock::~LinuxInstanceLock()
{
    for (const int fd : qAsConst(segmentLocks_))
        closeDescriptor(fd);
    for (const int fd : qAsConst(held_))
        closeDescriptor(fd);
}

QString LinuxInstanceLock::folder() const
{
    // Resolved once, at the first use.
    if (!folder_) {
        const QString path = requestedFolder_.isEmpty() ? stateFolder() : requestedFolder_;
        folder_ = QDir::isAbsolutePath(path) && onlyThisUserWrites(path) ? path : QString();
    }
    return *folder_;
}

QString LinuxInstanceLock::lockFilePath(const QString& key) const
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + fileNameFor(key) + QLatin1String(".lock");
}

InstanceLock::Result LinuxInstanceLock::acquire(const QString& key)
{
    if (held_.contains(key))
        return Result::Acquired;
    const QString path = lockFilePath(key);
    if (path.isEmpty())
        return Result::Unavailable;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        closeDescriptor(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unavailable;
    }
    held_.insert(key, fd);
    return Result::Acquired;
}

bool LinuxInstanceLock::isHeld(const QString& key) const
{
    return held_.contains(key);
}

QString LinuxInstanceLock::segmentKey(const QString& key) const
{
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    return dir + QLatin1Char('/') + fileNameFor(key) + QLatin1Char('-') + QString::number(::geteuid());
}

bool LinuxInstanceLock::lockSegment(const QString& key)
{
    if (segmentLocks_.contains(key))
        return true;
    const QString path = segmentKey(key);
    if (path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            closeDescriptor(fd);
            return false;
        }
    }
    segmentLocks_.insert(key, fd);
    return true;
}

void LinuxInstanceLock::unlockSegment(const QString& key)
{
    const auto found = segmentLocks_.find(key);
    if (found == segmentLocks_.end())
        return;
    closeDescriptor(found.value());
    segmentLocks_.erase(found);
}

} // namespace Platform

#include "platform/NotificationPictures.h"

#include "platform/OwnedFd.h"

#include "lumora/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString defaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("/notifications");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/notifications");
}

// Makes every missing folder of the path with mode 0700.
bool makeFolders(const QString& path)
{
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    QString current;
    for (const QString& part : parts) {
        current += part.isEmpty() && current.isEmpty() ? QStringLiteral("/") : part + QLatin1Char('/');
        if (part.isEmpty())
            continue;
        if (::mkdir(nativePath(current).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Ours, a directory itself (not a link to one) and closed to everybody else.
bool isPrivateFolder(const QString& path)
{
    struct stat info {};
    if (::lstat(nativePath(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool isPictureName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.jpg$"));
    return pattern.match(name).hasMatch();
}

// The start of the run folders' names.
const std::string runPrefix = "run-";

// Removes the pictures in the run folder "name" of parent when its run has
// ended, then the folder when nothing else is left in it.
void removeEndedRun(int parent, const std::string& name)
{
    const OwnedFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || status.st_uid != ::geteuid()
        || RunFolder::makerOf(fd.get()) != RunFolder::Maker::Ended)
        return;
    std::vector<std::string> names;
    if (!lumora::folderNames(fd.get(), names))
        return;
    bool othersLeft = false;
    for (const std::string& entry : names) {
        if (isPictureName(QString::fromStdString(entry)))
            othersLeft = ::unlinkat(fd.get(), entry.c_str(), 0) != 0 || othersLeft;
        else if (entry != RunFolder::lockName)
            othersLeft = true;
    }
    // The lock file goes last, with the folder: without it the folder's run
    // could no longer be told.
    if (!othersLeft && ::unlinkat(fd.get(), RunFolder::lockName, 0) == 0)
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

} // namespace

NotificationPictures::NotificationPictures(QString folder)
    : requestedFolder_(std::move(folder))
{
}

QString NotificationPictures::folder()
{
    if (!folder_.isEmpty() && isPrivateFolder(folder_))
        return folder_;
    folder_.clear();
    QString path = requestedFolder_.isEmpty() ? defaultFolder() : requestedFolder_;
    // Qt keeps a relative $XDG_RUNTIME_DIR; the notification server opens
    // the pictures from its own working folder.
    if (QDir::isRelativePath(path) && !path.isEmpty())
        path = QDir::current().absoluteFilePath(path);
    if (path.isEmpty() || !makeFolders(path) || !isPrivateFolder(path))
        return {};
    folder_ = path;
    return folder_;
}

QString NotificationPictures::runFolder()
{
    if (!run_.path().isEmpty() && isPrivateFolder(run_.path()))
        return run_.path();
    const QString base = folder();
    run_ = base.isEmpty() ? RunFolder() : RunFolder(base, runPrefix);
    return run_.path();
}

QString NotificationPictures::write(const QByteArray& bytes)
{
    const QString dir = runFolder();
    if (dir.isEmpty() || bytes.isEmpty())
        return {};
    const QString path = dir + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(nativePath(path).constData());
        return {};
    }
    return path;
}

void NotificationPictures::remove(const QString& path)
{
    if (!path.isEmpty())
        ::unlink(nativePath(path).constData());
}

void NotificationPictures::removeLeftovers()
{
    const QString dir = folder();
    if (dir.isEmpty())
        return;
    // Pictures loose in the folder, as older versions left them, have no run
    // to tell whether they are in use: they stay.
    const OwnedFd fd(::open(nativePath(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<std::string> names;
    if (!fd || !lumora::folderNames(fd.get(), names))
        return;
    for (const std::string& name : names) {
        if (RunFolder::isName(name, runPrefix))
            removeEndedRun(fd.get(), name);
    }
}

} // namespace Platform

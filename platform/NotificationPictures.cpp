#include "platform/NotificationPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>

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

QString NotificationPictures::write(const QByteArray& bytes)
{
    const QString dir = folder();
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
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        if (isPictureName(name))
            ::unlink(nativePath(dir + QLatin1Char('/') + name).constData());
    }
}

} // namespace Platform

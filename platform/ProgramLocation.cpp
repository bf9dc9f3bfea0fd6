/*
 * Reads the link to the running executable once, checks that its bytes survive conversion to a
 * QString, and derives the folder from the file. All accessors but filePathFromLink share that one
 * cached result.
 */
#include "platform/ProgramLocation.h"

#include <QFile>

#include <climits>

#include <unistd.h>

namespace Platform {

namespace {

QByteArray readLink()
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    // A result that fills the buffer may have been cut short, so it counts as unreadable.
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof target))
        return QByteArray();
    // readlink appends no NUL, so the length must be passed.
    return QByteArray(target, static_cast<int>(length));
}

struct Location {
    QByteArray link;
    QString file;
    QString folder;
};

const Location& location()
{
    static const Location read = [] {
        Location result;
        result.link = readLink();
        result.file = ProgramLocation::filePathFromLink(result.link);
        if (!result.file.isEmpty()) {
            const int slash = result.file.lastIndexOf(QLatin1Char('/'));
            // "/opt/app/prog" has its last slash at 8 and gives "/opt/app"; "/prog" has it at 0,
            // where left(0) would give an empty folder.
            result.folder = slash == 0 ? QStringLiteral("/") : result.file.left(slash);
        }
        return result;
    }();
    return read;
}

} // namespace

QString ProgramLocation::filePathFromLink(const QByteArray& link)
{
    if (!link.startsWith('/') || link.endsWith('/') || link.contains('\0'))
        return QString();
    const QString path = QFile::decodeName(link);
    if (QFile::encodeName(path) != link)
        return QString();
    return path;
}

QString ProgramLocation::filePath()
{
    return location().file;
}

QString ProgramLocation::folderPath()
{
    return location().folder;
}

bool ProgramLocation::isKnown()
{
    return !location().file.isEmpty();
}

QByteArray ProgramLocation::linkText()
{
    return location().link;
}

} // namespace Platform

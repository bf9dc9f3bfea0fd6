#include "platform/SettingsFileState.h"

#include "platform/IniOpenQuote.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace Platform {

namespace {

// The line of a quote that QSettings, reading the file as INI, never saw
// closed. On Linux the native format is that INI format too.
std::optional<int> openQuoteLine(const QSettings& settings)
{
    if (settings.format() != QSettings::IniFormat && settings.format() != QSettings::NativeFormat)
        return std::nullopt;
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return iniOpenQuoteLine(file.readAll());
}

// The files QSettings reads for these settings, its own first. Opened by
// organisation and application, it falls back to the organisation's file
// beside its own and to both files in every folder of XDG_CONFIG_DIRS (the
// program never moves the system scope with setPath).
QStringList readFiles(const QSettings& settings)
{
    const QString own = settings.fileName();
    const QString organization = settings.organizationName();
    if (organization.isEmpty() || !settings.fallbacksEnabled())
        return {own};
    const QString extension = own.mid(own.lastIndexOf(QLatin1Char('.')));
    const QString application = settings.applicationName();
    QStringList files{own};
    const QString ownTail = QLatin1Char('/') + application + extension;
    if (settings.scope() == QSettings::UserScope && !application.isEmpty() && own.endsWith(ownTail))
        files << own.chopped(ownTail.size()) + extension;
    QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!system.isEmpty())
        system.removeFirst(); // the user's own folder
    for (const QString& folder : qAsConst(system)) {
        if (!application.isEmpty())
            files << folder + QLatin1Char('/') + organization + ownTail;
        files << folder + QLatin1Char('/') + organization + extension;
    }
    files.removeDuplicates();
    return files;
}

// Why a file cannot be looked up, as QSettings looks it up (links followed);
// 0 when it is there or plainly absent. QSettings reads any other failure as
// "no such file": a folder without search permission, a loop of links.
int lookupError(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

// The first file read for the settings that cannot be looked up, and why.
std::optional<std::pair<QString, int>> firstLookupError(const QSettings& settings)
{
    for (const QString& file : readFiles(settings)) {
        if (const int error = lookupError(file))
            return std::make_pair(file, error);
    }
    return std::nullopt;
}

} // namespace

bool settingsFileUnreadable(const QSettings& settings)
{
    // A file found readable is scanned again only once its size or time has
    // changed, which is when QSettings parses it again too.
    struct Stamp {
        qint64 size;
        QDateTime modified;
        bool operator==(const Stamp& other) const { return size == other.size && modified == other.modified; }
    };
    static QMutex mutex;
    static QSet<QString> unreadable;
    static QHash<QString, Stamp> readable;
    const QString name = settings.fileName();
    const QMutexLocker lock(&mutex);
    if (unreadable.contains(name))
        return true;
    if (settings.status() != QSettings::NoError) {
        unreadable.insert(name);
        return true;
    }
    if (firstLookupError(settings)) {
        unreadable.insert(name);
        return true;
    }
    const QFileInfo info(name);
    const Stamp stamp{info.size(), info.lastModified()};
    const auto seen = readable.constFind(name);
    if (seen != readable.constEnd() && *seen == stamp)
        return false;
    if (openQuoteLine(settings)) {
        unreadable.insert(name);
        return true;
    }
    readable.insert(name, stamp);
    return false;
}

QString settingsFileProblem(const QSettings& settings)
{
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("it is not in the settings format");
    if (const auto failed = firstLookupError(settings)) {
        const QString error = QString::fromLocal8Bit(std::strerror(failed->second));
        return failed->first == settings.fileName() ? error : failed->first + QStringLiteral(": ") + error;
    }
    // The error of the file itself when it is the one that fails; a fallback
    // file of the organisation or the system may be the cause instead.
    QFile file(settings.fileName());
    if (QFileInfo::exists(file.fileName()) && !file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (settings.status() == QSettings::AccessError)
        return QStringLiteral("access error");
    if (const std::optional<int> line = openQuoteLine(settings)) {
        return QStringLiteral("the quote on line %1 is never closed, so everything after it would be one value")
            .arg(*line);
    }
    return QStringLiteral("it could not be read earlier in this run");
}

} // namespace Platform

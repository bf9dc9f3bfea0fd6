#include "platform/SettingsFileState.h"

#include "platform/IniOpenQuote.h"
#include "platform/WholeFileBytes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace Platform {

namespace {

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
// none when it is there or plainly absent. QSettings reads any other failure
// as "no such file": a folder without search permission, a loop of links, a
// link whose target is gone (ENOENT as for no entry).
std::optional<QString> lookupProblem(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) == 0)
        return std::nullopt;
    int error = errno;
    if (error == ENOENT) {
        if (::lstat(name.constData(), &status) == 0) {
            if (S_ISLNK(status.st_mode))
                return QStringLiteral("the link leads to nothing: %1").arg(QFile::symLinkTarget(path));
            return std::nullopt; // made in between
        }
        error = errno;
        if (error == ENOENT)
            return std::nullopt;
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

struct Stamp {
    qint64 size;
    QDateTime modified;
    bool operator==(const Stamp& other) const { return size == other.size && modified == other.modified; }
};

// What is known of each settings file in this process.
struct FileStates {
    QMutex mutex;
    QSet<QString> unreadable; // by the settings' own file
    // Every file read found whole, by path, with its size and time then.
    QHash<QString, Stamp> whole;
    // Files with a change that QSettings could not write and still holds.
    QSet<QString> unwritten;
};

FileStates& fileStates()
{
    static FileStates states;
    return states;
}

// Why QSettings, reading the file as INI, would not see the whole of it; none
// when it would or the file is absent. On Linux the native format is that
// INI format too. A file in `whole` with the size and time it has now is not
// read again: QSettings parses it again only once they change. A file found
// whole is added.
std::optional<QString> contentProblem(const QString& path, QHash<QString, Stamp>* whole)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const Stamp stamp{info.size(), info.lastModified()};
    if (whole) {
        const auto seen = whole->constFind(path);
        if (seen != whole->constEnd() && *seen == stamp)
            return std::nullopt;
    }
    // QSettings reports a file it cannot open, but only when it parses it:
    // it may still hold what it read of the file earlier in this run.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // A read that fails partway leaves QSettings with the first part, and
    // its next write would drop the rest.
    QString why;
    const std::optional<QByteArray> bytes = WholeFileBytes::read(file.handle(), &why);
    if (!bytes)
        return why;
    if (const std::optional<int> line = iniOpenQuoteLine(*bytes)) {
        return QStringLiteral("the quote on line %1 is never closed, so everything after it would be one value")
            .arg(*line);
    }
    if (whole)
        whole->insert(path, stamp);
    return std::nullopt;
}

// The first file read for the settings that cannot be read whole, and why:
// one that cannot be looked up, then one that cannot be opened or read to its
// end or has a quote never closed.
std::optional<std::pair<QString, QString>> firstProblem(const QSettings& settings, QHash<QString, Stamp>* whole)
{
    const QStringList files = readFiles(settings);
    for (const QString& file : files) {
        if (std::optional<QString> problem = lookupProblem(file))
            return std::make_pair(file, std::move(*problem));
    }
    if (settings.format() != QSettings::IniFormat && settings.format() != QSettings::NativeFormat)
        return std::nullopt;
    for (const QString& file : files) {
        if (std::optional<QString> problem = contentProblem(file, whole))
            return std::make_pair(file, std::move(*problem));
    }
    return std::nullopt;
}

} // namespace

bool settingsFileUnreadable(const QSettings& settings)
{
    FileStates& states = fileStates();
    const QString name = settings.fileName();
    const QMutexLocker lock(&states.mutex);
    if (states.unreadable.contains(name))
        return true;
    const QSettings::Status status = settings.status();
    // A change QSettings could not write keeps its status at AccessError,
    // which then says nothing of reading: every file is asked again, its
    // stamp notwithstanding (a mode change leaves it as it was).
    const bool heldBack = status == QSettings::AccessError && states.unwritten.contains(name);
    if (status == QSettings::NoError) {
        // A change held back, if any, has been written now.
        states.unwritten.remove(name);
    } else if (!heldBack) {
        states.unreadable.insert(name);
        return true;
    }
    if (firstProblem(settings, heldBack ? nullptr : &states.whole)) {
        states.unreadable.insert(name);
        return true;
    }
    return false;
}

QString settingsFileProblem(const QSettings& settings)
{
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("it is not in the settings format");
    // A fallback file of the organisation or the system may be the cause.
    if (const auto problem = firstProblem(settings, nullptr)) {
        if (problem->first == settings.fileName())
            return problem->second;
        return problem->first + QStringLiteral(": ") + problem->second;
    }
    if (settings.status() == QSettings::AccessError)
        return QStringLiteral("access error");
    return QStringLiteral("it could not be read earlier in this run");
}

void settingsWriteFailed(const QSettings& settings)
{
    FileStates& states = fileStates();
    const QMutexLocker lock(&states.mutex);
    states.unwritten.insert(settings.fileName());
}

QString settingsWriteProblem(const QSettings& settings)
{
    // Tried as QSettings writes: the file opened for writing when it is
    // there, and a new file made beside it to take its place.
    const QString name = settings.fileName();
    QFile file(name);
    if (file.exists() && !file.open(QIODevice::ReadWrite))
        return file.errorString();
    QTemporaryFile probe(name);
    if (!probe.open())
        return probe.errorString();
    return QStringLiteral("the file could not be saved");
}

} // namespace Platform

#include "platform/SettingsFileState.h"

#include "platform/IniOpenQuote.h"
#include "platform/WholeFileBytes.h"

#include <QDataStream>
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
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// The files QSettings reads for these settings, in the order it takes a key
// from them, its own first. Opened by organisation and application, it
// falls back to the organisation's file beside its own, then to the
// application's file in every folder of XDG_CONFIG_DIRS and only after all
// of those to the organisation's file in each (the program never moves the
// system scope with setPath). The folders are those QStandardPaths gives,
// the user's own left out, and the names are made as QSettings makes them:
// absolute, with "." and ".." taken out as text, whatever links lie on the
// way.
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
    const auto inEach = [&](const QString& tail) {
        for (const QString& folder : qAsConst(system))
            files << QFileInfo(folder + QLatin1Char('/') + organization + tail).absoluteFilePath();
    };
    if (!application.isEmpty())
        inEach(ownTail);
    inEach(extension);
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

// A settings file as the check found it.
struct CheckedFile {
    QString path;
    std::optional<Stamp> read; // the size and time it had when read whole now
};

// Why QSettings, reading the file as INI, would not see the whole of it; none
// when it would or the file is absent. On Linux the native format is that
// INI format too. A file in `whole` with the size and time it has now is not
// read again: QSettings parses it again only once they change.
std::optional<QString> contentProblem(CheckedFile* file, const QHash<QString, Stamp>* whole)
{
    file->read.reset();
    const QFileInfo info(file->path);
    if (!info.exists())
        return std::nullopt;
    const Stamp stamp{info.size(), info.lastModified()};
    if (whole) {
        const auto seen = whole->constFind(file->path);
        if (seen != whole->constEnd() && *seen == stamp)
            return std::nullopt;
    }
    // QSettings reports a file it cannot open, but only when it parses it:
    // it may still hold what it read of the file earlier in this run.
    QFile opened(file->path);
    if (!opened.open(QIODevice::ReadOnly))
        return opened.errorString();
    // A read that fails partway leaves QSettings with the first part, and
    // its next write would drop the rest.
    QString why;
    const std::optional<QByteArray> bytes = WholeFileBytes::read(opened.handle(), &why);
    if (!bytes)
        return why;
    if (const std::optional<int> line = iniOpenQuoteLine(*bytes)) {
        return QStringLiteral("the quote on line %1 is never closed, so everything after it would be one value")
            .arg(*line);
    }
    file->read = stamp;
    return std::nullopt;
}

// The keys and values QSettings finds in the file as the check read it,
// parsed by a settings object of its own through a descriptor of the check's
// (a name of its own, so that QSettings does not answer from the copy it
// holds for the file's name; nothing is written, so a full disk does not
// stop it). None, with why, when the file is no longer as it was read.
std::optional<QVariantMap> parsedAsQSettings(const CheckedFile& file, QString* why)
{
    if (!file.read)
        return QVariantMap();
    QFile opened(file.path);
    if (!opened.open(QIODevice::ReadOnly)) {
        *why = opened.errorString();
        return std::nullopt;
    }
    const QString name = QStringLiteral("/proc/self/fd/%1").arg(opened.handle());
    if (!QFileInfo::exists(name)) {
        *why = QStringLiteral("it could not be compared with what QSettings read: %1 is not there").arg(name);
        return std::nullopt;
    }
    QSettings parsed(name, QSettings::IniFormat);
    parsed.setFallbacksEnabled(false);
    const bool parsedWell = parsed.status() == QSettings::NoError;
    QVariantMap values;
    const QStringList keys = parsed.allKeys();
    for (const QString& key : keys)
        values.insert(key, parsed.value(key));
    const QFileInfo info(name);
    const bool same = info.exists() && *file.read == Stamp{info.size(), info.lastModified()};
    // Parsed again as an empty file, QSettings keeps no copy of it in its
    // cache, where it would take the place of files it may read again. The
    // descriptor turns into /dev/null in one step: closed first, its number
    // could be taken by another thread's file, pipe or socket before the
    // parse, which would read from it.
    const int empty = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (empty < 0 || ::dup3(empty, opened.handle(), O_CLOEXEC) < 0) {
        if (empty >= 0)
            ::close(empty);
        *why = QStringLiteral("it could not be compared with what QSettings read: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    ::close(empty);
    parsed.sync();
    opened.close();
    if (!same) {
        *why = QStringLiteral("it changed while it was checked");
        return std::nullopt;
    }
    if (!parsedWell) {
        *why = QStringLiteral("QSettings read the file otherwise than it is");
        return std::nullopt;
    }
    return values;
}

// A value QSettings shows as the file holds it. A value written in this run
// shows with the type it was given (1, not "1") and compares converted.
bool sameValue(const QVariant& shown, const QVariant& stored)
{
    if (shown == stored)
        return true;
    // A number or flag QSettings writes as its text: a NaN equals no number,
    // but its text "nan" is what the file holds.
    if (stored.userType() == QMetaType::QString && shown.canConvert<QString>())
        return shown.toString() == stored.toString();
    if (shown.userType() != stored.userType())
        return false;
    // Types without a comparison compare as they are streamed.
    QByteArray a;
    QByteArray b;
    QDataStream first(&a, QIODevice::WriteOnly);
    first << shown;
    QDataStream second(&b, QIODevice::WriteOnly);
    second << stored;
    return a == b;
}

// The first file, and why, whose keys QSettings shows otherwise than they
// are in the file: a read of QSettings' own that failed partway (a passing
// fault) leaves it with the first part, and its next write drops the rest.
// QSettings gives a key from the first file that holds it, so each key of a
// file must show as that file holds it unless an earlier file holds it too.
std::optional<std::pair<QString, QString>> readOtherwise(
    const QSettings& settings, const QVector<CheckedFile>& files)
{
    QSet<QString> earlier;
    for (const CheckedFile& file : files) {
        QString why;
        const std::optional<QVariantMap> values = parsedAsQSettings(file, &why);
        if (!values)
            return std::make_pair(file.path, why);
        for (auto it = values->cbegin(); it != values->cend(); ++it) {
            if (earlier.contains(it.key()))
                continue;
            if (!settings.contains(it.key()) || !sameValue(settings.value(it.key()), it.value())) {
                return std::make_pair(file.path,
                    QStringLiteral("QSettings read only part of the file: it shows %1 otherwise than stored")
                        .arg(it.key()));
            }
        }
        for (auto it = values->cbegin(); it != values->cend(); ++it)
            earlier.insert(it.key());
    }
    return std::nullopt;
}

// The first of the files that cannot be read whole, and why. With unreadOnly,
// files already read whole in this check are not read again.
std::optional<std::pair<QString, QString>> firstContentProblem(
    QVector<CheckedFile>* files, const QHash<QString, Stamp>* whole, bool unreadOnly = false)
{
    for (CheckedFile& file : *files) {
        if (unreadOnly && file.read)
            continue;
        if (std::optional<QString> problem = contentProblem(&file, whole))
            return std::make_pair(file.path, std::move(*problem));
    }
    return std::nullopt;
}

// The first file read for the settings that cannot be read whole, and why:
// one that cannot be looked up, then one that cannot be opened or read to its
// end or has a quote never closed, then one that QSettings shows otherwise
// than it is. Only files not in `whole` with the size and time they have now
// are read, and then all are compared; the files read whole are added. With
// compare false (QSettings holds a change the file lacks) what QSettings
// shows is not compared.
std::optional<std::pair<QString, QString>> firstProblem(
    const QSettings& settings, QHash<QString, Stamp>* whole, bool compare)
{
    const QStringList paths = readFiles(settings);
    for (const QString& path : paths) {
        if (std::optional<QString> problem = lookupProblem(path))
            return std::make_pair(path, std::move(*problem));
    }
    if (settings.format() != QSettings::IniFormat && settings.format() != QSettings::NativeFormat)
        return std::nullopt;
    QVector<CheckedFile> files;
    for (const QString& path : paths)
        files.append(CheckedFile{path, std::nullopt});
    if (auto problem = firstContentProblem(&files, whole))
        return problem;
    const bool anyRead =
        std::any_of(files.cbegin(), files.cend(), [](const CheckedFile& file) { return bool(file.read); });
    if (!anyRead)
        return std::nullopt;
    if (compare) {
        // What QSettings shows of one file depends on the files before it:
        // those its stamp let pass are read now. A file changed since its
        // read fails the comparison's own stamp check and is read again
        // below.
        if (auto problem = firstContentProblem(&files, nullptr, true))
            return problem;
        if (readOtherwise(settings, files)) {
            // QSettings may hold a file as it was before another program
            // wrote it: a settings object made now parses every file
            // changed since, for all that share it.
            {
                const QSettings again = settings.applicationName().isEmpty() && settings.organizationName().isEmpty()
                    ? QSettings(settings.fileName(), settings.format())
                    : QSettings(settings.format(), settings.scope(), settings.organizationName(),
                        settings.applicationName());
            }
            if (auto problem = firstContentProblem(&files, nullptr))
                return problem;
            if (auto problem = readOtherwise(settings, files))
                return problem;
        }
    }
    if (whole) {
        for (const CheckedFile& file : qAsConst(files)) {
            if (file.read)
                whole->insert(file.path, *file.read);
        }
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
    if (firstProblem(settings, heldBack ? nullptr : &states.whole, !heldBack)) {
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
    const bool heldBack = [&] {
        FileStates& states = fileStates();
        const QMutexLocker lock(&states.mutex);
        return states.unwritten.contains(settings.fileName());
    }();
    if (const auto problem = firstProblem(settings, nullptr, !heldBack)) {
        if (problem->first == settings.fileName())
            return problem->second;
        return problem->first + QStringLiteral(": ") + problem->second;
    }
    if (settings.status() == QSettings::AccessError)
        return QStringLiteral("access error");
    return QStringLiteral("it could not be read earlier in this run");
}

bool writeSettingsValues(QSettings& settings, const QVariantMap& values)
{
    FileStates& states = fileStates();
    const QMutexLocker lock(&states.mutex);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    return settings.status() == QSettings::NoError;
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

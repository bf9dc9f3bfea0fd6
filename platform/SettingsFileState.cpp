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

#include <optional>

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

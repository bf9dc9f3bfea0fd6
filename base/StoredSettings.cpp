#include "base/StoredSettings.h"

#include "base/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <atomic>

namespace Base {

namespace {

std::atomic<bool>& logged()
{
    static std::atomic<bool> flag{false};
    return flag;
}

// QSettings keeps a file it has parsed for the process and parses it again
// only when its size or time changes: a later open of a file with a format
// error reports no error and shows the part that was understood. A file
// found unreadable stays so for the process.
bool seenUnreadable(const QString& fileName, bool unreadableNow)
{
    static QMutex mutex;
    static QSet<QString> names;
    const QMutexLocker lock(&mutex);
    if (unreadableNow)
        names.insert(fileName);
    return names.contains(fileName);
}

QString reason(const QSettings& settings)
{
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("it is not in the settings format");
    // The error of the file itself when it is the one that fails; a fallback
    // file of the organisation or the system may be the cause instead.
    QFile file(settings.fileName());
    if (QFileInfo::exists(file.fileName()) && !file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QStringLiteral("access error");
}

} // namespace

StoredSettings::StoredSettings()
    : readable_(!seenUnreadable(settings_.fileName(), settings_.status() != QSettings::NoError))
{
    if (!readable_ && !logged().exchange(true)) {
        Log().error(QStringLiteral("Settings"),
            QStringLiteral("cannot read the settings in %1 (%2): what they record is taken as unknown and "
                           "nothing is written to them")
                .arg(settings_.fileName(), reason(settings_)));
    }
}

std::optional<QVariant> StoredSettings::value(const QString& key, const QVariant& defaultValue) const
{
    if (!readable_)
        return std::nullopt;
    return settings_.value(key, defaultValue);
}

std::optional<bool> StoredSettings::contains(const QString& key) const
{
    if (!readable_)
        return std::nullopt;
    return settings_.contains(key);
}

bool StoredSettings::setValue(const QString& key, const QVariant& value)
{
    if (!readable_)
        return false;
    settings_.setValue(key, value);
    return true;
}

void StoredSettings::forgetLoggedForTesting()
{
    logged() = false;
}

} // namespace Base

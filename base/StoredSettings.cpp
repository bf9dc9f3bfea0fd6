/*
 * Reads and writes the application's settings while keeping "unknown" apart from "absent". The
 * constructor decides once whether the file is readable, and the other methods branch on that
 * result. Values that did not reach the file live in a process-wide store keyed by file name,
 * which preference() and hasPreference() ask before QSettings, so every StoredSettings object on
 * that file sees them. A successful write clears the kept value again.
 */
#include "base/StoredSettings.h"

#include "base/Log.h"
#include "platform/SettingsFileState.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

namespace Base {

namespace {

std::atomic<bool>& logged()
{
    static std::atomic<bool> flag{false};
    return flag;
}

std::atomic<bool>& loggedWriteFailure()
{
    static std::atomic<bool> flag{false};
    return flag;
}

// Values set during this run that the file does not hold, by file name:
// preferences set over unreadable settings, and values that could not be
// written.
class RunValues {
public:
    // None means nothing is kept for the key, which differs from a kept but invalid QVariant. The
    // result is a copy, so it stays usable once the lock is released.
    std::optional<QVariant> value(const QString& fileName, const QString& key) const
    {
        const QMutexLocker lock(&mutex_);
        const auto values = byFile_.constFind(fileName);
        if (values == byFile_.constEnd() || !values->contains(key))
            return std::nullopt;
        return values->value(key);
    }

    void setValue(const QString& fileName, const QString& key, const QVariant& value)
    {
        const QMutexLocker lock(&mutex_);
        byFile_[fileName].insert(key, value);
    }

    // Uses find() rather than operator[], so removing from an unknown file adds no empty entry.
    void remove(const QString& fileName, const QString& key)
    {
        const QMutexLocker lock(&mutex_);
        const auto values = byFile_.find(fileName);
        if (values != byFile_.end())
            values->remove(key);
    }

private:
    // Guards byFile_ in each method; mutable so that the const value() can lock it.
    mutable QMutex mutex_;
    QHash<QString, QVariantMap> byFile_;
};

RunValues& runValues()
{
    static RunValues values;
    return values;
}

// A text that is not a boolean is logged once a key and file.
void logNotBoolean(const QString& fileName, const QString& key, const QString& text)
{
    static QMutex mutex;
    static QSet<QString> logged;
    // The line break keeps file and key apart: without it, "ab" with "c" and "a" with "bc" would
    // give the same id.
    const QString id = fileName + QLatin1Char('\n') + key;
    {
        // The lock covers only the lookup and insert and is released before the log call.
        const QMutexLocker lock(&mutex);
        if (logged.contains(id))
            return;
        logged.insert(id);
    }
    Log().warning(QStringLiteral("Settings"),
        QStringLiteral("%1 in %2 holds \"%3\", which is neither true nor false: it is taken as unknown")
            .arg(key, fileName, text));
}

// True and false as QSettings writes them, or as a value set in this run holds them.
std::optional<bool> strictBool(const QVariant& value)
{
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    // The match is exact and case-sensitive: "True" gives none, while a kept number 1 becomes the
    // text "1" and counts as true.
    const QString text = value.toString();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// A whole number as QSettings writes one, or as a value set in this run holds
// it; a fraction, a boolean or a list is none.
std::optional<int> wholeNumber(const QVariant& value)
{
    // The type is checked first because toInt() would also convert a boolean or a floating-point
    // value. Text passes here and is judged by toInt(): "2" gives 2, "2.5" gives none.
    switch (value.userType()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        break;
    default:
        return std::nullopt;
    }
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    return isNumber ? std::optional<int>(number) : std::nullopt;
}

QString storedText(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

} // namespace

StoredSettings::StoredSettings()
    : readable_(!Platform::settingsFileUnreadable(settings_))
{
    // exchange() sets the flag and returns its old value in one step, so only one of several
    // threads logs. It is reached only when the file is unreadable, so a good open does not use up
    // the message.
    if (!readable_ && !logged().exchange(true)) {
        Log().error(QStringLiteral("Settings"),
            QStringLiteral("cannot read the settings in %1 (%2): what they record is taken as unknown and "
                           "nothing is written to them")
                .arg(settings_.fileName(), Platform::settingsFileProblem(settings_)));
    }
}

std::optional<QVariant> StoredSettings::value(const QString& key, const QVariant& defaultValue) const
{
    if (!readable_)
        return std::nullopt;
    // Goes through preference(), so a value kept after a failed write is returned ahead of the
    // file's.
    return preference(key, defaultValue);
}

std::optional<bool> StoredSettings::contains(const QString& key) const
{
    if (!readable_)
        return std::nullopt;
    return hasPreference(key);
}

bool StoredSettings::setValue(const QString& key, const QVariant& value)
{
    // Nothing is kept in memory on this path; setPreference() does that itself.
    if (!readable_)
        return false;
    // QSettings writes at its sync. Its status, once an error, stays so:
    // the change goes through a settings object of its own.
    QSettings writer;
    if (Platform::writeSettingsValues(writer, {{key, value}})) {
        // Lookups ask the run values first, so a value left from an earlier failed write would
        // hide the one just written.
        runValues().remove(settings_.fileName(), key);
        return true;
    }
    // QSettings holds the change and tries it again at each sync; it is
    // kept here too, in case QSettings drops it from its cache.
    Platform::settingsWriteFailed(writer);
    // Stored under the file name that preference() looks up, so the new value wins over the old
    // one in the file.
    runValues().setValue(settings_.fileName(), key, value);
    if (!loggedWriteFailure().exchange(true)) {
        Log().error(QStringLiteral("Settings"),
            QStringLiteral("cannot write the settings in %1 (%2): changes last until the program ends")
                .arg(settings_.fileName(), Platform::settingsWriteProblem(writer)));
    }
    return false;
}

std::optional<bool> StoredSettings::flag(const QString& key) const
{
    // An absent key has to leave here: its invalid QVariant would read as empty text and be logged
    // as not a boolean.
    if (!readable_ || !hasPreference(key))
        return std::nullopt;
    const QVariant value = preference(key);
    const std::optional<bool> result = strictBool(value);
    if (!result)
        logNotBoolean(settings_.fileName(), key, value.toString());
    return result;
}

std::optional<QString> StoredSettings::text(const QVariant& value)
{
    const QString text = value.toString();
    if (!text.isEmpty())
        return text;
    // Reached only when toString() gave no text. A list of "a" and "b" gets here with size 2 and
    // yields none, while a list of size 1 can only hold an empty text and yields the empty string.
    const bool holdsNothing = !value.isValid() || value.userType() == QMetaType::QString
        || (value.userType() == QMetaType::QByteArray && value.toByteArray().isEmpty())
        || (value.userType() == QMetaType::QStringList && value.toStringList().size() <= 1);
    return holdsNothing ? std::optional<QString>(QString()) : std::nullopt;
}

QVariant StoredSettings::preference(const QString& key, const QVariant& defaultValue) const
{
    if (const std::optional<QVariant> kept = runValues().value(settings_.fileName(), key))
        return *kept;
    return readable_ ? settings_.value(key, defaultValue) : defaultValue;
}

bool StoredSettings::preferenceFlag(const QString& key, bool defaultValue) const
{
    // flag() answers none for unreadable settings, so the kept value is read directly in that
    // case.
    if (readable_)
        return flag(key).value_or(defaultValue);
    const std::optional<QVariant> value = runValues().value(settings_.fileName(), key);
    return value ? strictBool(*value).value_or(defaultValue) : defaultValue;
}

bool StoredSettings::hasPreference(const QString& key) const
{
    if (runValues().value(settings_.fileName(), key))
        return true;
    return readable_ && settings_.contains(key);
}

std::optional<int> StoredSettings::preferenceIndex(const QString& key, int count, int defaultIndex) const
{
    // The default is returned as given, without a check against count.
    if (!hasPreference(key))
        return defaultIndex;
    const QVariant value = preference(key);
    const std::optional<int> index = wholeNumber(value);
    // With count 3, a stored "2" is returned, while "3" and "-1" fall through to the warning.
    if (index && *index >= 0 && *index < count)
        return index;
    Log().warning(QStringLiteral("Settings"),
        QStringLiteral("%1 holds \"%2\", which is no entry of its list: entry %3 is used and the value is kept")
            .arg(key, storedText(value), QString::number(defaultIndex)));
    return std::nullopt;
}

bool StoredSettings::setPreference(const QString& key, const QVariant& value)
{
    if (setValue(key, value))
        return true;
    // Needed for unreadable settings, where setValue() returns before keeping anything. After a
    // failed write it stores the same value again, which changes nothing.
    runValues().setValue(settings_.fileName(), key, value);
    return false;
}

void StoredSettings::forgetLoggedForTesting()
{
    // Resets the two once-only flags; the keys already reported by logNotBoolean() stay recorded.
    logged() = false;
    loggedWriteFailure() = false;
}

} // namespace Base

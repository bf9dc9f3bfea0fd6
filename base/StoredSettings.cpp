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

// Preferences set during this run over unreadable settings, by file name.
class RunValues {
public:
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

private:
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
    const QString id = fileName + QLatin1Char('\n') + key;
    {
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

std::optional<bool> StoredSettings::flag(const QString& key) const
{
    if (!readable_ || !settings_.contains(key))
        return std::nullopt;
    const QVariant value = settings_.value(key);
    const std::optional<bool> result = strictBool(value);
    if (!result)
        logNotBoolean(settings_.fileName(), key, value.toString());
    return result;
}

QVariant StoredSettings::preference(const QString& key, const QVariant& defaultValue) const
{
    if (readable_)
        return settings_.value(key, defaultValue);
    return runValues().value(settings_.fileName(), key).value_or(defaultValue);
}

bool StoredSettings::preferenceFlag(const QString& key, bool defaultValue) const
{
    if (readable_)
        return flag(key).value_or(defaultValue);
    const std::optional<QVariant> value = runValues().value(settings_.fileName(), key);
    return value ? strictBool(*value).value_or(defaultValue) : defaultValue;
}

bool StoredSettings::hasPreference(const QString& key) const
{
    if (readable_)
        return settings_.contains(key);
    return runValues().value(settings_.fileName(), key).has_value();
}

std::optional<int> StoredSettings::preferenceIndex(const QString& key, int count, int defaultIndex) const
{
    if (!hasPreference(key))
        return defaultIndex;
    const QVariant value = preference(key);
    const std::optional<int> index = wholeNumber(value);
    if (index && *index >= 0 && *index < count)
        return index;
    Log().warning(QStringLiteral("Settings"),
        QStringLiteral("%1 holds \"%2\", which is no entry of its list: entry %3 is used and the value is kept")
            .arg(key, storedText(value))
            .arg(defaultIndex));
    return std::nullopt;
}

bool StoredSettings::setPreference(const QString& key, const QVariant& value)
{
    if (setValue(key, value))
        return true;
    runValues().setValue(settings_.fileName(), key, value);
    return false;
}

void StoredSettings::forgetLoggedForTesting()
{
    logged() = false;
}

} // namespace Base

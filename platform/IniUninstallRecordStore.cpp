#include "platform/IniUninstallRecordStore.h"

#include "platform/SettingsFileState.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace Platform {

IniUninstallRecordStore::IniUninstallRecordStore(QString path)
    : path_(std::move(path))
{
}

QString IniUninstallRecordStore::path() const
{
    if (!path_.isEmpty())
        return path_;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QCoreApplication::organizationName() + QStringLiteral("/UninstallRecords.ini"));
}

bool IniUninstallRecordStore::isReadable(QString* reason) const
{
    const QString file = path();
    const QSettings settings(file, QSettings::IniFormat);
    if (!settingsFileUnreadable(settings))
        return true;
    if (reason) {
        *reason = file + QStringLiteral(" (") + settingsFileProblem(settings) + QLatin1Char(')');
    }
    return false;
}

// Each read asks whether the file can be read: QSettings reports a parse
// error only to the object that parsed it, and later objects share what it
// kept of the file without the error.
QStringList IniUninstallRecordStore::childGroups(const QString& group) const
{
    QSettings settings(path(), QSettings::IniFormat);
    if (settingsFileUnreadable(settings))
        return {};
    settings.beginGroup(group);
    return settings.childGroups();
}

QStringList IniUninstallRecordStore::childKeys(const QString& group) const
{
    QSettings settings(path(), QSettings::IniFormat);
    if (settingsFileUnreadable(settings))
        return {};
    settings.beginGroup(group);
    return settings.childKeys();
}

QVariant IniUninstallRecordStore::value(const QString& key) const
{
    const QSettings settings(path(), QSettings::IniFormat);
    if (settingsFileUnreadable(settings))
        return {};
    return settings.value(key);
}

bool IniUninstallRecordStore::write(const QVariantMap& values)
{
    QSettings settings(path(), QSettings::IniFormat);
    // Written over a file it cannot read, QSettings would drop the lines it
    // did not understand.
    if (!settings.isWritable() || settingsFileUnreadable(settings))
        return false;
    return writeSettingsValues(settings, values);
}

} // namespace Platform

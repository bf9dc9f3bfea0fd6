#include "platform/IniUninstallRecordStore.h"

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

QStringList IniUninstallRecordStore::childGroups(const QString& group) const
{
    QSettings settings(path(), QSettings::IniFormat);
    settings.beginGroup(group);
    return settings.childGroups();
}

QStringList IniUninstallRecordStore::childKeys(const QString& group) const
{
    QSettings settings(path(), QSettings::IniFormat);
    settings.beginGroup(group);
    return settings.childKeys();
}

QVariant IniUninstallRecordStore::value(const QString& key) const
{
    return QSettings(path(), QSettings::IniFormat).value(key);
}

bool IniUninstallRecordStore::write(const QVariantMap& values)
{
    QSettings settings(path(), QSettings::IniFormat);
    if (!settings.isWritable())
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace Platform

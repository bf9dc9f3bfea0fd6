#include "platform/IniUninstallRecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

namespace Platform {

namespace {

// QSettings keeps a file it has parsed for the process and reports a format
// error only on its first open: a file found unreadable stays so.
bool seenUnreadable(const QString& path, bool unreadableNow)
{
    static QMutex mutex;
    static QSet<QString> paths;
    const QMutexLocker lock(&mutex);
    if (unreadableNow)
        paths.insert(path);
    return paths.contains(path);
}

} // namespace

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
    if (!seenUnreadable(file, settings.status() != QSettings::NoError))
        return true;
    if (reason) {
        QFile opened(file);
        if (settings.status() == QSettings::FormatError)
            *reason = QStringLiteral("it is not in the settings format");
        else if (QFileInfo::exists(file) && !opened.open(QIODevice::ReadOnly))
            *reason = opened.errorString();
        else if (settings.status() == QSettings::AccessError)
            *reason = QStringLiteral("access error");
        else
            *reason = QStringLiteral("it could not be read earlier in this run");
        *reason = file + QStringLiteral(" (") + *reason + QLatin1Char(')');
    }
    return false;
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

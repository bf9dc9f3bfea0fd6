#include "platform/SettingsFileState.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>

namespace Platform {

bool settingsFileUnreadable(const QSettings& settings)
{
    static QMutex mutex;
    static QSet<QString> names;
    const QMutexLocker lock(&mutex);
    if (settings.status() != QSettings::NoError)
        names.insert(settings.fileName());
    return names.contains(settings.fileName());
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
    return QStringLiteral("it could not be read earlier in this run");
}

} // namespace Platform

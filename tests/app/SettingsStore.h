#pragma once

#include "SettingsFolder.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <map>

namespace lumora::test {

// A settings store of its own for one test: configuration and home folders in
// a temporary folder, fixed organisation and application names. QSettings'
// user scope is moved there too, as the environment reaches only the first
// test of a program.
class SettingsStore {
public:
    SettingsStore()
    {
        SettingsFolder::use(configFolder());
        qputenv("HOME", QFile::encodeName(homeFolder()));
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraOrg"));
        QCoreApplication::setApplicationName(QStringLiteral("LumoraTest"));
    }

    QString configFolder() const { return QString::fromStdString(dir.str()) + "/config"; }
    QString homeFolder() const { return QString::fromStdString(dir.str()) + "/home"; }
    QString fileName() const { return configFolder() + "/LumoraOrg/LumoraTest.conf"; }

    // Writes the INI file as a previous run would have left it. Each seed has
    // another size than the file it replaces (a seed or QSettings' own
    // writing), so the settings cache sees a changed file even within one
    // timestamp tick.
    void seed(const QByteArray& ini)
    {
        QDir().mkpath(configFolder() + "/LumoraOrg");
        QFile file(fileName());
        const qint64 replaced = file.exists() ? file.size() : -1;
        QByteArray text = ";" + QByteArray(++seeds_, ' ') + "\n" + ini;
        if (text.size() == replaced)
            text.insert(1, ' ');
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
    }

    // A value as a fresh reader of the file sees it.
    QVariant value(const QString& key) const { return QSettings(fileName(), QSettings::IniFormat).value(key); }
    bool contains(const QString& key) const { return QSettings(fileName(), QSettings::IniFormat).contains(key); }
    void remove(const QString& key) const { QSettings(fileName(), QSettings::IniFormat).remove(key); }

private:
    TempDir dir;
    int seeds_ = 0;
};

} // namespace lumora::test

#pragma once

#include "TempDir.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace lumora::test {

// A configuration folder of the test's own, in a fresh temporary folder:
// XDG_CONFIG_HOME and QSettings' user scope (native and INI formats) point
// there. QSettings fixes its folders at its first use in the process, so the
// environment alone reaches only the first test of a program; setPath moves
// them for every settings object made afterwards.
class SettingsFolder {
public:
    SettingsFolder() { use(QString::fromStdString(dir_.str())); }

    // Points the environment and QSettings' user scope at the folder.
    static void use(const QString& path)
    {
        qputenv("XDG_CONFIG_HOME", path.toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    }

    const TempDir& dir() const { return dir_; }
    std::string str() const { return dir_.str(); }

private:
    TempDir dir_;
};

} // namespace lumora::test

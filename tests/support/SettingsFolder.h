#pragma once

#include "TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

    // Ways to make the application's settings unreadable that hold for root
    // too: a folder where the file should be gives QSettings::AccessError;
    // a file that ends in a lone "[" gives FormatError, yet the lines before
    // it are still read; a quote never closed makes QSettings take the rest
    // of the file for one value with no error at all.
    enum class Unreadable { Folder, BrokenFormat, OpenQuote };

    // Puts the unreadable settings in place of the application's settings
    // file (organisation and application names set); BrokenFormat and
    // OpenQuote keep `content` before the broken line. Returns the file's path.
    static QString makeUnreadable(Unreadable how, const QByteArray& content = QByteArray())
    {
        const QString path = QSettings().fileName();
        QFile::remove(path);
        if (how == Unreadable::Folder) {
            QDir().mkpath(path);
        } else {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(content
                    + (how == Unreadable::OpenQuote ? QByteArrayLiteral("\n[Note]\ntext=\"never closed\n[Later]\nkey=1\n")
                                                    : QByteArrayLiteral("\n[\n")));
        }
        return path;
    }

    // The settings file's bytes, or the marker "<folder>" for a folder.
    static QByteArray settingsFileState(const QString& path)
    {
        if (QFileInfo(path).isDir())
            return QByteArrayLiteral("<folder>");
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<missing>");
    }

    const TempDir& dir() const { return dir_; }
    std::string str() const { return dir_.str(); }

private:
    TempDir dir_;
};

} // namespace lumora::test

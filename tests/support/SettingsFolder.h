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
    // of the file for one value with no error at all. A file that cannot be
    // looked up is no file to QSettings, with no error either: a link to
    // itself (LinkLoop), a link whose target is gone (DanglingLink, to
    // "gone.conf" beside it), or a file where its folder should be
    // (FileForFolder).
    enum class Unreadable { Folder, BrokenFormat, OpenQuote, LinkLoop, DanglingLink, FileForFolder };

    // Puts the unreadable settings in place of the application's settings
    // file (organisation and application names set); BrokenFormat and
    // OpenQuote keep `content` before the broken line, FileForFolder keeps
    // it in the file that takes the folder's place. Returns the file's path.
    static QString makeUnreadable(Unreadable how, const QByteArray& content = QByteArray())
    {
        const QString path = QSettings().fileName();
        QFile::remove(path);
        if (how == Unreadable::Folder) {
            QDir().mkpath(path);
        } else if (how == Unreadable::LinkLoop) {
            QDir().mkpath(QFileInfo(path).path());
            QFile::link(path, path);
        } else if (how == Unreadable::DanglingLink) {
            QDir().mkpath(QFileInfo(path).path());
            QFile::link(QFileInfo(path).dir().filePath(QStringLiteral("gone.conf")), path);
        } else if (how == Unreadable::FileForFolder) {
            const QString folder = QFileInfo(path).path();
            QDir(folder).removeRecursively();
            QFile file(folder);
            if (file.open(QIODevice::WriteOnly))
                file.write(content);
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

    // The settings file's bytes, or a marker for a folder, a link or a file
    // in the folder's place.
    static QByteArray settingsFileState(const QString& path)
    {
        const QFileInfo info(path);
        if (info.isSymLink())
            return "<link to " + QFile::encodeName(info.symLinkTarget()) + ">";
        const QFileInfo folder(info.path());
        if (folder.isFile()) {
            QFile file(folder.filePath());
            return "<file for folder> " + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        if (info.isDir())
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

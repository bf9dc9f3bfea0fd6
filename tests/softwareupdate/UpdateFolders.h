#pragma once

// Folders for the installer tests: an unpacked update and an installation,
// and a comparison of two trees by `diff -r`.

#include "TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora::test {

inline void writeTextFile(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
    file.close();
    if (permissions)
        QFile::setPermissions(path, permissions);
}

// A file at a path of the file system's own bytes, which need not be UTF-8,
// with the folders above it.
inline bool writeRawFile(const QByteArray& path, const QByteArray& data)
{
    for (int slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0755);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    return ::close(fd) == 0 && written;
}

inline QByteArray rawFileText(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QByteArray data;
    char buffer[4096];
    ssize_t length = 0;
    while ((length = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, int(length));
    ::close(fd);
    return data;
}

inline QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline constexpr QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::ExeOther;

// "" when the trees are the same, else diff's report.
inline std::string treeDifference(const QString& a, const QString& b)
{
    QProcess diff;
    diff.setProcessChannelMode(QProcess::MergedChannels);
    diff.start(QStringLiteral("diff"), { QStringLiteral("-r"), a, b });
    if (!diff.waitForFinished(30000))
        return "diff did not finish";
    const std::string output = diff.readAll().toStdString();
    return diff.exitCode() == 0 ? std::string() : output.empty() ? std::string("differ") : output;
}

inline bool copyTree(const QString& from, const QString& to)
{
    return QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), from, to }) == 0;
}

// Dates every file below the folder back, as a release's files are older
// than any copy of them.
inline bool ageFiles(const QString& folder, int seconds)
{
    const QDateTime then = QDateTime::currentDateTime().addSecs(-seconds);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly) || !file.setFileTime(then, QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

// Installs a release by hand over the folder as an archive tool or `cp -a`
// does: each file written over in place (its inode kept) with the release's
// time and mode; an entry of the other type is removed first.
inline bool installByHand(const QString& release, const QString& folder)
{
    for (const QFileInfo& entry :
        QDir(release).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = folder + QLatin1Char('/') + entry.fileName();
        const QFileInfo there(target);
        if (entry.isDir()) {
            if ((there.exists() && !there.isDir() && !QFile::remove(target)) || !QDir().mkpath(target)
                || !installByHand(entry.filePath(), target))
                return false;
            continue;
        }
        if (there.isDir() && !QDir(target).removeRecursively())
            return false;
        if (there.exists())
            QFile::setPermissions(target, there.permissions() | QFileDevice::WriteOwner);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(fileText(entry.filePath())) < 0
            || !out.flush() || !out.setFileTime(entry.lastModified(), QFileDevice::FileModificationTime))
            return false;
        out.close();
        QFile::setPermissions(target, entry.permissions());
    }
    return true;
}

// A link's own target text.
inline QString linkText(const QString& path)
{
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QStringLiteral("<no link>") : QFile::decodeName(QByteArray(text, int(length)));
}

// A copy of the folder without the update's backup folders.
inline bool snapshot(const QString& folder, const QString& to)
{
    if (!copyTree(folder, to))
        return false;
    for (const QString& name : QDir(to).entryList({ QStringLiteral(".update-*") }, QDir::AllEntries | QDir::Hidden))
        if (!QDir(to + QLatin1Char('/') + name).removeRecursively())
            return false;
    return true;
}

// The update as unpacked: the program, a new release note and a data file.
struct UpdateFolders {
    UpdateFolders()
    {
        QDir().mkpath(source);
        QDir().mkpath(destination);
        writeTextFile(source + "/vexapixshrink", "#!/bin/sh\n", executable);
        writeTextFile(source + "/release-note.txt", "new notes");
        writeTextFile(source + "/data/new.txt", "new data");
        writeTextFile(destination + "/vexapixshrink", "#!/bin/sh\n# old\n", executable);
        writeTextFile(destination + "/release-note.txt", "old notes");
        writeTextFile(destination + "/only-here.txt", "mine");
        writeTextFile(destination + "/data/old.txt", "old data");
    }

    TempDir dir;
    QString source = QString::fromStdString((dir / "update" / "vexapixshrink").string());
    QString destination = QString::fromStdString((dir / "install folder").string());
};

} // namespace lumora::test

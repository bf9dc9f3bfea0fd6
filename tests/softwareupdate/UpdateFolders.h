#pragma once

// Folders for the installer tests: an unpacked update and an installation,
// and a comparison of two trees by `diff -r`.

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <string>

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

#pragma once

#include "TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace lumora::test {

// A folder standing in for "/" to the readers of control group limits: the
// process's /proc/self/cgroup and /proc/self/mountinfo, and the groups'
// folders under their mount points.
class FakeCgroupRoot {
public:
    // The mounts of a Debian 12 desktop: cgroup2 at /sys/fs/cgroup.
    static QByteArray unifiedMounts()
    {
        return "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
               "23 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
               "24 22 0:20 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n"
               "25 24 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
               "rw,nsdelegate,memory_recursiveprot\n";
    }

    // The process in the cgroup2 group at groupPath ("/user.slice/app.scope"),
    // with its folder and those above it made.
    void unifiedGroup(const QByteArray& groupPath)
    {
        write("proc/self/cgroup", "0::" + groupPath + "\n");
        write("proc/self/mountinfo", unifiedMounts());
        makeFolder("sys/fs/cgroup" + QString::fromUtf8(groupPath));
    }

    // Writes a file below the root, making its folders.
    void write(const QString& relative, const QByteArray& text) const
    {
        const QString path = filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
    }

    void makeFolder(const QString& relative) const { QDir().mkpath(filePath(relative)); }

    QString filePath(const QString& relative) const { return path() + QLatin1Char('/') + relative; }
    QString path() const { return QString::fromStdString(dir_.str()); }

private:
    TempDir dir_;
};

} // namespace lumora::test

#pragma once

// The picture decoder processes a process has started, seen from /proc, and
// pictures that keep one busy.

#include "HostilePictures.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace lumora::test {

// The children of parent whose program is the picture decoder; with
// minCpuTicks, those that have run that long (a decoder at work, not one
// waiting started).
inline std::vector<pid_t> decoderProcesses(pid_t parent = ::getpid(), long minCpuTicks = 0)
{
    std::vector<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13 || fields[0] == "Z" || fields[1].toInt() != parent
            || fields[11].toLong() + fields[12].toLong() < minCpuTicks)
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (command.open(QIODevice::ReadOnly) && command.readAll().split('\0').value(0).endsWith("/picture_decoder"))
            found.push_back(pid);
    }
    return found;
}

// Waits up to timeoutMs for a decoder child of parent at work (half a
// second of processor time); 0 when none came.
inline pid_t awaitDecoderProcess(pid_t parent = ::getpid(), int timeoutMs = 30000)
{
    const long ticks = ::sysconf(_SC_CLK_TCK) / 2;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const std::vector<pid_t> found = decoderProcesses(parent, ticks);
        if (!found.empty())
            return found.front();
        QThread::msleep(20);
    }
    return 0;
}

// True once parent has no decoder child left, waited for up to timeoutMs.
inline bool processGoneWithin(pid_t pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (QFile::exists(QStringLiteral("/proc/%1").arg(pid))) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// True once parent has no decoder child left, waited for up to timeoutMs.
inline bool noDecoderProcessWithin(int timeoutMs, pid_t parent = ::getpid())
{
    QElapsedTimer timer;
    timer.start();
    while (!decoderProcesses(parent).empty()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A picture that passes every header rule and takes a minute or more to
// decode: a progressive JPEG whose last scan repeats (SVGs that draw that
// long are refused by their rule).
inline QByteArray slowPicture()
{
    static const QByteArray bytes = repeatedScanJpeg(4096, 6000);
    return bytes;
}

} // namespace lumora::test

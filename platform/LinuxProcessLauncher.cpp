/*
 * Hands programs to QProcess, either detached or followed to their end. Both ways refuse an empty
 * name before a process is set up, and run blocks its caller with no time limit.
 */
#include "platform/LinuxProcessLauncher.h"

#include <QProcess>

namespace Platform {

bool LinuxProcessLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

bool LinuxProcessLauncher::run(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // Forwarded output cannot fill a pipe nobody reads.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    // The result tells only that the program started: a crash or a failing exit code still returns
    // true.
    process.waitForFinished(-1);
    return true;
}

} // namespace Platform

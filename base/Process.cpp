/*
 * Reduces each way of starting a program to a program name and an argument list, then lets the
 * mode decide before the launcher is reached.
 */
#include "base/Process.h"

#include "platform/PlatformServices.h"
#include "platform/ProcessLauncher.h"

#include <QProcess>

namespace Base {

bool Process::isElevationAvailable()
{
    return false;
}

bool Process::execute(const QString& program, const QString& arguments, Mode mode, bool wait)
{
    return execute(program, QProcess::splitCommand(arguments), mode, wait);
}

bool Process::execute(const QString& program, Mode mode, bool wait)
{
    return execute(program, QStringList(), mode, wait);
}

bool Process::execute(const QString& program, const QStringList& arguments, Mode mode, bool wait)
{
    switch (mode) {
    case Elevated:
        // Refused outright rather than started without the extra rights.
        return false;
    case Unelevated:
        // Waiting is not offered in this mode.
        if (wait)
            return false;
        break;
    case Normal:
    default:
        break;
    }
    ::Platform::ProcessLauncher& launcher = ::Platform::PlatformServices::processLauncher();
    return wait ? launcher.run(program, arguments) : launcher.startDetached(program, arguments);
}

bool Process::executeCommand(const QString& command, Mode mode, bool wait)
{
    QStringList words = QProcess::splitCommand(command);
    // takeFirst() needs a non-empty list, so a blank command ends here.
    if (words.isEmpty())
        return false;
    // Given "my tool" -v with those quotes, program becomes my tool and words keeps -v.
    const QString program = words.takeFirst();
    return execute(program, words, mode, wait);
}

} // namespace Base

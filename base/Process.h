#pragma once

#include <QString>
#include <QStringList>

namespace Base {

// Starts other programs. Programs always start from an argument list, never
// through a shell. Elevation is not available on this platform.
class Process {
public:
    // Any other value acts as Normal.
    enum Mode { Normal = 0, Elevated = 1, Unelevated = 2 };

    // False: a program cannot be started with administrator rights.
    static bool isElevationAvailable();

    // arguments is one text, split into arguments as QProcess::splitCommand
    // does (double quotes group, three double quotes give a literal one); no
    // shell sees it. True when the program started (and, with wait, ended).
    static bool execute(const QString& program, const QString& arguments, Mode mode, bool wait);
    static bool execute(const QString& program, Mode mode, bool wait);
    static bool execute(const QString& program, const QStringList& arguments, Mode mode, bool wait);

    // Runs a command text: its first word is the program, the rest its
    // arguments, split as above.
    static bool executeCommand(const QString& command, Mode mode, bool wait);
};

} // namespace Base

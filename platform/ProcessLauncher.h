#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

// Starts programs from a program and an argument list; no shell is involved,
// so every argument reaches the program exactly as given.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts the program and returns at once; true when it started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Starts the program and waits, without a time limit, until it ends;
    // true when it started.
    virtual bool run(const QString& program, const QStringList& arguments) = 0;
};

} // namespace Platform

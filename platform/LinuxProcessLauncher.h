#pragma once

#include "platform/ProcessLauncher.h"

namespace Platform {

// Starts programs with QProcess (fork and exec). A program name without a
// folder is looked up in PATH. The child inherits the working folder, the
// standard output and error; its standard input is empty.
class LinuxProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool run(const QString& program, const QStringList& arguments) override;
};

} // namespace Platform

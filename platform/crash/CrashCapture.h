#pragma once

#include <map>
#include <string>
#include <vector>

namespace Platform::Crash {

// Turns the process's fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// and so std::terminate) into reports: <id>.meta with the annotations and
// attachments, then <id>.dmp, a minidump of the crashing thread, both written
// by the crashing process itself from its signal handler. The process then
// ends by its own signal, through the action that was there before.
class CrashCapture {
public:
    // Prepares the report (id, paths, .meta content, buffers) and installs the
    // handlers, with an alternate signal stack for the calling thread, so that
    // its stack overflow is caught too. A later call replaces the prepared
    // report. False when nothing could be installed.
    static bool install(const std::string& pendingFolder, const std::map<std::string, std::string>& annotations,
        const std::vector<std::string>& attachments);

    // The id of the report that a crash would write now; empty before install.
    static std::string reportId();
};

} // namespace Platform::Crash

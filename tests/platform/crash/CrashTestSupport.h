#pragma once

// Runs the crash probe and the independent tools (lldb, readelf) for the
// crash tests; every wait is bounded.

#include "TempDir.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace lumora::test {

struct ProcessResult {
    bool started = false;
    bool timedOut = false; // killed at the bound
    int exitCode = -1; // when it exited
    int signal = 0; // the signal that ended it
    pid_t pid = 0;
    std::string out;
    std::string err;
};

// Runs a program from an argument list with extra "NAME=value" environment
// entries; its input is empty, its output and errors go through files in dir.
ProcessResult runBounded(const std::vector<std::string>& args, const TempDir& dir,
    std::chrono::seconds bound = std::chrono::seconds(60), const std::vector<std::string>& environment = {});

// The probe on the database folder with a fault and options.
ProcessResult runCrashProbe(const std::string& database, const std::string& fault, const TempDir& dir,
    const std::vector<std::string>& options = {});

// The full path of a program found in PATH; empty when missing.
std::string findProgram(const std::string& name);

// What lldb prints on stdout for one command on a minidump.
std::string lldbOnDump(const std::string& dumpPath, const std::string& command, const TempDir& dir);

// The GNU build id that readelf -n prints for an ELF file, lower-case hex.
std::string readelfBuildId(const std::string& path, const TempDir& dir);

// The UUID of the module at path in lldb's "image list" output, lower-case
// hex without dashes; empty when the path is not listed.
std::string lldbModuleUuid(const std::string& imageList, const std::string& path);

// The names in a folder, sorted; empty when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);

std::string fileContent(const std::string& path);

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::string fileName; // empty for a plain field
    std::string contentType;
    std::string content;
};

// The parts of a body with the boundary of its Content-Type value; empty when
// it is not well formed.
std::vector<FormPart> parseMultipart(const std::string& contentType, const std::string& body);

} // namespace lumora::test

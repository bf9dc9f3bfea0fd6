#pragma once

// Stand-ins for the crash handler program, written as scripts named
// "crashpad_handler" into a folder: they record their arguments (one a line)
// in "<folder>/crashpad_handler.args" and, when answering, say "R" and wait
// for the end of their input, then write "<folder>/crashpad_handler.ended".

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace lumora::test {

enum class FakeHandlerMode { answers, silent, exitsAtOnce };

inline std::string writeFakeCrashHandler(const std::string& folder, FakeHandlerMode mode)
{
    const std::string path = folder + "/crashpad_handler";
    std::ofstream script(path);
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
    switch (mode) {
    case FakeHandlerMode::answers:
        script << "printf R\ncat > /dev/null\necho ended > \"$0.ended\"\n";
        break;
    case FakeHandlerMode::silent:
        script << "exec sleep 60\n";
        break;
    case FakeHandlerMode::exitsAtOnce:
        script << "exit 1\n";
        break;
    }
    script.close();
    chmod(path.c_str(), 0700);
    return path;
}

} // namespace lumora::test

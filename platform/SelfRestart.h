#pragma once

#include <string>

namespace Platform {

// Starting the program again in place, as it was started: same arguments,
// argv[0] included, and the same process name.
class SelfRestart {
public:
    // The file the restart executes: the resolved target of link when that
    // path still names the same executable regular file, else link itself (a
    // replaced program shows its target as "<path> (deleted)").
    static std::string executablePath(const std::string& link = "/proc/self/exe");

    // libgomp reads its wait policy once, when it is loaded before main. Its
    // default keeps idle threads spinning, and on a busy machine they take the
    // processors the encoders wait for (measured: several times the CPU time
    // of a lossy PNG encode). Unless the user chose a policy, the program
    // starts itself again once with the passive one; it runs on with libgomp's
    // default when it cannot. The new start, calling this again, takes the
    // policy out of its environment, so that the programs it starts never
    // get it.
    static void withPassiveOpenMpWait(char** argv);
};

} // namespace Platform

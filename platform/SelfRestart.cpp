#include "platform/SelfRestart.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

std::string SelfRestart::executablePath(const std::string& link)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof target))
        return link;
    const std::string resolved(target, static_cast<std::size_t>(length));
    // Only the very file the link leads to: not another one put in its place.
    struct stat running {};
    struct stat named {};
    if (resolved.front() != '/' || ::stat(link.c_str(), &running) != 0 || ::stat(resolved.c_str(), &named) != 0
        || !S_ISREG(named.st_mode) || named.st_dev != running.st_dev || named.st_ino != running.st_ino
        || ::access(resolved.c_str(), X_OK) != 0)
        return link;
    return resolved;
}

namespace {

constexpr char policy[] = "OMP_WAIT_POLICY";
constexpr char passive[] = "PASSIVE";
// Tells the new start that the policy is the program's, not the user's.
constexpr char restartMarker[] = "LUMORA_RESTARTED_FOR_OPENMP_WAIT";

// The programs this one starts (the crash handler, decoders, a browser
// through xdg-open) get the environment the user gave it.
void dropPassiveWait()
{
    const char* value = std::getenv(policy);
    if (value && std::strcmp(value, passive) == 0)
        ::unsetenv(policy);
    ::unsetenv(restartMarker);
}

} // namespace

void SelfRestart::withPassiveOpenMpWait(char** argv)
{
    if (std::getenv(restartMarker)) {
        // libgomp has read the policy as it was loaded.
        dropPassiveWait();
        return;
    }
    if (std::getenv(policy))
        return;
    if (::setenv(policy, passive, 1) != 0 || ::setenv(restartMarker, "1", 1) != 0) {
        dropPassiveWait();
        return;
    }
    // The kernel names the process after the file executed: the program's own
    // file keeps its name, where the link would name it "exe".
    const std::string path = executablePath();
    ::execv(path.c_str(), argv);
    if (path != "/proc/self/exe")
        ::execv("/proc/self/exe", argv);
    dropPassiveWait();
}

} // namespace Platform

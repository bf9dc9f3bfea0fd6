#include "platform/SelfRestart.h"

#include <climits>
#include <cstdlib>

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

void SelfRestart::withPassiveOpenMpWait(char** argv)
{
    if (std::getenv("OMP_WAIT_POLICY"))
        return;
    if (::setenv("OMP_WAIT_POLICY", "PASSIVE", 1) != 0)
        return;
    // The kernel names the process after the file executed: the program's own
    // file keeps its name, where the link would name it "exe".
    const std::string path = executablePath();
    ::execv(path.c_str(), argv);
    if (path != "/proc/self/exe")
        ::execv("/proc/self/exe", argv);
}

} // namespace Platform

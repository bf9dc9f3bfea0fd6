/*
 * Holds the process's one launcher behind a mutex, creating the desktop's on demand and letting
 * another take its place.
 */
#include "platform/ShellLauncher.h"

#include "platform/ShellLauncherImpl.h"

#include <mutex>

namespace Platform {

namespace {

struct CurrentLauncher {
    std::mutex mutex;
    std::shared_ptr<ShellLauncher> launcher;
};

CurrentLauncher& currentLauncher()
{
    static CurrentLauncher current;
    return current;
}

} // namespace

ShellLauncher::~ShellLauncher() = default;

std::shared_ptr<ShellLauncher> ShellLauncher::current()
{
    auto& current = currentLauncher();
    std::lock_guard<std::mutex> lock(current.mutex);
    // Null before the first call and after setCurrent(nullptr), so a reset builds a new
    // ShellLauncherImpl only here.
    if (!current.launcher)
        current.launcher = std::make_shared<ShellLauncherImpl>();
    // The returned copy shares ownership: a launcher replaced meanwhile lives on until its callers
    // drop it.
    return current.launcher;
}

void ShellLauncher::setCurrent(std::shared_ptr<ShellLauncher> launcher)
{
    auto& current = currentLauncher();
    std::lock_guard<std::mutex> lock(current.mutex);
    current.launcher = std::move(launcher);
}

} // namespace Platform

#include "platform/PlatformServices.h"

#include "platform/LinuxInstanceLock.h"
#include "platform/LinuxMachineFacts.h"
#include "platform/LinuxProcessLauncher.h"
#include "platform/LogindSleepInhibitor.h"
#include "platform/XdgAutoStartEntry.h"

namespace Platform {
namespace {

template <class Interface, class Linux>
std::unique_ptr<Interface>& slot()
{
    static std::unique_ptr<Interface> current = std::make_unique<Linux>();
    return current;
}

template <class Interface, class Linux>
void replace(std::unique_ptr<Interface> next)
{
    slot<Interface, Linux>() = next ? std::move(next) : std::make_unique<Linux>();
}

} // namespace

AutoStartEntry& PlatformServices::autoStartEntry()
{
    return *slot<AutoStartEntry, XdgAutoStartEntry>();
}

SleepInhibitor& PlatformServices::sleepInhibitor()
{
    return *slot<SleepInhibitor, LogindSleepInhibitor>();
}

ProcessLauncher& PlatformServices::processLauncher()
{
    return *slot<ProcessLauncher, LinuxProcessLauncher>();
}

const MachineFacts& PlatformServices::machineFacts()
{
    return *slot<MachineFacts, LinuxMachineFacts>();
}

InstanceLock& PlatformServices::instanceLock()
{
    return *slot<InstanceLock, LinuxInstanceLock>();
}

void PlatformServices::setAutoStartEntry(std::unique_ptr<AutoStartEntry> entry)
{
    replace<AutoStartEntry, XdgAutoStartEntry>(std::move(entry));
}

void PlatformServices::setSleepInhibitor(std::unique_ptr<SleepInhibitor> inhibitor)
{
    replace<SleepInhibitor, LogindSleepInhibitor>(std::move(inhibitor));
}

void PlatformServices::setProcessLauncher(std::unique_ptr<ProcessLauncher> launcher)
{
    replace<ProcessLauncher, LinuxProcessLauncher>(std::move(launcher));
}

void PlatformServices::setMachineFacts(std::unique_ptr<MachineFacts> facts)
{
    replace<MachineFacts, LinuxMachineFacts>(std::move(facts));
}

void PlatformServices::setInstanceLock(std::unique_ptr<InstanceLock> lock)
{
    replace<InstanceLock, LinuxInstanceLock>(std::move(lock));
}

} // namespace Platform

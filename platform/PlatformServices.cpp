/*
 * Hands out one process-wide object per platform interface and lets callers swap it. Each accessor
 * dereferences a static pointer kept by slot, and each setter goes through replace to the same
 * pointer. An accessor and its setter must name the same pair of types, since the pair selects the
 * pointer.
 */
#include "platform/PlatformServices.h"

#include "platform/FreedesktopNotifications.h"
#include "platform/IniUninstallRecordStore.h"
#include "platform/LinuxInstanceLock.h"
#include "platform/LinuxMachineFacts.h"
#include "platform/LinuxProcessLauncher.h"
#include "platform/LogindSleepInhibitor.h"
#include "platform/PortalColorSchemeSource.h"
#include "platform/XdgMailHandler.h"
#include "platform/XdgAutoStartEntry.h"

namespace Platform {
namespace {

// Each pair of template arguments gets its own instantiation and so its own static pointer. It is
// returned by reference so that replace can assign to it.
template <class Interface, class Linux>
std::unique_ptr<Interface>& slot()
{
    // The Linux object is built at the first call for this pair, not at program start, and even
    // when that call comes from a setter.
    static std::unique_ptr<Interface> current = std::make_unique<Linux>();
    return current;
}

template <class Interface, class Linux>
void replace(std::unique_ptr<Interface> next)
{
    // Null is turned into a new Linux object here, so the slot is never empty and accessors need
    // no check. The assignment destroys the previous object: a reference obtained earlier from the
    // accessor dangles afterwards, so fetch it again after a replacement.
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
    // The slot holds a non-const object; only the returned reference adds const.
    return *slot<MachineFacts, LinuxMachineFacts>();
}

InstanceLock& PlatformServices::instanceLock()
{
    return *slot<InstanceLock, LinuxInstanceLock>();
}

DesktopNotifications& PlatformServices::desktopNotifications()
{
    return *slot<DesktopNotifications, FreedesktopNotifications>();
}

const ColorSchemeSource& PlatformServices::colorSchemeSource()
{
    return *slot<ColorSchemeSource, PortalColorSchemeSource>();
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

void PlatformServices::setDesktopNotifications(std::unique_ptr<DesktopNotifications> notifications)
{
    replace<DesktopNotifications, FreedesktopNotifications>(std::move(notifications));
}

void PlatformServices::setColorSchemeSource(std::unique_ptr<ColorSchemeSource> source)
{
    replace<ColorSchemeSource, PortalColorSchemeSource>(std::move(source));
}

MailHandler& PlatformServices::mailHandler()
{
    return *slot<MailHandler, XdgMailHandler>();
}

void PlatformServices::setMailHandler(std::unique_ptr<MailHandler> handler)
{
    replace<MailHandler, XdgMailHandler>(std::move(handler));
}

UninstallRecordStore& PlatformServices::uninstallRecordStore()
{
    return *slot<UninstallRecordStore, IniUninstallRecordStore>();
}

void PlatformServices::setUninstallRecordStore(std::unique_ptr<UninstallRecordStore> store)
{
    // Naming another Linux class here would still compile, but would fill a separate slot that
    // uninstallRecordStore() does not read.
    replace<UninstallRecordStore, IniUninstallRecordStore>(std::move(store));
}

} // namespace Platform

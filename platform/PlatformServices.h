#pragma once

#include <memory>

namespace Platform {

class AutoStartEntry;
class DesktopNotifications;
class InstanceLock;
class ColorSchemeSource;
class MachineFacts;
class MailHandler;
class ProcessLauncher;
class SleepInhibitor;
class UninstallRecordStore;

// The process-wide implementations of the platform interfaces: the Linux ones
// unless a test put others in place. Used from the Qt main thread.
class PlatformServices {
public:
    static AutoStartEntry& autoStartEntry();
    static SleepInhibitor& sleepInhibitor();
    static ProcessLauncher& processLauncher();
    static const MachineFacts& machineFacts();
    static InstanceLock& instanceLock();
    static DesktopNotifications& desktopNotifications();
    static const ColorSchemeSource& colorSchemeSource();
    static MailHandler& mailHandler();
    static UninstallRecordStore& uninstallRecordStore();

    // Replace an implementation; null restores the Linux one.
    static void setAutoStartEntry(std::unique_ptr<AutoStartEntry> entry);
    static void setSleepInhibitor(std::unique_ptr<SleepInhibitor> inhibitor);
    static void setProcessLauncher(std::unique_ptr<ProcessLauncher> launcher);
    static void setMachineFacts(std::unique_ptr<MachineFacts> facts);
    static void setInstanceLock(std::unique_ptr<InstanceLock> lock);
    static void setDesktopNotifications(std::unique_ptr<DesktopNotifications> notifications);
    static void setColorSchemeSource(std::unique_ptr<ColorSchemeSource> source);
    static void setMailHandler(std::unique_ptr<MailHandler> handler);
    static void setUninstallRecordStore(std::unique_ptr<UninstallRecordStore> store);
};

} // namespace Platform

#pragma once

#include <memory>

namespace Platform {

class AutoStartEntry;
class InstanceLock;
class MachineFacts;
class ProcessLauncher;
class SleepInhibitor;

// The process-wide implementations of the platform interfaces: the Linux ones
// unless a test put others in place. Used from the Qt main thread.
class PlatformServices {
public:
    static AutoStartEntry& autoStartEntry();
    static SleepInhibitor& sleepInhibitor();
    static ProcessLauncher& processLauncher();
    static const MachineFacts& machineFacts();
    static InstanceLock& instanceLock();

    // Replace an implementation; null restores the Linux one.
    static void setAutoStartEntry(std::unique_ptr<AutoStartEntry> entry);
    static void setSleepInhibitor(std::unique_ptr<SleepInhibitor> inhibitor);
    static void setProcessLauncher(std::unique_ptr<ProcessLauncher> launcher);
    static void setMachineFacts(std::unique_ptr<MachineFacts> facts);
    static void setInstanceLock(std::unique_ptr<InstanceLock> lock);
};

} // namespace Platform

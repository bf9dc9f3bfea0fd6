#pragma once

#include "platform/SleepInhibitor.h"

#include <QDBusUnixFileDescriptor>

namespace Platform {

// A "sleep" block lock of systemd-logind (org.freedesktop.login1), taken on
// the system bus. The lock lasts while its file descriptor is open, so it
// also ends with the process. Without a system bus nothing is held.
class LogindSleepInhibitor : public SleepInhibitor {
public:
    bool acquire(const QString& who, const QString& why) override;
    void release() override;
    bool isHeld() const override;

private:
    QDBusUnixFileDescriptor lock_;
};

} // namespace Platform

/*
 * Puts a stored user permission in front of the platform's sleep inhibitor. File-level flags hold
 * the state: load() fills the permission from the settings once, before its first use, and
 * setPreventing() takes or releases the hold only when the request differs from what it last
 * recorded. Withdrawing the permission does not itself release a hold; setPreventing(false) does.
 */
#include "base/SystemSleep.h"

#include "base/SafeSingletonImpl.h"
#include "base/StoredSettings.h"

#include "platform/PlatformServices.h"
#include "platform/SleepInhibitor.h"

#include <QCoreApplication>

namespace Base {
namespace {

const QString settingKey = QStringLiteral("Settings/preventSleep");

// Process-wide state, used from the Qt main thread only.
bool loaded = false;
bool permitted = false;
bool preventing = false;

void load()
{
    if (loaded)
        return;
    permitted = StoredSettings().preferenceFlag(settingKey, false);
    loaded = true;
}

} // namespace

template class SafeSingleton<SystemSleep>;

SystemSleep::SystemSleep() = default;

bool SystemSleep::available() const
{
    return true;
}

bool SystemSleep::enabled() const
{
    load();
    return permitted;
}

void SystemSleep::setEnabled(bool value)
{
    load();
    if (value == permitted)
        return;
    // Set before the signal, so that a slot calling enabled() reads the new value.
    permitted = value;
    if (SystemSleep* object = instance())
        emit object->preventingEnabledChanged();
    StoredSettings().setPreference(settingKey, value);
}

void SystemSleep::setPreventing(bool on)
{
    load();
    if (on == preventing)
        return;
    // Without permission nothing new is held, but a hold taken earlier can
    // always be given back.
    if (on && !permitted)
        return;
    ::Platform::SleepInhibitor& inhibitor = ::Platform::PlatformServices::sleepInhibitor();
    if (on)
        inhibitor.acquire(QCoreApplication::applicationName(), QStringLiteral("Work in progress"));
    else
        inhibitor.release();
    preventing = on;
}

void SystemSleep::forgetStateForTesting()
{
    // Clears the flags only: a hold still taken is not released at the inhibitor.
    loaded = false;
    permitted = false;
    preventing = false;
}

bool SystemSleep::isPreventing()
{
    load();
    return preventing;
}

bool SystemSleep::hasStoredSetting()
{
    return StoredSettings().hasPreference(settingKey);
}

} // namespace Base

/*
 * Registers two types by name with Qt and lets any number of units request that registration as a
 * pre-routine, with one shared flag keeping it to a single installation.
 */
#include "softwareupdate/MetaTypes.h"

#include "softwareupdate/Manager.h"
#include "softwareupdate/Patch.h"

#include "base/PreRoutine.h"

#include <atomic>

namespace SoftwareUpdate {

namespace {
// Constant-initialized, so it is valid even when another unit's static initializer gets here
// first.
std::atomic_bool preRoutineInstalled{false};
} // namespace

void registerMetaTypes()
{
    qRegisterMetaType<Manager*>("SoftwareUpdate::Manager *");
    qRegisterMetaType<Patch>("SoftwareUpdate::Patch");
}

const void* registerMetaTypesPreRoutine(const void* anchor)
{
    Base::addPreRoutineOnce(preRoutineInstalled, &registerMetaTypes);
    return anchor;
}

} // namespace SoftwareUpdate

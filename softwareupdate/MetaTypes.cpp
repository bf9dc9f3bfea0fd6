#include "softwareupdate/MetaTypes.h"

#include "softwareupdate/Manager.h"
#include "softwareupdate/Patch.h"

#include <QCoreApplication>

#include <atomic>

namespace SoftwareUpdate {

namespace {
std::atomic<bool> preRoutineInstalled{false};
} // namespace

void registerMetaTypes()
{
    qRegisterMetaType<Manager*>("SoftwareUpdate::Manager *");
    qRegisterMetaType<Patch>("SoftwareUpdate::Patch");
}

int registerMetaTypesPreRoutine(int value)
{
    if (!preRoutineInstalled.exchange(true))
        qAddPreRoutine(&registerMetaTypes);
    return value;
}

} // namespace SoftwareUpdate

#include "base/CrashDump.h"

#include "base/SafeSingletonImpl.h"

namespace Base {

template class SafeSingleton<CrashDump>;

CrashDump::CrashDump() = default;

} // namespace Base

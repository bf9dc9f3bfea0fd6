#include "base/CrashDump.h"

#include "base/SafeSingletonAccessor.h"

namespace Base {

template <>
CrashDump* SafeSingleton<CrashDump>::instance()
{
    return SafeSingletonAccessor::instance<CrashDump>();
}

template <>
void SafeSingleton<CrashDump>::destroyInstance()
{
    SafeSingletonAccessor::destroy<CrashDump>();
}

CrashDump::CrashDump() = default;

} // namespace Base

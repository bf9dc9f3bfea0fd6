/*
 * Swaps the flag atomically, so among racing callers just one registers the routine.
 */
#include "base/PreRoutine.h"

namespace Base {

void addPreRoutineOnce(std::atomic_bool& installed, QtStartUpFunction routine)
{
    if (!installed.exchange(true))
        qAddPreRoutine(routine);
}

} // namespace Base

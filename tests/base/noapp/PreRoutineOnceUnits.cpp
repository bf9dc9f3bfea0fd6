/*
 * Registers one counting routine under a shared flag, from its own static initialiser and whenever
 * another unit calls its function.
 */
#include "PreRoutineOnceUnits.h"

#include "base/PreRoutine.h"

namespace {

int runs = 0;
std::atomic_bool installed{false};

void countingRoutine()
{
    ++runs;
}

const bool asked = (askForCountingRoutine(), true);

} // namespace

void askForCountingRoutine()
{
    Base::addPreRoutineOnce(installed, &countingRoutine);
}

int countingRoutineRuns()
{
    return runs;
}

bool otherUnitAsked()
{
    return asked;
}

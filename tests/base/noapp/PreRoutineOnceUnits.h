#pragma once

// The counting routine and the two units that ask for it.
void askForCountingRoutine();
int countingRoutineRuns();
bool otherUnitAsked();

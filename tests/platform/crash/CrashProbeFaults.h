#pragma once

// The faults of the crash probe, each in a function of its own that the
// debugger must find in the report's frames. Built without the sanitizers'
// checks for null and division, so that the fault itself happens.

void crashNullWrite();
void crashBusError(const char* folder);
void crashTrap();
int crashDivideByZero(int value);
void crashAbort();
void crashThrowFromNoexcept() noexcept;
int crashRecursion(int depth);
void crashOnSecondThread();
void crashOnTwoThreads();

#pragma once

#include <QCoreApplication>

#include <atomic>

namespace Base {

// Hands routine to qAddPreRoutine on the first call for its flag and does
// nothing on later calls, so a routine asked for by many units runs once
// when the application object is constructed.
void addPreRoutineOnce(std::atomic_bool& installed, QtStartUpFunction routine);

} // namespace Base

#pragma once

#include <QString>

namespace Base {

// What the exception being handled says, for a log line; called inside a
// catch block only.
QString caughtException();

} // namespace Base

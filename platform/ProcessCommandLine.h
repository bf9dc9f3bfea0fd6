#pragma once

#include <QStringList>

namespace Platform {

// The arguments the process was started with, program path first, read from
// /proc/self/cmdline. Each is decoded as UTF-8 whatever the locale says;
// bytes that are not UTF-8 become replacement characters. Works before any
// Qt application object exists. reserve sizes the list in advance.
QStringList processCommandLine(int reserve = 0);

} // namespace Platform

#pragma once

namespace Base {

// Makes the framework's signal-argument records and enumerations known to
// Qt's type system; safe to run more than once.
void registerMetaTypes();

// Installs registerMetaTypes as a Qt pre-routine on the first call and does
// nothing on later calls. Returns its argument, so that a unit can call it in
// the initializer of a static object.
int addMetaTypesPreRoutine(int value);

} // namespace Base

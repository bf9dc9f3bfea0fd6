#pragma once

namespace SoftwareUpdate {

// Makes "SoftwareUpdate::Manager *" and "SoftwareUpdate::Patch" known to
// Qt's type system; safe to run more than once.
void registerMetaTypes();

// Installs registerMetaTypes as a Qt pre-routine on the first call and does
// nothing on later calls. Returns its argument unchanged, so that a unit can
// call it in the initializer of a namespace-scope constant.
const void* registerMetaTypesPreRoutine(const void* anchor);

} // namespace SoftwareUpdate

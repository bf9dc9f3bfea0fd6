#pragma once

namespace Notification {

// Registers the module "lumora.notification" 1.0: the kind and pointer
// metatypes, the two filters and the kind holder as uncreatable types and the
// singleton Center (the process-wide centre, owned by C++). Runs once.
void registerQmlTypes();
// Installs registerQmlTypes as a Qt pre-routine once; returns its argument.
const void* registerQmlTypesPreRoutine(const void* anchor);

} // namespace Notification

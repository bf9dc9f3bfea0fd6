#pragma once

namespace VexaBase::Qml {

// Loads the bundles "vexabase" ("lumora.vexa") and "vexabase_gui"
// ("lumora.vexa.gui"), both under "qrc:/vexabase/Qml". Calling it again changes nothing.
void initResources();

} // namespace VexaBase::Qml

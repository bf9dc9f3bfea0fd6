#pragma once

namespace Gui {

// Registers the gui value and pointer types under the names their properties
// use, the text conversion of a combo-box item, and builds the emoji table.
// Runs once however often it is called; main thread, before any QML engine.
void registerTypes();

// Installs registerTypes as a Qt pre-routine; call it before the application
// object is made. Later calls do nothing.
void registerTypesPreRoutine();

} // namespace Gui

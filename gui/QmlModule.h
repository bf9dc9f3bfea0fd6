#pragma once

namespace Gui::Qml {

// Registers the QML module "lumora.gui" 1.0 and the uncreatable
// ListModelWithIndex of "lumora.base". Runs once however often it is called.
void registerModule();

// Installs registerModule as a Qt pre-routine; call it before the application
// object is made. Later calls do nothing.
void registerModulePreRoutine();

} // namespace Gui::Qml

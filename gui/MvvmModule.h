#pragma once

namespace Mvvm::Qml {

// Registers the QML module "lumora.mvvm" 1.0 (the singleton "Dialog") and
// the dialog enumerations as meta types. Runs once however often it is called.
void registerModule();

// Installs registerModule as a Qt pre-routine, so that it runs while the
// application object is constructed; later calls do nothing.
void registerModulePreRoutine();

} // namespace Mvvm::Qml

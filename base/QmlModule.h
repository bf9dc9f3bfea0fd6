#pragma once

namespace Base::Qml {

// Registers the QML module "lumora.base" 1.0. Runs once however often it is
// called.
void registerModule();

// Installs registerModule as a Qt pre-routine, so that it runs while the
// application object is constructed; later calls do nothing.
void registerModulePreRoutine();

} // namespace Base::Qml

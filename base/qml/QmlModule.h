#pragma once

namespace Base::Qml {

// Registers the types of the QML module "lumora.base" 1.0. Runs once however
// often it is called. The module's JavaScript libraries are the resource
// bundle "base" (":/base/qml/lumora/base/", import path "qrc:/base/qml"):
// whoever links this library calls Q_INIT_RESOURCE(base).
void registerModule();

// Installs registerModule as a Qt pre-routine, so that it runs while the
// application object is constructed; later calls do nothing.
void registerModulePreRoutine();

} // namespace Base::Qml

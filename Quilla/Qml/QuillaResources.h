#pragma once

namespace Quilla::Qml {

// Loads the bundles "quilla" (the QML modules under "qrc:/Quilla/Qml") and
// "quilla_images" (the pictures under ":/image"). Calling it again changes nothing.
void initResources();

} // namespace Quilla::Qml

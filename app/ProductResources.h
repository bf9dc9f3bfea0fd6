#pragma once

namespace VexaPixshrink {

// Loads the product's bundles: "qml" (":/qml", ":/Gui"), "translations",
// "images", "icons" and "audio". Calling it again changes nothing.
void initResources();

} // namespace VexaPixshrink

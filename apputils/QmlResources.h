#pragma once

namespace AppUtils::Qml {

// Loads the bundle "apputils": the module "lumora.view.apputils" under
// "qrc:/AppUtils/Qml". Calling it again changes nothing.
void initResources();

} // namespace AppUtils::Qml

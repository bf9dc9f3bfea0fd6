#pragma once

#include <QStringList>

namespace AppUtils {

// The arguments (program path first) as Qt 5.15's application object leaves
// them to the program: its own options and their values taken out, as
// QCoreApplication, QGuiApplication, QApplication and the xcb platform plugin
// take them. Works before any application object exists.
QStringList argumentsLeftByQt(const QStringList& arguments);

} // namespace AppUtils

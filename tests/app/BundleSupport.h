#pragma once

#include <QStringList>

namespace lumora::test {

// Registers all fourteen resource bundles by name; safe to call again.
void initAllBundles();

// Every file below a resource folder, as full ":/" paths, in listing order.
QStringList resourceFiles(const QString& root);

} // namespace lumora::test

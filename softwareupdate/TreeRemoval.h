#pragma once

#include <QString>

namespace SoftwareUpdate {

// Removes an entry and, where it is a real folder, everything in it, without
// ever following a symbolic link: a link, at the top or anywhere inside, is
// removed as a link and what it points to stays. Each folder is opened
// without following links, so a folder swapped for a link meanwhile is not
// entered either.
class TreeRemoval {
public:
    // True when nothing is left at the path, also when nothing was there.
    // Else error, when given, is told why: the error of the first call
    // that failed (EINVAL for a path that names no entry of its own).
    static bool remove(const QString& path, QString* error = nullptr);
};

} // namespace SoftwareUpdate

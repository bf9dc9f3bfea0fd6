#pragma once

#include "lumora/archive/DecodeDelegate.h"

#include <string>

namespace lumora::lzmacxx {

// Writes every entry of the 7z archive below targetFolder (both paths UTF-8).
// 0 done, 1 cancelled, 2 the archive cannot be opened or an entry cannot be
// decoded, 3 a folder or an output file cannot be created or written, or an
// entry is refused (a name leaving the target, a link or a device), 4 no memory
// for a name (kept for callers; cannot occur here), 5 a file-system exception.
// At most one message comes before a non-zero result; files written before a
// failure stay.
int extract(DecodeDelegate& delegate, const std::string& archivePath, const std::string& targetFolder);

} // namespace lumora::lzmacxx

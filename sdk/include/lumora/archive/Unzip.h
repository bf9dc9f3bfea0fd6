#pragma once

#include "lumora/archive/UnzipDelegate.h"

#include <string>

namespace lumora::minizipcxx {

// Writes every entry of the zip archive below targetFolder (both paths UTF-8).
// 0 done, 1 an exception while extracting an entry, 2 a zip call failed (a
// checksum error included), 3 a folder or an output file cannot be created, or
// an entry is refused (a name leaving the target or too long, a link or a
// device), 4 the archive cannot be opened (no message), 5 cancelled, 6 an
// output file cannot be written. At most one message comes before a non-zero
// result, a "permissions error" excepted, which does not stop the extraction;
// files written before a failure stay.
int unzip(UnzipDelegate& delegate, const std::string& archivePath, const std::string& targetFolder);

} // namespace lumora::minizipcxx

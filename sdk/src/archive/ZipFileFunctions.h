#pragma once

#include <minizip/ioapi.h>

namespace lumora::archive {

// minizip's 64-bit file functions over the C runtime, names in UTF-8.
zlib_filefunc64_def zipFileFunctions();

} // namespace lumora::archive

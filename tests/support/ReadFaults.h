#pragma once

#include <sys/types.h>

#include <string>

namespace lumora::test {

// Reads of one file that fail with EIO over a block of its bytes, as at a
// bad block of a disk: a program linking this gets, from fdopen, a stream
// over that file's descriptor whose reads of the block fail (reads before
// and after it read the file). Other files are opened as usual.
class ReadFaults {
public:
    // The reads of the file at path (the file, whatever name opens it)
    // from byte from up to byte to fail from now on.
    static void failBlock(const std::string& path, off64_t from, off64_t to);
    static void clear();
};

} // namespace lumora::test

#pragma once

#include <ctime>

#include <sys/stat.h>
#include <sys/types.h>

namespace lumora {

// What tells that an open file was written: its size and its modification and
// change times. A reader that takes it before reading and again after knows
// whether it read one state of the file. A stamp that could not be taken
// matches none: such a file counts as written.
struct FileStamp {
    bool taken = false;
    off_t size = 0;
    timespec modified {};
    timespec changed {};

    static FileStamp of(const struct stat& status);
    // The stamp of the file open at fd; not taken when fstat fails.
    static FileStamp of(int fd);

    bool sameAs(const FileStamp& other) const;
};

} // namespace lumora

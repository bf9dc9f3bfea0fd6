#pragma once

#include <cstdint>

#include <sys/stat.h>

namespace lumora {

// A file as its writer left it, told by the descriptor it wrote once the data
// was synced (or by the name it was linked to, where that shows it otherwise):
// which file it is (device and inode) and what it held then. A name that later
// names another file, or this one changed, is not it.
struct WrittenFile {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t bytes = 0;
    int64_t modifiedNs = 0; // since the epoch

    static WrittenFile of(const struct stat& status);

    // Whether status describes this very file, unchanged since it was written.
    bool isUnchanged(const struct stat& status) const;
};

} // namespace lumora

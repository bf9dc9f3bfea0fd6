#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

    // The type (statfs's f_type) of the file system that holds path; none,
    // with errno set, when it cannot be asked.
    static std::optional<int64_t> fileSystemTypeAt(const std::string& path);

    // Whether a file system of this type keeps a file's inode number while
    // the file lasts. vfat and exfat number a file each time they read it in,
    // FUSE without numbers of its own (exfat-fuse, sshfs) each time it looks
    // it up: a file the kernel let go of comes back with another number.
    static bool keepsInodeNumbers(int64_t fileSystemType);

    // Whether status describes this very file, unchanged since it was written.
    bool isUnchanged(const struct stat& status) const;

    // The same, on the file system of fileSystemType: where it does not keep
    // inode numbers, the file at the name looked at, on the same device, of
    // the size and modification time written is this one. An unknown type is
    // taken as one that keeps them.
    bool isUnchanged(const struct stat& status, std::optional<int64_t> fileSystemType) const;
};

} // namespace lumora

#pragma once

#include "platform/OwnedFd.h"

#include <cstdint>
#include <memory>

namespace Platform {

// Pixels handed from a helper process to the program without a copy: an
// anonymous file in memory (memfd) that the helper fills, seals against
// shrinking and sends, and that the program maps. The pages live while a
// mapping or descriptor does, in neither process's address-space limit once
// the helper is gone. A file whose mappings are gone can be filled again.
class SharedMemory {
public:
    // A new file of size bytes; empty when it cannot be made.
    static OwnedFd create(const char* name, uint64_t size);
    static std::shared_ptr<unsigned char> mapWritable(int fd, uint64_t size);
    // Forbids making the file smaller from now on, so that a mapping of it
    // never loses its pages (a read past the end would be a SIGBUS).
    static bool sealAgainstShrinking(int fd);
    // Maps a file for reading; null unless it is sealed against shrinking
    // and holds at least size bytes.
    static std::shared_ptr<const unsigned char> mapUnshrinkable(int fd, uint64_t size);
    // Readies a file to be filled again with size bytes, grown when it is
    // smaller; false unless it carries the seal against shrinking alone.
    static bool reuse(int fd, uint64_t size);
    // Frees the file's pages, also under the mappings other processes hold
    // (they read zeros); its size stays.
    static bool discard(int fd);
    // Whether two descriptors stand for one file.
    static bool sameFile(int a, int b);
    // The file's size, 0 when it cannot be told.
    static uint64_t size(int fd);
};

} // namespace Platform

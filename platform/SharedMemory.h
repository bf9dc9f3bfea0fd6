#pragma once

#include "platform/OwnedFd.h"

#include <cstdint>
#include <memory>

namespace Platform {

// Pixels handed from a helper process to the program without a copy: an
// anonymous file in memory (memfd) that the helper fills, seals and sends,
// and that the program maps. The pages live while a mapping or descriptor
// does, in neither process's address-space limit once the helper is gone.
class SharedMemory {
public:
    // A new file of size bytes; empty when it cannot be made.
    static OwnedFd create(const char* name, uint64_t size);
    static std::shared_ptr<unsigned char> mapWritable(int fd, uint64_t size);
    // Forbids any later change of the file's size or content. Every writable
    // mapping must be gone first.
    static bool seal(int fd);
    // Maps a sealed file for reading; null unless it is sealed against
    // writing and shrinking and holds at least size bytes, so that what it
    // shows cannot change or vanish under the reader.
    static std::shared_ptr<const unsigned char> mapSealed(int fd, uint64_t size);
};

} // namespace Platform

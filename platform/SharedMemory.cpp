#include "platform/SharedMemory.h"

#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

template <typename T>
std::shared_ptr<T> map(int fd, uint64_t size, int protection)
{
    if (size == 0 || size > static_cast<uint64_t>(SIZE_MAX))
        return nullptr;
    // A picture's pixels are written or read whole: mapped at once rather
    // than a page fault at a time.
    void* address = ::mmap(nullptr, static_cast<size_t>(size), protection, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<T>(static_cast<T*>(address),
        [size](T* pixels) { ::munmap(const_cast<void*>(static_cast<const void*>(pixels)), static_cast<size_t>(size)); });
}

} // namespace

OwnedFd SharedMemory::create(const char* name, uint64_t size)
{
    OwnedFd fd(::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd || ::ftruncate(fd.get(), static_cast<off_t>(size)) != 0)
        return OwnedFd();
    return fd;
}

std::shared_ptr<unsigned char> SharedMemory::mapWritable(int fd, uint64_t size)
{
    return map<unsigned char>(fd, size, PROT_READ | PROT_WRITE);
}

bool SharedMemory::sealAgainstShrinking(int fd)
{
    return ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK) == 0;
}

std::shared_ptr<const unsigned char> SharedMemory::mapUnshrinkable(int fd, uint64_t size)
{
    const int seals = ::fcntl(fd, F_GET_SEALS);
    if (seals < 0 || !(seals & F_SEAL_SHRINK) || SharedMemory::size(fd) < size)
        return nullptr;
    return map<const unsigned char>(fd, size, PROT_READ);
}

bool SharedMemory::reuse(int fd, uint64_t size)
{
    // Only the seal the helper sets: any other (a write seal of any kind, one
    // against growing, a seal of a newer kernel) may keep the next picture out.
    if (::fcntl(fd, F_GET_SEALS) != F_SEAL_SHRINK || size > static_cast<uint64_t>(INT64_MAX))
        return false;
    const uint64_t now = SharedMemory::size(fd);
    if (now >= size)
        return now > 0;
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool SharedMemory::discard(int fd)
{
    const uint64_t bytes = size(fd);
    return bytes == 0
        || ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0;
}

bool SharedMemory::sameFile(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

uint64_t SharedMemory::size(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

} // namespace Platform

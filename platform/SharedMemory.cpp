#include "platform/SharedMemory.h"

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

bool SharedMemory::seal(int fd)
{
    return ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
}

std::shared_ptr<const unsigned char> SharedMemory::mapSealed(int fd, uint64_t size)
{
    const int seals = ::fcntl(fd, F_GET_SEALS);
    struct stat info {};
    if (seals < 0 || (seals & (F_SEAL_SHRINK | F_SEAL_WRITE)) != (F_SEAL_SHRINK | F_SEAL_WRITE)
        || ::fstat(fd, &info) != 0 || info.st_size < 0 || static_cast<uint64_t>(info.st_size) < size)
        return nullptr;
    return map<const unsigned char>(fd, size, PROT_READ);
}

} // namespace Platform

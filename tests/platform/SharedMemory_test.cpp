// Shared memory between a helper and the program: what seals allow, and
// what a mapping asks of them.
#include "platform/SharedMemory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using Platform::OwnedFd;
using Platform::SharedMemory;

namespace {

OwnedFd segment(uint64_t size)
{
    OwnedFd fd = SharedMemory::create("test segment", size);
    EXPECT_TRUE(fd && SharedMemory::sealAgainstShrinking(fd.get()));
    return fd;
}

} // namespace

TEST(SharedMemory, ReusedFileGrowsButAShrinkSealedOneNeverShrinks)
{
    OwnedFd fd = segment(4096);
    EXPECT_TRUE(SharedMemory::reuse(fd.get(), 1000));
    EXPECT_EQ(SharedMemory::size(fd.get()), 4096u);
    EXPECT_TRUE(SharedMemory::reuse(fd.get(), 10000));
    EXPECT_EQ(SharedMemory::size(fd.get()), 10000u);
    EXPECT_NE(::ftruncate(fd.get(), 100), 0);
    EXPECT_TRUE(SharedMemory::mapUnshrinkable(fd.get(), 10000));
    EXPECT_FALSE(SharedMemory::mapUnshrinkable(fd.get(), 10001));
    // Not sealed against shrinking: not mapped.
    const OwnedFd loose = SharedMemory::create("loose", 4096);
    EXPECT_FALSE(SharedMemory::mapUnshrinkable(loose.get(), 4096));
}

TEST(SharedMemory, FileSealedAgainstWritingOrGrowingIsNotFilledAgain)
{
    OwnedFd writeSealed = segment(4096);
    ASSERT_EQ(::fcntl(writeSealed.get(), F_ADD_SEALS, F_SEAL_WRITE), 0);
    EXPECT_FALSE(SharedMemory::reuse(writeSealed.get(), 100));
    OwnedFd growSealed = segment(4096);
    ASSERT_EQ(::fcntl(growSealed.get(), F_ADD_SEALS, F_SEAL_GROW), 0);
    EXPECT_TRUE(SharedMemory::reuse(growSealed.get(), 4096));
    EXPECT_FALSE(SharedMemory::reuse(growSealed.get(), 4097));
    EXPECT_FALSE(SharedMemory::reuse(-1, 1));
}

TEST(SharedMemory, SameFileIsTheFileNotTheDescriptor)
{
    const OwnedFd first = segment(4096);
    const OwnedFd again(::fcntl(first.get(), F_DUPFD_CLOEXEC, 0));
    const OwnedFd other = segment(4096);
    EXPECT_TRUE(SharedMemory::sameFile(first.get(), again.get()));
    EXPECT_FALSE(SharedMemory::sameFile(first.get(), other.get()));
    EXPECT_FALSE(SharedMemory::sameFile(first.get(), -1));
}

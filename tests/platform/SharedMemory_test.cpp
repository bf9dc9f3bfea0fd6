// Shared memory between a helper and the program: what seals allow, and
// what a mapping asks of them.
#include "platform/SharedMemory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using Platform::OwnedFd;
using Platform::SharedMemory;

namespace {

// The descriptor is tested before the seal, so a failed create is reported here and no seal is
// tried on it.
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
    // Asking for less than the file holds succeeds and leaves 4096 bytes; asking for 10000 grows
    // it to just that size, with no rounding up to whole pages.
    EXPECT_TRUE(SharedMemory::reuse(fd.get(), 1000));
    EXPECT_EQ(SharedMemory::size(fd.get()), 4096u);
    EXPECT_TRUE(SharedMemory::reuse(fd.get(), 10000));
    EXPECT_EQ(SharedMemory::size(fd.get()), 10000u);
    EXPECT_NE(::ftruncate(fd.get(), 100), 0);
    EXPECT_TRUE(SharedMemory::mapUnshrinkable(fd.get(), 10000));
    // One byte past the end is refused, although byte 10001 would lie in the same page as the last
    // one: the limit is the file's size, not its pages.
    EXPECT_FALSE(SharedMemory::mapUnshrinkable(fd.get(), 10001));
    // Not sealed against shrinking: not mapped.
    const OwnedFd loose = SharedMemory::create("loose", 4096);
    EXPECT_FALSE(SharedMemory::mapUnshrinkable(loose.get(), 4096));
}

TEST(SharedMemory, FileIsFilledAgainOnlyWithTheShrinkSealAlone)
{
    struct Case {
        const char* name;
        int seals;
        bool reused;
    };
    const Case cases[] = {
        {"shrink seal alone", 0, true},
        {"write seal", F_SEAL_WRITE, false},
        {"future write seal", F_SEAL_FUTURE_WRITE, false},
        {"grow seal, not growing", F_SEAL_GROW, false},
        {"sealed seals", F_SEAL_SEAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedFd fd = segment(4096);
        // Zero adds nothing to the seal that segment() already set, so this row is the one that
        // must be accepted.
        if (c.seals) {
            ASSERT_EQ(::fcntl(fd.get(), F_ADD_SEALS, c.seals), 0);
        }
        // Neither call needs the file to grow, so a refusal comes from the seals and not from a
        // failed resize.
        EXPECT_EQ(SharedMemory::reuse(fd.get(), 4096), c.reused);
        EXPECT_EQ(SharedMemory::reuse(fd.get(), 100), c.reused);
    }
    // Never sealed: a mapping of it could lose its pages.
    const OwnedFd loose = SharedMemory::create("loose", 4096);
    EXPECT_FALSE(SharedMemory::reuse(loose.get(), 100));
    EXPECT_FALSE(SharedMemory::reuse(-1, 1));
}

TEST(SharedMemory, SameFileIsTheFileNotTheDescriptor)
{
    const OwnedFd first = segment(4096);
    // The duplicate has another number for the same open file, so comparing descriptor numbers
    // would fail here; the second segment shares name and size, yet is another file.
    const OwnedFd again(::fcntl(first.get(), F_DUPFD_CLOEXEC, 0));
    const OwnedFd other = segment(4096);
    EXPECT_TRUE(SharedMemory::sameFile(first.get(), again.get()));
    EXPECT_FALSE(SharedMemory::sameFile(first.get(), other.get()));
    EXPECT_FALSE(SharedMemory::sameFile(first.get(), -1));
}

// The shared memory kept between decodes: which file a decode gets, what is
// let go, and when.
#include "picture/SegmentPool.h"

#include "platform/SharedMemory.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <stdexcept>
#include <thread>

using Picture::SegmentPool;
using Platform::OwnedFd;
using Platform::SharedMemory;
using Segment = SegmentPool::Segment;

namespace {

// Far longer than a test runs, so files leave such a pool only through take, the limits or close,
// never by age.
constexpr std::chrono::hours kLong{1};

// Builds what put is given: a file sealed against shrinking, mapped over its whole size, so mapped
// equals the file's size.
Segment segment(uint64_t size)
{
    Segment made;
    made.file = SharedMemory::create("test segment", size);
    EXPECT_TRUE(made.file && SharedMemory::sealAgainstShrinking(made.file.get()));
    made.mapping = SharedMemory::mapUnshrinkable(made.file.get(), size);
    made.mapped = size;
    return made;
}

// Tells files apart whatever descriptor refers to them: a duplicate has another number but the
// same inode, and a closed number can be reused.
ino_t inode(const OwnedFd& fd)
{
    struct stat info {};
    EXPECT_EQ(::fstat(fd.get(), &info), 0);
    return info.st_ino;
}

} // namespace

TEST(SegmentPool, GivesTheLargestFileWithinTheShareWithItsMapping)
{
    SegmentPool pool(100, 100, kLong);
    Segment middle = segment(30);
    const ino_t middleInode = inode(middle.file);
    const unsigned char* middleMapping = middle.mapping.get();
    pool.put(segment(10));
    pool.put(segment(50));
    pool.put(std::move(middle));
    EXPECT_EQ(pool.bytes(), 90u);
    // Of 10, 50 and 30, the 50 is over the share of 40 and the 30 is the largest that fits, though
    // it was put last.
    const Segment taken = pool.take(40);
    ASSERT_TRUE(taken.file);
    EXPECT_EQ(inode(taken.file), middleInode);
    EXPECT_EQ(taken.mapping.get(), middleMapping);
    EXPECT_EQ(taken.mapped, 30u);
    EXPECT_EQ(pool.bytes(), 60u);
    // 10 and 50 are left, both over 9, so nothing is given and both stay for the next takes.
    EXPECT_FALSE(pool.take(9).file);
    // The temporary Segment lives to the end of the statement, so its descriptor is still open
    // while the size is read. It is not put back, which leaves the 10 for the next take.
    EXPECT_EQ(SharedMemory::size(pool.take(1000).file.get()), 50u);
    EXPECT_EQ(SharedMemory::size(pool.take(1000).file.get()), 10u);
    EXPECT_FALSE(pool.take(1000).file);
    EXPECT_EQ(pool.bytes(), 0u);
}

TEST(SegmentPool, KeepsWithinItsTotalAndEachFileWithinItsSize)
{
    SegmentPool pool(100, 60, kLong);
    Segment first = segment(40);
    const ino_t firstInode = inode(first.file);
    pool.put(std::move(first));
    pool.put(segment(40));
    // Past the total: the oldest goes.
    pool.put(segment(40));
    // Three files of 40 make 120, over the total of 100; dropping one leaves 80.
    EXPECT_EQ(pool.bytes(), 80u);
    // Past a file's size: not kept.
    pool.put(segment(61));
    // 61 is over the limit of 60 for one file, and refusing it must not push out the two already
    // kept.
    EXPECT_EQ(pool.bytes(), 80u);
    for (int i = 0; i < 2; ++i) {
        const Segment taken = pool.take(100);
        ASSERT_TRUE(taken.file);
        EXPECT_NE(inode(taken.file), firstInode);
    }
    EXPECT_FALSE(pool.take(100).file);
}

// A decoder may keep its own mapping of a file: a file let go has its
// pages freed all the same.
TEST(SegmentPool, FileLetGoLosesItsPagesUnderEveryMapping)
{
    // The 8192 byte file fits the total but not the limit of 4096 for one file, so put lets it go
    // at once.
    SegmentPool pool(8192, 4096, kLong);
    Segment large = segment(8192);
    // Made before the move, while the descriptor is at hand; a mapping stays valid after its
    // descriptor is closed.
    const auto decoderSide = SharedMemory::mapWritable(large.file.get(), 8192);
    ASSERT_TRUE(decoderSide);
    std::memset(decoderSide.get(), 0xAB, 8192);
    pool.put(std::move(large));
    EXPECT_EQ(pool.bytes(), 0u);
    // Freed pages of a shared file read as zero through a mapping that remains. The file keeps its
    // length, so both the first and last byte can still be read.
    EXPECT_EQ(decoderSide.get()[0], 0);
    EXPECT_EQ(decoderSide.get()[8191], 0);

    Segment kept = segment(4096);
    const auto keptSide = SharedMemory::mapWritable(kept.file.get(), 4096);
    std::memset(keptSide.get(), 0xCD, 4096);
    pool.put(std::move(kept));
    // Being kept leaves the contents alone; only close frees the pages.
    EXPECT_EQ(keptSide.get()[0], 0xCD);
    pool.close();
    EXPECT_EQ(keptSide.get()[0], 0);
}

TEST(SegmentPool, AFileIsKeptOnceHoweverOftenItComesBack)
{
    SegmentPool pool(100, 100, kLong);
    Segment first = segment(10);
    Segment again;
    // A second descriptor of the same file, with its own number, so comparing descriptor numbers
    // would count the file twice, as 20 bytes.
    again.file = OwnedFd(::fcntl(first.file.get(), F_DUPFD_CLOEXEC, 0));
    again.mapping = first.mapping;
    again.mapped = first.mapped;
    pool.put(std::move(first));
    pool.put(std::move(again));
    EXPECT_EQ(pool.bytes(), 10u);
    EXPECT_TRUE(pool.take(100).file);
    EXPECT_FALSE(pool.take(100).file);
}

TEST(SegmentPool, FilesThatCannotBeFilledAgainAreNotKept)
{
    SegmentPool pool(100, 100, kLong);
    Segment writeSealed = segment(10);
    // The kernel refuses F_SEAL_WRITE with EBUSY while a shared writable mapping exists, so the
    // mapping has to go first.
    writeSealed.mapping.reset();
    ASSERT_EQ(::fcntl(writeSealed.file.get(), F_ADD_SEALS, F_SEAL_WRITE), 0);
    pool.put(std::move(writeSealed));
    pool.put(Segment());
    EXPECT_EQ(pool.bytes(), 0u);
}

TEST(SegmentPool, KeptFilesGoAfterTheirTime)
{
    SegmentPool pool(100, 100, std::chrono::milliseconds(50));
    pool.put(segment(10));
    pool.put(segment(20));
    EXPECT_EQ(pool.bytes(), 30u);
    // A bound against a hang, not a timing.
    for (int i = 0; i < 600 && pool.bytes() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pool.bytes(), 0u);
    EXPECT_FALSE(pool.take(100).file);
    // Kept again afterwards.
    pool.put(segment(10));
    // An expiry that emptied the pool does not close it.
    EXPECT_TRUE(pool.take(100).file);
}

TEST(SegmentPool, ClosedPoolKeepsNothing)
{
    SegmentPool pool(100, 100, kLong);
    pool.put(segment(10));
    pool.close();
    EXPECT_EQ(pool.bytes(), 0u);
    // A put after close is harmless: the segment is let go instead of kept.
    pool.put(segment(10));
    EXPECT_EQ(pool.bytes(), 0u);
    EXPECT_FALSE(pool.take(100).file);
}

// An expiry that throws ends neither the program nor leaves the kept files
// held for good: they go at once, with a line, and nothing is kept after.
TEST(SegmentPool, AnExpiryThatThrowsLetsEveryKeptFileGo)
{
    lumora::test::LogCapture log;
    // The hook is static, not tied to one pool, and is set before the pool exists so that its
    // first expiry already throws.
    SegmentPool::setExpiryHookForTesting([] { throw std::runtime_error("thrown for the test"); });
    SegmentPool pool(100, 100, std::chrono::milliseconds(10));
    pool.put(segment(10));
    // A bound against a hang, not a timing.
    for (int i = 0; i < 600 && pool.bytes() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Cleared before the checks, so that pools of later tests expire normally.
    SegmentPool::setExpiryHookForTesting({});
    EXPECT_EQ(pool.bytes(), 0u);
    EXPECT_EQ(log.count("kept picture memory no longer expires, none is kept: thrown for the test"), 1u);
    pool.put(segment(10));
    // Unlike after an ordinary expiry, the pool now refuses files, since nothing would let them go
    // in time.
    EXPECT_EQ(pool.bytes(), 0u);
    EXPECT_FALSE(pool.take(100).file);
}

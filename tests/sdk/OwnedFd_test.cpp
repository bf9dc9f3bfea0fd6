#include "lumora/OwnedFd.h"

#include "RefusedCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

using lumora::OwnedFd;

namespace {

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// A descriptor of its own for each call.
int fresh()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

} // namespace

// Whoever holds the descriptor last closes it, once: a moved-from holder,
// construction or assignment, is empty and closes nothing when it goes,
// and an assignment closes what its target held.
TEST(OwnedFd, OnlyTheLastOwnerClosesTheDescriptor)
{
    const int first = fresh();
    const int second = fresh();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    {
        OwnedFd target(second);
        {
            OwnedFd source(first);
            OwnedFd middle(std::move(source));
            EXPECT_FALSE(source);
            EXPECT_EQ(source.get(), -1);
            target = std::move(middle);
            EXPECT_FALSE(middle);
            EXPECT_FALSE(isOpen(second)) << "the assigned-to holder kept its old descriptor";
        }
        EXPECT_TRUE(isOpen(first)) << "a moved-from holder closed the descriptor";
        EXPECT_EQ(target.get(), first);
    }
    EXPECT_FALSE(isOpen(first));
}

TEST(OwnedFd, ResetClosesTheOldDescriptorAndHoldsTheNew)
{
    const int first = fresh();
    const int second = fresh();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    {
        OwnedFd fd(first);
        fd.reset(second);
        EXPECT_FALSE(isOpen(first));
        EXPECT_TRUE(isOpen(second));
        EXPECT_EQ(fd.get(), second);
    }
    EXPECT_FALSE(isOpen(second));
}

TEST(OwnedFd, ReleaseHandsTheDescriptorOver)
{
    const int opened = fresh();
    ASSERT_GE(opened, 0);
    int released = -1;
    {
        OwnedFd fd(opened);
        released = fd.release();
        EXPECT_FALSE(fd);
    }
    EXPECT_EQ(released, opened);
    EXPECT_TRUE(isOpen(released));
    ::close(released);
}

// A caller that closes by hand sees what close said, and the holder is empty
// after: its end closes nothing, not even a number opened again since.
TEST(OwnedFd, CloseTellsHowItWentAndEmptiesTheHolder)
{
    const int opened = fresh();
    ASSERT_GE(opened, 0);
    OwnedFd fd(opened);
    EXPECT_EQ(fd.close(), 0);
    EXPECT_FALSE(fd);
    EXPECT_FALSE(isOpen(opened));
    EXPECT_EQ(fd.close(), EBADF) << "nothing is held";

    // The same number handed out again belongs to someone else now.
    const int reused = fresh();
    ASSERT_EQ(reused, opened);
    fd = OwnedFd();
    EXPECT_TRUE(isOpen(reused));
    ::close(reused);
}

// A close the system fails (a write's last error) gives its errno value.
TEST(OwnedFd, AFailedCloseGivesItsError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            OwnedFd fd(fresh());
            if (!fd || !lumora::test::refuseCalls({{SYS_close, EIO}}))
                ::_exit(1);
            const int error = fd.close();
            if (error != EIO)
                ::_exit(10 + error);
            ::_exit(fd ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

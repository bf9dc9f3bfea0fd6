#include "platform/HelperSide.h"

#include "RefusedCalls.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// In a child of its own: descriptors without close-on-exec on both sides of
// first, some past a gap; true when exactly those from first on are closed.
bool closesFromFirst(bool withoutCloseRange)
{
    if (withoutCloseRange
        && (!lumora::test::refuseCalls({{SYS_close_range, ENOSYS}}) || ::syscall(SYS_close_range, 3, ~0U, 0) == 0
            || errno != ENOSYS))
        return false;
    const int first = 200;
    for (const int fd : {first - 2, first - 1, first, first + 1, first + 40, 1000}) {
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened < 0 || ::dup2(opened, fd) != fd || ::close(opened) != 0)
            return false;
    }
    if (!Platform::HelperSide::closeDescriptorsFrom(first))
        return false;
    for (const int fd : {first, first + 1, first + 40, 1000}) {
        if (isOpen(fd))
            return false;
    }
    return isOpen(first - 2) && isOpen(first - 1) && isOpen(0);
}

} // namespace

class HelperSideClose : public ::testing::TestWithParam<bool> {};

// With close_range, and through /proc/self/fd where the kernel has none.
TEST_P(HelperSideClose, ClosesEveryDescriptorFromTheFirstOnAndNoneBelow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(::_exit(closesFromFirst(GetParam()) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(HelperSide, HelperSideClose, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ListedInProc" : "CloseRange"; });

// A helper that can close neither through close_range nor through the list
// in /proc cannot know what it keeps open: it does not follow its parent.
// The list cannot be opened, or fails partway, which leaves the rest unknown.
TEST(HelperSide, DoesNotRunWhenItsDescriptorsCannotBeClosed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        lumora::test::RefusedCall listing;
    } cases[] = {
        {"list not opened", {SYS_openat, EMFILE}},
        {"list not read", {SYS_getdents64, EIO}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(::_exit(lumora::test::refuseCalls({{SYS_close_range, ENOSYS}, c.listing})
                            && !Platform::HelperSide::followParent(::getppid())
                        ? 0
                        : 1),
            ::testing::ExitedWithCode(0), "");
    }
}

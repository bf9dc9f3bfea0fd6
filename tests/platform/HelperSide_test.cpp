#include "platform/HelperSide.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <initializer_list>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// close_range refused as a kernel before 5.9 refuses it.
bool refuseCloseRange()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// In a child of its own: descriptors without close-on-exec on both sides of
// first, some past a gap; true when exactly those from first on are closed.
bool closesFromFirst(bool withoutCloseRange)
{
    if (withoutCloseRange && (!refuseCloseRange() || ::syscall(SYS_close_range, 3, ~0U, 0) == 0 || errno != ENOSYS))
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

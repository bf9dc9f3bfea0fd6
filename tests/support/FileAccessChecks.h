#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumora::test {

// While it lives, the calling thread's file access follows the permission
// bits also for root: the capabilities that override them leave its
// effective set (they stay permitted and come back at the end). For another
// user it changes nothing.
class FileAccessChecks {
public:
    FileAccessChecks()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FileAccessChecks()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    FileAccessChecks(const FileAccessChecks&) = delete;
    FileAccessChecks& operator=(const FileAccessChecks&) = delete;

    bool active() const { return active_; }

private:
    __user_cap_header_struct header_ {};
    __user_cap_data_struct saved_[2] {};
    bool active_ = false;
};

} // namespace lumora::test

#pragma once

#include <utility>

namespace lumora {

// An open descriptor that is closed with its owner. Moving hands it on and
// leaves the source empty; an empty holder (-1) closes nothing.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd)
        : fd_(fd)
    {
    }
    OwnedFd(OwnedFd&& other) noexcept
        : fd_(other.release())
    {
    }
    OwnedFd& operator=(OwnedFd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Hands the descriptor to the caller, who closes it; the holder is empty.
    int release() { return std::exchange(fd_, -1); }
    // Closes the held descriptor, if any, and holds fd instead.
    void reset(int fd = -1);
    // Closes the held descriptor now, for a caller that must know how that
    // went (a write's last error may come only with the close). Returns 0 or
    // close's errno value, EBADF when nothing is held. The holder is empty
    // afterwards whatever close said.
    int close();

private:
    int fd_ = -1;
};

} // namespace lumora

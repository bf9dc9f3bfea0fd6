#pragma once

#include <string>

namespace lumora::test {

// flock calls that fail, as on a file system without locks (ENOLCK on some
// network mounts): in a program linking this, flock on any descriptor of the
// file at path fails with errno set to error while the object lives. The
// file is looked up at each call, so it may be made after the object. Other
// files are locked as usual.
class LockFaults {
public:
    LockFaults(std::string path, int error);
    ~LockFaults();
    LockFaults(const LockFaults&) = delete;
    LockFaults& operator=(const LockFaults&) = delete;

    // How often a call failed by the fault.
    int failures() const;
};

} // namespace lumora::test

#pragma once

// Failures injected into the system calls of a copy, as a faulty or unusual
// file system gives them. The test program that links SystemCallFaults.cpp
// has its own chmod, fchmod, linkat, rename, renameat2, unlink, unlinkat,
// open, openat, lstat, fstatat and flock, which fail while a fault that
// matches the call is set and otherwise do what the system's do. Qt's calls
// go through them too; the C library's own calls inside it (opendir,
// readdir) do not.

#include <functional>
#include <string>
#include <vector>

namespace lumora::test {

enum class SystemCall {
    Chmod, // chmod(path)
    Fchmod, // fchmod(fd), matched by the path the descriptor names in /proc/self/fd
    // chmod(path) and fchmod(fd) that report success and change nothing, as
    // some file systems do; the error is not used
    ChmodIgnored,
    HardLink, // linkat(from, to), matched by from; Qt's temporaries are left alone
    Rename, // rename(from, to), matched by from
    Exchange, // renameat2(a, b, RENAME_EXCHANGE), matched by either
    Unlink, // unlink(path), unlinkat(folder, path, flags), matched by the path as given
    Open, // open(path), openat(folder, path), matched by the path as given
    Stat, // lstat(path), fstatat(folder, path), matched by the path as given
    Lock, // flock(fd), matched by the path the descriptor names in /proc/self/fd
};

struct SystemCallFault {
    SystemCall call;
    std::string pathEnd; // the path ends with it; "" matches any
    int error; // the errno the call fails with
};

// The faults hold while the object lives; a child forked meanwhile keeps them.
class SystemCallFaults {
public:
    explicit SystemCallFaults(std::vector<SystemCallFault> faults);
    ~SystemCallFaults();
    SystemCallFaults(const SystemCallFaults&) = delete;
    SystemCallFaults& operator=(const SystemCallFaults&) = delete;

    // How often a call failed by one of the faults (a mode change ignored
    // by one counts too).
    int failures() const;
};

// Called after each flock of this process that took a lock, until it is set
// empty; a test holds a lock holder there.
void onLocked(std::function<void()> hook);

} // namespace lumora::test

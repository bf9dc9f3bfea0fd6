#pragma once

#include <QString>

#include <cstdint>

namespace Platform {

// The memory the kernel lets this process use through its control groups:
// the least memory.max and memory.high (cgroup v2) and memory.limit_in_bytes
// (v1's memory controller) of the process's group and of every group above it
// that the process can see. The groups come from /proc/self/cgroup, their
// folders from the mounts in /proc/self/mountinfo.
class CgroupMemoryLimit {
public:
    // Reads the files under rootFolder: "/" but in tests.
    static CgroupMemoryLimit read(const QString& rootFolder = QStringLiteral("/"));

    // False when a limit may hold that could not be read: a limit file that
    // cannot be read or parsed, or a group whose folder cannot be found.
    bool known() const { return problem_.isEmpty(); }
    // The least limit, UINT64_MAX when none is set; only when known.
    uint64_t bytes() const { return bytes_; }
    // What could not be read, for the log.
    const QString& problem() const { return problem_; }

private:
    uint64_t bytes_ = UINT64_MAX;
    QString problem_;
};

} // namespace Platform

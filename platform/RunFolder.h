#pragma once

#include "platform/OwnedFd.h"

#include <QString>

#include <chrono>
#include <string>
#include <vector>

namespace Platform {

// A private folder of this run, "<prefix>XXXXXX" (mode 0700), holding a lock
// file that this object locks for as long as it lives: other runs tell from
// the lock whether the run that made a folder still goes, and sweep only the
// folders of runs that ended. The folder itself stays when the object goes.
// The lock is not inherited by the programs this process starts.
class RunFolder {
public:
    // Who made a run folder, as its lock tells.
    enum class Maker { Running, Ended, Unknown };

    RunFolder() = default;
    // Makes the folder in parent (an absolute path) and locks it.
    RunFolder(const QString& parent, const std::string& prefix);

    // The folder; empty when it could not be made. A folder whose lock could
    // not be taken is still made; other runs then only know its age.
    const QString& path() const { return path_; }

    // The lock file in every run folder.
    static const char* const lockName;
    // Whether name is one a run folder with the prefix gets.
    static bool isName(const std::string& name, const std::string& prefix);
    // The maker of the run folder open at folderFd: Running while the lock
    // file's lock is held; Ended when it is free and the file, this user's
    // regular file, is older than lockGrace; else Unknown (no lock file, as
    // in a folder of an older version, or a lock that cannot be asked).
    static Maker makerOf(int folderFd);

    // Covers the moment between creating the lock file and locking it.
    static constexpr std::chrono::seconds lockGrace {10};

private:
    QString path_;
    OwnedFd lock_;
};

} // namespace Platform

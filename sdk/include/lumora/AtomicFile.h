#pragma once

#include "lumora/WrittenFile.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include <sys/types.h>

namespace lumora {

// Writes a file in one piece. The data goes into a new file created
// exclusively in the target's folder; only a commit that has written, flushed,
// synced and closed it without error renames it over the target. Otherwise
// the target is left as it was and the temporary file is removed.
class AtomicFile {
public:
    // What a commit does to a file that stands at the target by then.
    enum class Existing { Replace, Keep };

    // targetPath holds the file system's bytes, used unchanged. With Keep,
    // a commit never replaces anything: a name taken by then (even by a file
    // made after open) fails the commit with EEXIST and is left as it is.
    explicit AtomicFile(std::string targetPath, Existing existing = Existing::Replace);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file, and first the missing parent folders when
    // createFolders is set. A target that exists and is neither a regular file
    // nor a link is refused. On failure errorOut receives the errno value.
    bool open(bool createFolders, int* errorOut = nullptr);

    // The stream to write to; null unless open succeeded and nothing ended it.
    FILE* file() const { return file_; }

    // Makes the written data the target. On failure errorOut receives the
    // errno value and nothing at the target has changed.
    bool commit(int* errorOut = nullptr);

    // Drops what was written; the target stays as it was.
    void discard();

    // After a commit that succeeded: the file it placed at the target, as
    // its descriptor told before it was closed; where a link placed it, as
    // the target's name showed right after, if that is the data written.
    const WrittenFile& written() const { return written_; }

    // Temporary files are named ".lumora-xxxx-xxxx-xxxx-xxxx.tmp" (x a random
    // lower-case hex digit) in the target's folder; only names of that shape
    // are taken for them.
    static const char* const temporaryPrefix;
    static const char* const temporarySuffix;

    // A temporary is locked (an open-file-description lock) from its creation
    // until it is renamed or removed; a writer on a file system that refuses
    // such locks goes on without.
    //
    // Removes from the folder the temporary files of this class that no
    // writer of any process holds (left by a process that was killed) and
    // that were last changed more than lockGrace ago. Where the file system
    // refuses locks, a temporary must be older than unlockedAge instead, and
    // not open in this process. Only the effective user's own temporaries
    // are taken, and only those it can open to ask for the lock. Nothing else
    // is touched, links neither. Returns how many went.
    static std::size_t removeStale(const std::string& folder, std::chrono::seconds unlockedAge);

    // Covers the moment between creating a temporary and locking it, and the
    // unlocked temporaries of older versions while they are written.
    static constexpr std::chrono::seconds lockGrace{10};

private:
    std::string target_;
    Existing existing_;
    std::string temporary_;
    std::pair<dev_t, ino_t> id_;
    FILE* file_ = nullptr;
    WrittenFile written_;
};

} // namespace lumora

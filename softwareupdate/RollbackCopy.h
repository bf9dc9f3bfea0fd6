#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace SoftwareUpdate {

// Copies an unpacked update over the installation so that at every instant
// each installation entry is either the old one or the new one, even when the
// process is killed. The old entries are kept in a backup folder inside the
// destination (hard links, or copies where the file system has none); the new
// ones are staged and synced there, and a journal of what the copy replaces
// and adds, with the identity (type, size, modification time) of every entry
// it places, is written before the first new entry is renamed over its old
// one; the identity holds across a remount, which may renumber devices and
// inodes. A file that becomes a folder or the other way round is
// swapped in one step where the file system can. A failed copy is undone from
// the backup at once; the backup of a copy that was killed is undone by
// restoreInterrupted. An undo puts an entry back only while its path still
// holds what the copy placed: what was installed over it since stays. Entries
// only the destination has stay.
class RollbackCopy {
public:
    // Called after each change on disk; tests stop the copy there.
    using Step = std::function<void()>;

    // The destination must be an existing folder that is neither the source
    // nor inside it; otherwise nothing is touched. An interrupted copy into it
    // is undone first. False on any failure, with the reason in error.
    static bool copy(const QString& source, const QString& destination, QString* error = nullptr,
        const Step& step = Step());

    // Undoes every copy into the destination that was interrupted, and
    // removes what finished ones left behind. Entries changed since such a
    // copy stopped are left as they are and logged. True when nothing is left
    // to undo. Left alone (false): a copy running in another process, a
    // backup whose journal cannot be read (a later call tries again), and
    // everything where this process may not write the destination.
    static bool restoreInterrupted(const QString& destination, QString* error = nullptr);

    // The prefix of the backup folder's name.
    static QString backupPrefix();
};

} // namespace SoftwareUpdate

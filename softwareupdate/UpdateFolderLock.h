#pragma once

#include "platform/OwnedFd.h"

#include <QString>

namespace SoftwareUpdate {

// An flock on the update folder: an installer copying from an update inside
// it holds it shared, and the folder is removed only under the exclusive
// lock, so that a start of the program during the copy keeps its source.
class UpdateFolderLock {
public:
    // Held while copying from the folder; false when it cannot be held.
    bool share(const QString& folder, QString* error = nullptr);
    // Held while removing the folder: true when nobody shares it, or when
    // nothing is there to lock (no entry, or a link or file, which removal
    // takes as such). False with the reason when an installer shares it or
    // when that cannot be told.
    bool takeForRemoval(const QString& folder, QString* reason = nullptr);
    void release() { fd_.reset(); }

private:
    Platform::OwnedFd fd_;
};

} // namespace SoftwareUpdate

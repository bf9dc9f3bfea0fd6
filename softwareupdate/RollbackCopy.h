#pragma once

#include <QString>
#include <QStringList>

namespace SoftwareUpdate {

// Copies an unpacked update over the installation so that a failure leaves
// the installation as it was. Every destination entry the copy would replace
// is first moved into a backup folder inside the destination; after a failed
// copy the entries it added are removed and the backups moved back, after a
// good one the backup folder goes. The copy itself is Base::FileSystem::copy
// (overwrite, recursive): entries only the destination has stay.
class RollbackCopy {
public:
    // The destination must be an existing folder that is neither the source
    // nor inside it; otherwise nothing is touched. False on any failure, with
    // the reason in error.
    static bool copy(const QString& source, const QString& destination, QString* error = nullptr);

    // The prefix of the backup folder's name.
    static QString backupPrefix();
};

} // namespace SoftwareUpdate

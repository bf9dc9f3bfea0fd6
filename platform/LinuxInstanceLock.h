#pragma once

#include "platform/InstanceLock.h"

#include <QMap>

#include <optional>

namespace Platform {

// Lock files in a folder that only the user can write to (by default
// "SingleInstance" in the application's data folder, which the organisation
// and application names set at the first use name), held with flock: the
// kernel drops the lock when the process ends, however it ends. The
// descriptors are close-on-exec, so programs started by this one never
// inherit a lock.
class LinuxInstanceLock : public InstanceLock {
public:
    // folder: where the files go; empty means the default one, made when missing.
    explicit LinuxInstanceLock(QString folder = QString());
    ~LinuxInstanceLock() override;
    LinuxInstanceLock(const LinuxInstanceLock&) = delete;
    LinuxInstanceLock& operator=(const LinuxInstanceLock&) = delete;

    Result acquire(const QString& key) override;
    bool isHeld(const QString& key) const override;
    QString segmentKey(const QString& key) const override;
    bool lockSegment(const QString& key) override;
    void unlockSegment(const QString& key) override;

    // The folder in use: an absolute path to a directory of this user that
    // nobody else can write to; empty when there is none.
    QString folder() const;
    QString lockFilePath(const QString& key) const;

private:
    QString requestedFolder_;
    mutable std::optional<QString> folder_;
    QMap<QString, int> held_;
    QMap<QString, int> segmentLocks_;
};

} // namespace Platform

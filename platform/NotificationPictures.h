#pragma once

#include "platform/RunFolder.h"

#include <QByteArray>
#include <QString>

namespace Platform {

// The pictures of shown notifications: files in a folder that only this user
// can reach, each created once under a fresh name and deleted by its owner.
// Each object (one a run) keeps its pictures in a run folder of its own in
// that folder, so that other runs know whether they are still in use.
class NotificationPictures {
public:
    // folder: where the pictures go; empty means
    // $XDG_RUNTIME_DIR/<application>/notifications, else the cache location's
    // "notifications" folder.
    explicit NotificationPictures(QString folder = QString());

    // The folder as an absolute path (a relative one taken from the working
    // folder), made with mode 0700 when missing; empty when there is no
    // folder that is ours, a real directory and closed to others.
    QString folder();
    // Writes the bytes into a new file "<uuid>.jpg" (mode 0600, created
    // exclusively) in this object's run folder, made in folder() at first
    // need; its path, or empty when it could not be written.
    QString write(const QByteArray& bytes);
    // Deletes a file that write returned.
    void remove(const QString& path);
    // Deletes the pictures, and then the run folders, of runs that ended.
    void removeLeftovers();

private:
    QString runFolder();

    QString requestedFolder_;
    QString folder_;
    RunFolder run_;
};

} // namespace Platform

#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// The pictures of shown notifications: files in a folder that only this user
// can reach, each created once under a fresh name and deleted by its owner.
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
    // exclusively); its path, or empty when it could not be written.
    QString write(const QByteArray& bytes);
    // Deletes a file that write returned.
    void remove(const QString& path);
    // Deletes the pictures an earlier run left behind.
    void removeLeftovers();

private:
    QString requestedFolder_;
    QString folder_;
};

} // namespace Platform

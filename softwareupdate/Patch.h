#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

namespace SoftwareUpdate {

// The one update the manager offers, as read from the appcast. A default
// patch is empty, with an invalid date and manual false.
class Patch {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QStringList descriptions MEMBER descriptions CONSTANT)
    Q_PROPERTY(QDateTime date MEMBER date CONSTANT)
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(bool manual MEMBER manual CONSTANT)
    Q_PROPERTY(QString manualUrl MEMBER manualUrl CONSTANT)
    Q_PROPERTY(QString autoUrl MEMBER autoUrl CONSTANT)
    Q_PROPERTY(QString compression MEMBER compression CONSTANT)
    Q_PROPERTY(QString hash MEMBER hash CONSTANT)
    Q_PROPERTY(QString minimumSystemVersion MEMBER minimumSystemVersion CONSTANT)
public:
    QString title;
    // Release notes, one a newer release, newest first.
    QStringList descriptions;
    QDateTime date;
    QString version;
    // Not installable here: the user is sent to manualUrl.
    bool manual = false;
    QString manualUrl;
    // The archive's address; compression "lzma" (7z) or "zip".
    QString autoUrl;
    QString compression;
    // The archive's MD5 digest as the feed writes it.
    QString hash;
    QString minimumSystemVersion;
};

} // namespace SoftwareUpdate

Q_DECLARE_METATYPE(SoftwareUpdate::Patch)

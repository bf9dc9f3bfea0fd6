#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// The running program's own file and folder, for everything looked up beside
// it (helper programs, the agreement text, the update's target). Taken from
// the bytes of /proc/self/exe: Qt's applicationFilePath decodes them as
// UTF-8 with U+FFFD for what is not, which names a file that is not there,
// or another one. A path whose bytes do not come back from QFile::encodeName
// is unknown: every answer is then empty, never a path.
class ProgramLocation {
public:
    // The program's file named by link, the target text of /proc/self/exe:
    // empty when it is not an absolute path or does not survive decoding to a
    // QString and encoding back.
    static QString filePathFromLink(const QByteArray& link);

    // Read once per process, on first use.
    static QString filePath();
    static QString folderPath();
    static bool isKnown();
    // The target text as read (empty when the link cannot be read), for a
    // message about an unknown folder.
    static QByteArray linkText();
};

} // namespace Platform

#pragma once

#include <QString>

// The text a program file carries its version in, so that an installer can
// tell the version of an installed program without running it.
#define LUMORA_PROGRAM_VERSION_START "\n@lumora-program-version "
#define LUMORA_PROGRAM_VERSION_MARKER(version) LUMORA_PROGRAM_VERSION_START version "@\n"

namespace SoftwareUpdate {

// The version an installed program file carries in its marker: the marker's
// start, one to 64 printable characters other than "@", then "@\n".
class ProgramVersion {
public:
    struct Result {
        enum State { Unknown, Absent, Found };
        State state = Unknown;
        QString version;
        QString reason;
    };
    // Absent (with the reason) when there is no such file or it carries no
    // marker. Unknown (with the reason) when the file cannot be read, is not
    // a file, or its markers are not one version of two to four parts that
    // Base::Version::isLess reads whole.
    static Result read(const QString& programFile);
};

} // namespace SoftwareUpdate

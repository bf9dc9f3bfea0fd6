#pragma once

#include "softwareupdate/Patch.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace SoftwareUpdate {

// One pass over an appcast (RSS 2.0 with "sparkle:" attributes, names matched
// literally): the newest release this program can take, with the notes of
// every newer release.
class AppcastReader {
public:
    struct Options {
        QString appVersion;
        QString platform; // against "sparkle:os"
        QString runPlatform; // against "sparkle:run_os"
        // Passed over with everything older on silent checks; empty for none.
        QString skipVersion;
        bool silent = false;
        // Conditional versions marked "sparkle:beta" count.
        bool beta = false;
        // Whether a release with an address must still be installed by hand;
        // asked at most once a pass.
        std::function<bool()> installsByHand;
    };

    // True with `patch` replaced when a release applies. False when none does,
    // or on failure with `errorText` set to one of the three texts below. An
    // enclosure whose minimum application version cannot be read is passed
    // over with a warning. A release whose archive the download would refuse
    // (its address, no digest) is manual, with a warning; without a link it
    // is passed over like every manual release.
    static bool read(const QByteArray& data, const Options& options, Patch& patch, QString& errorText);

    static QString notXmlText(); // "can't read xml data"
    static QString noChannelText(); // "invalid xml data"
    static QString exceptionText(); // "xml parse exception"
};

} // namespace SoftwareUpdate

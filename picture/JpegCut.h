#pragma once

#include <QString>

class QIODevice;

namespace Picture {

// Whether a JPEG whose file ends within the scan that completes its
// coefficients ends before that scan's data does, as libjpeg decodes it:
// libjpeg, which Qt's reader reads through, fills what the file lacks with
// zeros (grey rows) and warns only at its first warning of a kind, never
// for arithmetic coding. Decoded again here row by row: at an eighth of
// its size, and an arithmetic coded one twice more at its own.
class JpegCut {
public:
    enum class Verdict {
        Whole,
        Cut,
        // libjpeg stopped at an error (failure tells it), or the device
        // could not be read.
        Unknown,
    };

    // Reads the device from its start.
    static Verdict read(QIODevice& device, QString& failure);
};

} // namespace Picture

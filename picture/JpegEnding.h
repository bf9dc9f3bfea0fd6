#pragma once

class QIODevice;

namespace Picture {

// How far a JPEG file holds its picture, its markers walked from the start
// of image on as libjpeg reads them: segments skipped by their length, and
// after a start of scan its entropy-coded data (stuffed zeros, restart
// markers, fill bytes) passed over up to the next marker.
class JpegEnding {
public:
    enum class Ending {
        // The end-of-image marker comes, or the file ends in a segment after
        // the scans of all of its coefficients.
        Whole,
        // The file ends within (or just after) the entropy-coded data of a
        // scan that completes its coefficients: whether that data is whole
        // only its decoder can tell.
        InLastScan,
        // The file ends before the scans of all of its coefficients (within
        // a segment, or between scans of a progressive picture).
        Early,
        // No start-of-image marker, or a scan before any frame header.
        NotJpeg,
    };

    // Reads the device from its current position.
    static Ending read(QIODevice& device);
};

} // namespace Picture

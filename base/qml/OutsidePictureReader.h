#pragma once

#include "picture/PictureDecoder.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <chrono>
#include <cstdint>

namespace Base::Qml {

// Pictures that come from outside the program (feed pictures, banners) are
// read only in the picture decoder's processes, never by a reader here: the
// header rules run on their bytes as on a dropped file's, then the reader
// tells the size and the frames, and the decode follows under the caller's
// budget and time limit. A picture larger than maxSide pixels a side, or
// one that tells no size, is refused before anything decodes it.
class OutsidePictureReader {
public:
    struct Measure {
        // Why the picture is not decoded (its log line); empty when it can be.
        QString failure;
        // As its reader tells it.
        QSize size;
        // The frames it has: 1 for a still picture.
        int frameCount = 0;
        // What decoding it whole takes, as the header rules count it.
        uint64_t share = 0;
    };

    static constexpr int maxSide = 4096;

    // Blocks the calling thread, never the GUI thread. countFrames: an
    // animation's frames are counted (else it counts as one).
    static Measure measure(Picture::PictureDecoder& decoder, const QByteArray& bytes, const QString& name,
        bool countFrames, std::chrono::milliseconds timeLimit, const Picture::DecodeCancel& cancel);

    // The failure of a decode that gave no frames: its log line, or the
    // reader's plain refusal; empty when it was cancelled.
    static QString failure(const Picture::DecodeResult& result, const QString& name);

    // The refusal of a picture whose reader tells that size (none, or more
    // than maxSide a side); empty when it may be shown.
    static QString sizeRefusal(const QSize& size, const QString& name);
};

} // namespace Base::Qml

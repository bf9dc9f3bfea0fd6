#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QVector>

// The two steps that read a feed picture's bytes, each one function of its
// inputs alone, so that either can run anywhere (a thread, another process):
// measure tells what decoding the picture takes, decode makes its frames.
namespace Base::Qml::FeedPictureReader {

// How the picture meets the drawn area: all of it inside, or the area covered.
enum class Fit { contain, cover };

struct Frames {
    QVector<QImage> images;
    QVector<int> delays; // milliseconds each frame shows
    int loopCount = -1;  // as QImageReader tells it: -1 for ever
    int total = 0;       // frames the picture has; more than images when cut in time

    qint64 bytes() const;
};

struct Measure {
    int frameCount = 0;       // 0: the bytes are no picture
    QSize frameSize;          // as decoded to be drawn; invalid when the picture tells none
    qint64 workingBytes = -1; // what its decode takes at once; -1 when the picture tells no size
};

// The size a picture of that size is decoded at to be drawn over target
// device pixels: fitted inside or covering it, aspect kept, never larger
// than the picture. Invalid for an empty picture.
QSize scaledSize(const QSize& picture, const QSize& target, Fit fit);

// The bytes one decoded frame of that size holds.
qint64 frameBytes(const QSize& size);

// Reads the picture's headers (and, for an animation whose reader tells no
// count, its frames, dropped as they come).
Measure measure(const QByteArray& bytes, const QSize& target, Fit fit);

// Keeps frame 0, frameStep, 2 x frameStep, ... (at most frameCount of them),
// each showing as long as the frames up to the next kept one together.
Frames decode(const QByteArray& bytes, const QSize& target, Fit fit, int frameCount, int frameStep);

} // namespace Base::Qml::FeedPictureReader

#pragma once

#include "picture/PictureDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include <chrono>
#include <memory>

// The two steps that read a feed picture's bytes, each one function of its
// inputs alone, each run in a process of the picture decoder (never by a
// reader here): measure tells what decoding the picture takes, decode makes
// its frames. Both block the calling thread, which is never the GUI thread.
namespace Base::Qml::FeedPictureReader {

// How the picture meets the drawn area: all of it inside, or the area covered.
enum class Fit { contain, cover };

struct Frames {
    QVector<QImage> images;
    QVector<int> delays; // milliseconds each frame shows
    int loopCount = -1;  // as QImageReader tells it: -1 for ever
    int total = 0;       // frames the picture has; more than images when cut in time
    QString failure;     // without frames: why (its log line); empty when cancelled

    qint64 bytes() const;
};

struct Measure {
    int frameCount = 0;       // 0: the bytes are no picture
    QSize frameSize;          // as decoded to be drawn; invalid when the picture tells none
    qint64 workingBytes = -1; // what its decode takes at once; -1 when the picture tells no size
    QString failure;          // with no frames: why (its log line); empty when cancelled
};

// Where and within what a picture is read: the decoder's processes, the
// name its log lines give it, the time each step may take, and the switch
// that ends the step under way (its process is killed).
struct Reading {
    Picture::PictureDecoder* decoder = nullptr;
    QString name;
    std::chrono::milliseconds timeLimit{10000};
    std::shared_ptr<const Picture::DecodeCancel> cancel = std::make_shared<Picture::DecodeCancel>();
};

// The size a picture of that size is decoded at to be drawn over target
// device pixels: fitted inside or covering it, aspect kept, never larger
// than the picture. Invalid for an empty picture.
QSize scaledSize(const QSize& picture, const QSize& target, Fit fit);

// The bytes one decoded frame of that size holds.
qint64 frameBytes(const QSize& size);

// Runs the header rules on the picture as on a dropped file, then reads its
// size and (for an animation whose reader tells no count, by reading them)
// its frames; refuses what OutsidePictureReader refuses. The working share
// is what the rules count.
Measure measure(const QByteArray& bytes, const QSize& target, Fit fit, const Reading& reading);

// Keeps frame 0, frameStep, 2 x frameStep, ... (at most frameCount of them),
// each showing as long as the frames up to the next kept one together. The
// process may take the share the rules count, and a margin, and no more.
Frames decode(const QByteArray& bytes, const QSize& target, Fit fit, int frameCount, int frameStep,
    const Reading& reading);

} // namespace Base::Qml::FeedPictureReader

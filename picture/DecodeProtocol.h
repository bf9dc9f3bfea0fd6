#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVector>
#include <QRgb>

#include <cstdint>

namespace Picture {

// The messages between the program and its picture decoder, one a packet.
// The program sends Measure with the picture's descriptor; the decoder
// answers Measured (the header rules' verdict); the program sends Decode
// once the picture's share is admitted, with a memfd of an earlier picture
// to fill again when it has one; the decoder answers Decoded with the
// frames in one memfd sealed against shrinking and the size of the file
// they were decoded from, or OutOfMemory when an allocation failed on the
// way to its end.
namespace DecodeProtocol {

enum class Kind : quint8 { Measure = 1, Measured = 2, Decode = 3, Decoded = 4, OutOfMemory = 5 };

// Which animated pictures the decoder refuses: none; every one (the output
// keeps the input's own type, whatever its reader reads); or one whose
// reader reads it as engineOutput's type, or cannot tell its format.
enum class RefuseAnimation : quint8 { None = 0, Every = 1, OfOutputType = 2 };

struct Measure {
    QString name;
    // The item's type (ViewModel::ExtensionType), by its suffix: a hint, the
    // content decides (see PictureBound::read).
    qint32 inputType = 0;
    bool autoTransform = true;
    // Feed pictures: the area drawn, empty for the picture's own size.
    QSize target;
    bool cover = false;
    // The frames decoded: every frameStep-th, at most frameCount, within
    // frameBytes together (the first always).
    qint32 frameCount = 1;
    qint32 frameStep = 1;
    // Measured.frameCount is counted by reading when the reader tells none.
    bool countFrames = false;
    // Measured.size and frameCount are wanted.
    bool describe = false;
    quint64 frameBytes = UINT64_MAX;
    // What the header rules may take beyond the decoder's baseline.
    quint64 measureBytes = 0;
    // The decode limit of the rules (lumora::image::maxDecodedBytes).
    quint64 decodeLimit = 0;
    // The output type (ViewModel::ExtensionType) the picture is converted
    // for and handed to the engine in, 0 when it is not; losslessGray:
    // which pictures a PNG output kept lossless takes gray
    // (ViewModel::LosslessGray); engineCoding: how the engine encodes it
    // (ViewModel::EngineCoding).
    qint32 engineOutput = 0;
    quint8 losslessGray = 0;
    qint32 engineCoding = 0;
    // The output keeps one frame: which pictures of more frames, or whose
    // frames their reader cannot tell, are refused (Measured.animation says
    // which).
    RefuseAnimation refuseAnimation = RefuseAnimation::None;
};

// Whether a picture has frames beyond its first: not asked, one frame,
// several, or its reader cannot tell.
enum class Animation : quint8 { NotAsked = 0, Still = 1, Animated = 2, Unknown = 3 };

// A log record of the decoder's own (the engine's HEIF decoder logs why it
// refuses), handed on to the program's log.
struct LogRecord {
    qint32 severity = 0;
    QString channel;
    QString message;
};

struct Measured {
    // 0: refused (refusal says why), 1: Qt's readers, 2: the engine's HEIF decoder.
    quint8 decoder = 0;
    quint64 footprint = 0;
    QString refusal;
    QVector<LogRecord> log;
    // Of a picture the rules let through: the size its frames come at
    // (scaled for the target), as its header rule counted it, turned as the
    // decode turns it; where no rule counts one (the engine's HEIF decoder)
    // as Qt's reader tells it when described, else invalid. Invalid or
    // positive. Its frames as the reader tells them when described (counted
    // when the program asks for more than one and the reader tells no
    // count).
    QSize size;
    qint32 frameCount = 0;
    // Of a picture the rules let through: the type (ViewModel::ExtensionType)
    // of the format it is read as, whatever its name; 0 when its reader
    // tells no format.
    qint32 type = 0;
    // Told when Measure.refuseAnimation asks, for a picture the rules let
    // through: one let through is Still, or, asked OfOutputType, NotAsked
    // when its reader reads it as another type than the output's.
    Animation animation = Animation::NotAsked;
};

struct Decode {
    // Address space the decode may take beyond the baseline.
    quint64 addressBytes = 0;
    bool limitAddressSpace = true;
};

struct Frame {
    qint32 width = 0;
    qint32 height = 0;
    qint32 bytesPerLine = 0;
    qint32 format = 0;
    qint32 delay = 0;
    quint64 offset = 0;
    QVector<QRgb> colorTable;
};

struct Decoded {
    static constexpr int maxFrames = 1024;

    qint32 loopCount = 0;
    // Empty when the picture does not decode.
    QVector<Frame> frames;
    quint64 bytes = 0;
    QVector<LogRecord> log;
    // Why there are no frames, as the reader tells it; may be empty.
    QString failure;
    // The size of the file the frames were decoded from: the bytes read
    // whole, or the file as its rules read it and as it stayed through the
    // decode. Told with every picture decoded.
    quint64 fileBytes = 0;
};

// The records a message carries at most, and their longest text.
constexpr int maxLogRecords = 16;
constexpr int maxLogText = 1024;

QByteArray write(const Measure& message);
QByteArray write(const Measured& message);
QByteArray write(const Decode& message);
QByteArray write(const Decoded& message);
QByteArray outOfMemory();

// A frame as the decoder describes it, checked against the bytes of the
// memory it sent the frames in.
bool validFrame(const Frame& frame, quint64 bytes);

// The kind of a message, 0 when it has none.
Kind kindOf(const QByteArray& bytes);
bool read(const QByteArray& bytes, Measure& message);
bool read(const QByteArray& bytes, Measured& message);
bool read(const QByteArray& bytes, Decode& message);
bool read(const QByteArray& bytes, Decoded& message);

} // namespace DecodeProtocol

} // namespace Picture

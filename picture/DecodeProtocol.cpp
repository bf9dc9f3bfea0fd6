/*
 * Writes and reads the messages that two processes exchange about measuring and decoding a
 * picture. Each message is a kind byte followed by its fields in a fixed order, so every write and
 * the read of the same type must change together. Writers cut log texts and log lists to the
 * limits that readers enforce. Readers treat the bytes as unproven: a wrong kind, a value out of
 * range, missing bytes or bytes left over make them return false. Frame geometry is checked apart
 * from this, by validFrame.
 */
#include "picture/DecodeProtocol.h"

#include "picture/EnginePixels.h"
#include "picture/ExtensionType.h"

#include <QDataStream>
#include <QIODevice>
#include <QImage>

#include <climits>

namespace Picture::DecodeProtocol {

namespace {

// An eight-bit index reaches 256 colours at most, so a longer table is refused as corrupt.
constexpr quint32 kMaxColors = 256;

// Pixels of these formats are indexes into the colour table, the one-bit formats included;
// validFrame therefore demands a table for them.
bool isIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

// Declared ahead of the vector templates: argument-dependent lookup does not search an unnamed
// namespace, so the templates find just the operators declared before them.
QDataStream& operator<<(QDataStream& out, const Frame& frame);
QDataStream& operator>>(QDataStream& in, Frame& frame);

QDataStream& operator<<(QDataStream& out, const LogRecord& record)
{
    // Cut to the length the reading operator accepts; a longer text would make the reader refuse
    // the whole message.
    return out << record.severity << record.channel.left(maxLogText) << record.message.left(maxLogText);
}

QDataStream& operator>>(QDataStream& in, LogRecord& record)
{
    in >> record.severity >> record.channel >> record.message;
    // The status stays set on the stream, and readMessage turns it into a false result at the end.
    if (record.channel.size() > maxLogText || record.message.size() > maxLogText)
        in.setStatus(QDataStream::ReadCorruptData);
    return in;
}

// Qt's reading of a vector reserves the count it reads before reading the
// elements: a count from the other process is checked first.
template <typename T>
void writeVector(QDataStream& out, const QVector<T>& items)
{
    out << static_cast<quint32>(items.size());
    for (const T& item : items)
        out << item;
}

// Reads what writeVector wrote. With a count past maxCount the elements stay unread and the vector
// unchanged; the corrupt status then fails the whole message.
template <typename T>
void readVector(QDataStream& in, QVector<T>& items, quint32 maxCount)
{
    // Stays 0 when the stream has already failed, so nothing is allocated then.
    quint32 count = 0;
    in >> count;
    if (count > maxCount) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    items.resize(static_cast<int>(count));
    for (T& item : items)
        in >> item;
}

QDataStream& operator<<(QDataStream& out, const Frame& frame)
{
    out << frame.width << frame.height << frame.bytesPerLine << frame.format << frame.delay << frame.offset;
    writeVector(out, frame.colorTable);
    return out;
}

QDataStream& operator>>(QDataStream& in, Frame& frame)
{
    in >> frame.width >> frame.height >> frame.bytesPerLine >> frame.format >> frame.delay >> frame.offset;
    readVector(in, frame.colorTable, kMaxColors);
    return in;
}

// Builds a whole message: the kind as one byte, then whatever fill writes.
template <typename Fill>
QByteArray message(Kind kind, Fill fill)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes the encoding of Qt's own types; readMessage must name the same version.
    out.setVersion(QDataStream::Qt_5_15);
    out << static_cast<quint8>(kind);
    fill(out);
    return bytes;
}

// The counterpart of message. The fields are filled while reading, so after a false result the
// target may be partly overwritten and must not be used.
template <typename Fill>
bool readMessage(const QByteArray& bytes, Kind kind, Fill fill)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    quint8 read = 0;
    in >> read;
    if (static_cast<Kind>(read) != kind)
        return false;
    fill(in);
    // Both tests are needed: a message that is too short breaks the status, one that is too long
    // leaves bytes behind.
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

// Tells whether the frame's description fits QImage and its pixels lie inside a buffer of the
// given number of bytes. To be asked before an image is laid over that buffer.
bool validFrame(const Frame& frame, quint64 bytes)
{
    // Comes first, since the steps below look the format up and cast the sizes to unsigned, where
    // a negative one would turn huge.
    if (frame.format <= QImage::Format_Invalid || frame.format >= QImage::NImageFormats || frame.width <= 0
        || frame.height <= 0)
        return false;
    const auto format = static_cast<QImage::Format>(frame.format);
    const quint64 depth = static_cast<quint64>(QImage::toPixelFormat(format).bitsPerPixel());
    // QImage refuses a line whose bits pass an int (Qt 5 keeps them in one);
    // such a frame would come back as a null picture.
    if (depth == 0 || static_cast<quint64>(frame.width) > (INT_MAX - 31) / depth)
        return false;
    // The bits of a line rounded up to whole bytes: 5 pixels of 24 bits are 120 bits, so 15 bytes.
    // As QImage wants lines aligned to 4 bytes, the shortest line accepted for them is 16.
    const quint64 minLine = (static_cast<quint64>(frame.width) * depth + 7) / 8;
    const quint64 line = static_cast<quint64>(frame.bytesPerLine);
    if (frame.bytesPerLine <= 0 || line < minLine || line % 4 != 0 || (isIndexed(format) && frame.colorTable.isEmpty()))
        return false;
    const quint64 size = line * static_cast<quint64>(frame.height);
    // The offset is compared first so that the unsigned subtraction cannot wrap. With 100 bytes
    // and offset 40, a size of 60 just fits; offset 120 is refused before 100 - 120 is formed.
    return frame.offset <= bytes && size <= bytes - frame.offset;
}

QByteArray write(const Measure& m)
{
    return message(Kind::Measure, [&](QDataStream& out) {
        out << m.name << m.inputType << m.autoTransform << m.target << m.cover << m.frameCount << m.frameStep
            << m.frameBytes << m.measureBytes << m.decodeLimit << m.countFrames << m.describe << m.engineOutput
            << m.losslessGray << m.engineCoding << static_cast<quint8>(m.refuseAnimation);
    });
}

QByteArray write(const Measured& m)
{
    return message(Kind::Measured, [&](QDataStream& out) {
        out << m.decoder << m.footprint << m.refusal;
        // Keeps the first records; the reader refuses a longer list.
        writeVector(out, m.log.mid(0, maxLogRecords));
        out << m.size << m.frameCount << m.type << static_cast<quint8>(m.animation);
    });
}

QByteArray write(const Decode& m)
{
    return message(Kind::Decode, [&](QDataStream& out) { out << m.addressBytes << m.limitAddressSpace; });
}

QByteArray write(const Decoded& m)
{
    return message(Kind::Decoded, [&](QDataStream& out) {
        out << m.loopCount;
        // Frames are not cut as the log is: the caller must stay within Decoded::maxFrames, or the
        // reader refuses the message.
        writeVector(out, m.frames);
        out << m.bytes;
        writeVector(out, m.log.mid(0, maxLogRecords));
        out << m.failure.left(maxLogText) << m.fileBytes;
    });
}

QByteArray outOfMemory()
{
    // The kind byte is the whole message; kindOf is enough to recognise it.
    return message(Kind::OutOfMemory, [](QDataStream&) {});
}

// Looks at the first byte without reading the rest, so that a receiver can choose the matching
// read. The byte is not checked: the result may be a value that Kind does not name.
Kind kindOf(const QByteArray& bytes)
{
    return bytes.isEmpty() ? Kind(0) : static_cast<Kind>(static_cast<quint8>(bytes.front()));
}

bool read(const QByteArray& bytes, Measure& m)
{
    return readMessage(bytes, Kind::Measure, [&](QDataStream& in) {
        quint8 refuseAnimation = 0;
        in >> m.name >> m.inputType >> m.autoTransform >> m.target >> m.cover >> m.frameCount >> m.frameStep
            >> m.frameBytes >> m.measureBytes >> m.decodeLimit >> m.countFrames >> m.describe >> m.engineOutput
            >> m.losslessGray >> m.engineCoding >> refuseAnimation;
        // A coding the rules cannot read is not taken for any, nor pictures
        // taken gray of none of these.
        if (m.engineCoding < 0 || m.engineCoding > static_cast<qint32>(ViewModel::EngineCoding::Lossless)
            || m.losslessGray > static_cast<quint8>(ViewModel::LosslessGray::Any))
            in.setStatus(QDataStream::ReadCorruptData);
        // Nor a refusal of none of these, nor one of the output's type
        // without an output.
        m.refuseAnimation = static_cast<RefuseAnimation>(refuseAnimation);
        // The raw byte is compared, as the cast above accepts values outside the enum.
        if (refuseAnimation > static_cast<quint8>(RefuseAnimation::OfOutputType)
            || (m.refuseAnimation == RefuseAnimation::OfOutputType && m.engineOutput == 0))
            in.setStatus(QDataStream::ReadCorruptData);
    });
}

bool read(const QByteArray& bytes, Measured& m)
{
    return readMessage(bytes, Kind::Measured, [&](QDataStream& in) {
        in >> m.decoder >> m.footprint >> m.refusal;
        readVector(in, m.log, maxLogRecords);
        quint8 animation = 0;
        in >> m.size >> m.frameCount >> m.type >> animation;
        // A size is known and has pixels, or is not known at all.
        if (m.size != QSize() && m.size.isEmpty())
            in.setStatus(QDataStream::ReadCorruptData);
        // An out-of-range value is still assigned below, but the status already makes the read
        // return false.
        if (animation > static_cast<quint8>(Animation::Unknown))
            in.setStatus(QDataStream::ReadCorruptData);
        m.animation = static_cast<Animation>(animation);
        if (m.type < 0 || m.type > ViewModel::Unknown)
            in.setStatus(QDataStream::ReadCorruptData);
    });
}

bool read(const QByteArray& bytes, Decode& m)
{
    return readMessage(bytes, Kind::Decode, [&](QDataStream& in) { in >> m.addressBytes >> m.limitAddressSpace; });
}

// Checks counts and lengths, not the frames themselves: each frame still has to pass validFrame
// against the size of the pixel buffer.
bool read(const QByteArray& bytes, Decoded& m)
{
    return readMessage(bytes, Kind::Decoded, [&](QDataStream& in) {
        in >> m.loopCount;
        readVector(in, m.frames, Decoded::maxFrames);
        in >> m.bytes;
        readVector(in, m.log, maxLogRecords);
        in >> m.failure >> m.fileBytes;
        if (m.failure.size() > maxLogText)
            in.setStatus(QDataStream::ReadCorruptData);
    });
}

} // namespace Picture::DecodeProtocol

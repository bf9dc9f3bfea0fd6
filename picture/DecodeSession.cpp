#include "picture/DecodeSession.h"

#include "base/NumbersInC.h"
#include "picture/DecodeProtocol.h"
#include "picture/JpegCut.h"
#include "picture/JpegEnding.h"
#include "picture/PictureBound.h"
#include "picture/PictureDecoder.h"
#include "picture/PictureReader.h"
#include "platform/HelperChannel.h"
#include "platform/HelperSide.h"
#include "platform/SharedMemory.h"
#include "lumora/FileStamp.h"
#include "lumora/Files.h"
#include "lumora/image/DecodeLimit.h"
#include "lumora/image/lumheif/Codec.h"

#include "lumora/Severity.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <climits>
#include <mutex>

#include <cstdio>
#include <memory>
#include <vector>
#include <cstring>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Picture {

std::atomic<bool> DecodeSession::allocationFailed{false};

// What the engine's code logs here goes to the program with the answers.
class DecodeSession::LogKeeper : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
public:
    void consume(const boost::log::record_view& record)
    {
        const auto severity = boost::log::extract<lumora::severity_level>(lumora::attr_names::severity, record);
        if (!severity || *severity < lumora::severity_level::warning)
            return;
        DecodeProtocol::LogRecord kept;
        kept.severity = static_cast<qint32>(*severity);
        if (const auto channel = boost::log::extract<std::string>(lumora::attr_names::channel, record))
            kept.channel = QString::fromStdString(*channel).left(DecodeProtocol::maxLogText);
        if (const auto message = boost::log::extract<std::string>(lumora::attr_names::message, record))
            kept.message = QString::fromStdString(*message).left(DecodeProtocol::maxLogText);
        std::lock_guard<std::mutex> lock(mutex_);
        if (records_.size() < DecodeProtocol::maxLogRecords)
            records_.append(kept);
    }
    QVector<DecodeProtocol::LogRecord> take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(records_, {});
    }

private:
    std::mutex mutex_;
    QVector<DecodeProtocol::LogRecord> records_;
};


namespace {

using namespace DecodeProtocol;

// The last thing a reader warned of in this decode.
std::mutex readerWordsMutex;
QString readerWords;

QString takeReaderWords()
{
    std::lock_guard<std::mutex> lock(readerWordsMutex);
    return std::exchange(readerWords, QString());
}

// Why a picture read partway is not decoded: the system's text of the read
// that failed.
QString unreadable(const QString& error)
{
    return QStringLiteral("the file cannot be read: %1").arg(error);
}

// Why a reader gave no picture: its error and its last warning.
QString readerFailure(const QImageReader& reader)
{
    const QString error = reader.errorString();
    const QString warned = takeReaderWords();
    if (warned.isEmpty() || warned == error)
        return error;
    return error.isEmpty() ? warned : error + QStringLiteral("; ") + warned;
}

struct Frames {
    // Why there are none, when there are none.
    QString failure;
    QVector<QImage> images;
    QVector<int> delays;
    int loopCount = 0;
    // The reader's format, and the index among its frames of the last one
    // kept.
    QByteArray format;
    int lastKept = -1;
    // Set when the one picture was read straight into the shared file that
    // goes to the program (images then shows that file's mapping).
    Platform::OwnedFd shared;
    std::shared_ptr<unsigned char> sharedMapping;
};

// Writable mappings of the shared files this decoder filled, kept while the
// program may hand a file back to be filled again: on some machines every
// page of a new mapping faults at its first write, which cost more than
// decoding the photo it held. A kept mapping pins its file, so no other
// file takes its inode number meanwhile.
class KeptMappings {
public:
    std::shared_ptr<unsigned char> map(int fd, quint64 bytes)
    {
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            return nullptr;
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->device != info.st_dev || it->inode != info.st_ino)
                continue;
            Kept found = *it;
            kept_.erase(it);
            if (found.bytes >= bytes) {
                kept_.push_back(found);
                return found.mapping;
            }
            break;
        }
        std::shared_ptr<unsigned char> mapping = Platform::SharedMemory::mapWritable(fd, bytes);
        if (mapping && bytes <= PictureDecoder::largestKeptSegment) {
            kept_.push_back({info.st_dev, info.st_ino, bytes, mapping});
            if (kept_.size() > kMaxKept)
                kept_.erase(kept_.begin());
        }
        return mapping;
    }

private:
    static constexpr std::size_t kMaxKept = 8;
    struct Kept {
        dev_t device;
        ino_t inode;
        quint64 bytes;
        std::shared_ptr<unsigned char> mapping;
    };
    std::vector<Kept> kept_;
};

KeptMappings& keptMappings()
{
    static KeptMappings mappings;
    return mappings;
}

// A shared file for bytes: the one the program gave for reuse (its pages
// are there already), grown when too small, else a new one.
Platform::OwnedFd sharedFile(Platform::OwnedFd& given, quint64 bytes)
{
    if (given && Platform::SharedMemory::reuse(given.get(), bytes))
        return std::move(given);
    return Platform::SharedMemory::create("picture", bytes);
}

// A still picture at its own size read into a shared file, which the
// program then maps: no buffer of the decoder's own and no copy.
// False when the reader does not tell its size and format before reading,
// or the file cannot be made; true with frames empty when it does not decode.
bool readIntoSharedMemory(QImageReader& reader, Platform::OwnedFd& given, Frames& frames)
{
    const QSize size = ViewModel::PictureBound::toldSize(reader);
    const QImage::Format format = reader.imageFormat();
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return false;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = (static_cast<qint64>(size.width()) * depth + 31) / 32 * 4;
    const auto bytes = static_cast<quint64>(bytesPerLine) * static_cast<quint64>(size.height());
    if (depth == 0 || bytesPerLine > INT_MAX || bytes > lumora::image::maxDecodedBytes())
        return false;
    const bool offered = static_cast<bool>(given);
    Platform::OwnedFd shared = sharedFile(given, bytes);
    const bool refilled = offered && !given;
    std::shared_ptr<unsigned char> mapping = shared ? keptMappings().map(shared.get(), bytes) : nullptr;
    if (!mapping)
        return false;
    // What a reader leaves unwritten (a cut file) reads as a new file's
    // zeros, not as the picture before.
    if (refilled)
        std::memset(mapping.get(), 0, bytes);
    QImage image(mapping.get(), size.width(), size.height(), static_cast<int>(bytesPerLine), format);
    if (!reader.read(&image) || image.isNull()) {
        frames.failure = readerFailure(reader);
        return true;
    }
    // A reader that made a picture of its own (another format, a turn) is
    // handed back as any other, and the file kept for it.
    if (image.constBits() == mapping.get()) {
        frames.shared = std::move(shared);
        frames.sharedMapping = std::move(mapping);
    } else if (refilled) {
        mapping.reset();
        given = std::move(shared);
    }
    frames.images.append(std::move(image));
    frames.delays.append(0);
    frames.lastKept = 0;
    return true;
}

// The engine's HEIF decoder keeps to the decode limit itself.
Frames decodeHeif(FILE* file)
{
    Frames frames;
    std::rewind(file);
    lumora::image::Image decoded;
    std::error_code error;
    // Held once, as its share counts it: the decoder takes these very bytes.
    std::vector<std::uint8_t> bytes = lumora::readFile(file, error);
    if (error) {
        frames.failure = unreadable(QString::fromStdString(error.message()));
        return frames;
    }
    if (!lumora::image::lumheif::decode(std::move(bytes), decoded) || !decoded.data()) {
        // A decoder that cannot be loaded says why: the picture may be fine.
        const std::string missing = lumora::image::lumheif::libraryFailure();
        frames.failure = missing.empty()
            ? QStringLiteral("the HEIF decoder refused it")
            : QStringLiteral("the HEIF decoder cannot be loaded: %1").arg(QString::fromStdString(missing));
        return frames;
    }
    QImage::Format format = QImage::Format_Invalid;
    switch (decoded.channels()) {
    case 1:
        format = QImage::Format_Grayscale8;
        break;
    case 3:
        format = QImage::Format_RGB888;
        break;
    case 4:
        format = QImage::Format_RGBA8888;
        break;
    default:
        frames.failure = QStringLiteral("the HEIF decoder gave %1 channels").arg(decoded.channels());
        return frames;
    }
    // Copied into the shared file from here without another copy.
    frames.images.append(QImage(decoded.data(), decoded.width(), decoded.height(), decoded.stride(), format).copy());
    frames.delays.append(0);
    return frames;
}

// The size a picture shows at: Qt's reader tells the size before its EXIF
// turn, and its scaled size is taken before the turn too.
bool turnsAQuarter(const QImageReader& reader)
{
    return reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90);
}

QSize shownSize(const QImageReader& reader)
{
    const QSize told = ViewModel::PictureBound::toldSize(reader);
    return turnsAQuarter(reader) ? told.transposed() : told;
}

// The size the reader tells and the frames it has: counted by reading them
// when it tells no count and the program asks for the count.
void describe(int fd, const QByteArray& bytes, const Measure& request, const ViewModel::PictureBound& bound,
    Measured& measured)
{
    ViewModel::PictureFile device;
    if (!device.openAt(fd, request.name, bytes))
        return;
    QImageReader reader;
    device.readWith(reader);
    reader.setAutoTransform(request.autoTransform);
    if (!bound.aim(reader))
        return;
    // A size without pixels (an icon's entry of 256 lists 0) is none.
    const QSize shown = shownSize(reader);
    if (!shown.isEmpty())
        measured.size = shown;
    measured.frameCount = reader.supportsAnimation() ? reader.imageCount() : 1;
    if (measured.frameCount <= 0 && request.countFrames) {
        measured.frameCount = 0;
        while (measured.frameCount < Decoded::maxFrames && !reader.read().isNull())
            ++measured.frameCount;
    }
    measured.frameCount = std::max(1, measured.frameCount);
}

ViewModel::PictureBound::AskAnimation animationAsked(RefuseAnimation refuse)
{
    switch (refuse) {
    case RefuseAnimation::None:
        return ViewModel::PictureBound::AskAnimation::Never;
    case RefuseAnimation::Every:
        return ViewModel::PictureBound::AskAnimation::Always;
    case RefuseAnimation::OfOutputType:
        break;
    }
    return ViewModel::PictureBound::AskAnimation::OfOutputType;
}

// A picture read as another type than the output's is not asked of.
Animation animationAnswer(ViewModel::PictureBound::Animation animation, RefuseAnimation refuse)
{
    switch (animation) {
    case ViewModel::PictureBound::Animation::Still:
        return Animation::Still;
    case ViewModel::PictureBound::Animation::Animated:
        return Animation::Animated;
    case ViewModel::PictureBound::Animation::OtherType:
        if (refuse == RefuseAnimation::OfOutputType)
            return Animation::NotAsked;
        break;
    case ViewModel::PictureBound::Animation::NotAsked:
    case ViewModel::PictureBound::Animation::Unknown:
        break;
    }
    return Animation::Unknown;
}

QString animationRefusal(Animation animation, const QString& path)
{
    if (animation == Animation::Animated)
        return QStringLiteral("animated pictures are not compressed, only their first frame would be kept: %1").arg(path);
    return QStringLiteral("the reader cannot tell whether the picture is animated, not compressed: %1").arg(path);
}

// Every step-th frame, each showing as long as the frames it stands for.
Frames readFrames(QImageReader& reader, const Measure& request, const ViewModel::PictureBound& bound,
    Platform::OwnedFd& given)
{
    Frames frames;
    takeReaderWords();
    reader.setAutoTransform(request.autoTransform);
    frames.format = reader.format().toLower();
    // An icon's largest entry, the one its share counts.
    if (!bound.aim(reader)) {
        frames.failure = QStringLiteral("the reader cannot go to the picture counted");
        return frames;
    }
    QSize size;
    if (request.target.isValid()) {
        // Scaled from the size reported to the program, which checks it.
        QSize shown = bound.decodedSize(request.autoTransform);
        if (!shown.isValid())
            shown = shownSize(reader);
        size = DecodeSession::scaledSize(shown, request.target, request.cover);
        if (size.isValid() && size != shown)
            reader.setScaledSize(turnsAQuarter(reader) ? size.transposed() : size);
    }
    // One frame kept of several still shows for all of them.
    const bool animated = (request.frameCount > 1 || request.frameStep > 1) && reader.supportsAnimation();
    frames.loopCount = reader.loopCount();
    if (!animated && !size.isValid() && readIntoSharedMemory(reader, given, frames))
        return frames;
    const int step = std::max(1, request.frameStep);
    const int count = std::min(std::max(1, request.frameCount), Decoded::maxFrames);
    quint64 total = 0;
    for (int index = 0;; ++index) {
        QImage image = reader.read();
        if (image.isNull()) {
            if (frames.images.isEmpty())
                frames.failure = readerFailure(reader);
            break;
        }
        const int delay = std::max(0, reader.nextImageDelay());
        if (index % step != 0) {
            frames.delays.last() += delay;
        } else {
            if (size.isValid() && image.size() != size)
                image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const auto bytes = static_cast<quint64>(image.sizeInBytes());
            if (!frames.images.isEmpty() && (frames.images.size() >= count || total + bytes > request.frameBytes))
                break;
            total += bytes;
            frames.images.append(std::move(image));
            frames.delays.append(delay);
            frames.lastKept = index;
        }
        if (!animated)
            break;
    }
    return frames;
}

// The device's next byte, false at its end.
bool nextByte(QIODevice& device, int& value)
{
    char c = 0;
    if (!device.getChar(&c))
        return false;
    value = static_cast<unsigned char>(c);
    return true;
}

// The frame whose data a GIF ends within, as Qt's reader walks its blocks:
// it gives what it decoded of that frame as the frame, and says nothing.
// -1 when the file ends between blocks (a file without its trailer shows
// every frame) or holds what the reader stops at.
int gifCutFrame(QIODevice& device)
{
    const auto skip = [&device](qint64 count) {
        return device.seek(device.pos() + count) && device.pos() <= device.size();
    };
    const auto byte = [&device](int& value) { return nextByte(device, value); };
    // The sub-blocks up to their terminator; false when the file ends first.
    const auto subBlocks = [&]() {
        for (int length = 0;;) {
            if (!byte(length))
                return false;
            if (length == 0)
                return true;
            if (!skip(length))
                return false;
        }
    };
    const QByteArray screen = device.read(13);
    if (screen.size() != 13 || !screen.startsWith("GIF"))
        return -1;
    const int flags = static_cast<unsigned char>(screen[10]);
    if ((flags & 0x80) && !skip(3 << ((flags & 7) + 1)))
        return -1;
    for (int frame = 0;;) {
        int introducer = 0;
        if (!byte(introducer))
            return -1;
        if (introducer == 0x21) {
            int label = 0;
            if (!byte(label) || !subBlocks())
                return -1;
        } else if (introducer == 0x2c) {
            const QByteArray descriptor = device.read(9);
            if (descriptor.size() != 9)
                return frame;
            const int local = static_cast<unsigned char>(descriptor[8]);
            int codeSize = 0;
            if (((local & 0x80) && !skip(3 << ((local & 7) + 1))) || !byte(codeSize) || !subBlocks())
                return frame;
            ++frame;
        } else {
            return -1;
        }
    }
}

// Whether a run-length BMP ends before its last row, walked as Qt's reader
// walks its codes: at the end of the file it stops and gives the rows drawn
// so far. Runs are cut back as the reader cuts them (at the end of the
// first row read), which decides how many bytes an absolute run takes.
bool rleEndsEarly(QIODevice& device, qint64 width, qint64 rows, bool fourBits)
{
    const qint64 lineBytes = (width + 3) / 4 * 4; // an 8-bit QImage's line
    const qint64 firstRowEnd = (rows - 1) * lineBytes + width;
    qint64 x = 0;
    qint64 y = 0;
    bool drawn = false; // a jump to or past the end of the last row
    const auto next = [&device](int& value) { return nextByte(device, value); };
    const auto at = [&] { return (rows - y - 1) * lineBytes + x; };
    const auto cutBack = [&](int count) {
        return at() + count > firstRowEnd ? static_cast<int>(std::max<qint64>(firstRowEnd - at(), 0)) : count;
    };
    while (y < rows) {
        int count = 0;
        int code = 0;
        if (!next(count) || !next(code))
            return !drawn && !(y == rows - 1 && x >= width);
        if (count != 0) {
            x += cutBack(count);
            continue;
        }
        if (code == 1)
            return false;
        if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 2) {
            int dx = 0;
            int dy = 0;
            if (!next(dx) || !next(dy))
                return !drawn;
            x += dx;
            y += dy;
            drawn = drawn || y >= rows || (y == rows - 1 && x >= width);
            x = std::min(x, width - 1);
            y = std::min(y, rows - 1);
        } else {
            const int pixels = cutBack(code);
            const int bytes = fourBits ? (pixels + 1) / 2 : pixels;
            for (int i = 0; i < bytes + (bytes & 1); ++i) {
                int ignored = 0;
                if (!next(ignored))
                    return !drawn && !(y == rows - 1 && x + pixels >= width && i >= bytes);
            }
            x += pixels;
        }
    }
    return false;
}

// Whether a BMP ends before its rows: Qt's reader stops at the first row
// it cannot read whole (or at the end of a run-length file) and gives the
// rows before. Only the headers whose fields are sure are asked of.
bool bmpEndsEarly(QIODevice& device)
{
    const QByteArray head = device.read(50);
    if (head.size() != 50 || !head.startsWith("BM"))
        return false;
    const auto* data = head.constData();
    const quint32 offset = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    const qint32 width = qFromLittleEndian<qint32>(data + 18);
    const qint32 height = qFromLittleEndian<qint32>(data + 22);
    const quint16 bits = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    const quint32 coloursUsed = qFromLittleEndian<quint32>(data + 46);
    constexpr quint32 uncompressed = 0;
    constexpr quint32 runs8 = 1;
    constexpr quint32 runs4 = 2;
    constexpr quint32 bitFields = 3;
    if (offset == 0 || infoSize < 40 || width <= 0 || height == 0 || height == INT_MIN)
        return false;
    const qint64 rows = height < 0 ? -static_cast<qint64>(height) : height;
    if ((compression == runs8 && bits == 8) || (compression == runs4 && bits == 4)) {
        // The reader goes to the offset only when its colours end before it.
        const qint64 colours = coloursUsed != 0 ? coloursUsed : (1 << bits);
        if (coloursUsed > 256u || static_cast<qint64>(offset) < 14 + static_cast<qint64>(infoSize) + colours * 4
            || !device.seek(offset))
            return false;
        return rleEndsEarly(device, width, rows, bits == 4);
    }
    if (compression != uncompressed && compression != bitFields)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const qint64 rowBytes = (static_cast<qint64>(width) * bits + 31) / 32 * 4;
    return device.size() < static_cast<qint64>(offset) + rowBytes * rows;
}

// Whether the frames kept end before their pictures do, as the file's
// blocks show (and, for a JPEG that ends in its last scan, as libjpeg
// decodes it); failure tells why that cannot be known.
bool framesCut(const Frames& frames, int fd, const QByteArray& bytes, const QString& name, QString& failure)
{
    if (frames.images.isEmpty() || (frames.format != "gif" && frames.format != "bmp" && frames.format != "jpeg"))
        return false;
    ViewModel::PictureFile file;
    if (!file.openAt(fd, name, bytes)) {
        failure = QStringLiteral("the file cannot be read again");
        return false;
    }
    bool cut = false;
    if (frames.format == "gif") {
        const int frame = gifCutFrame(file.device());
        cut = frame >= 0 && frame <= frames.lastKept;
    } else if (frames.format == "bmp") {
        cut = bmpEndsEarly(file.device());
    } else {
        switch (JpegEnding::read(file.device())) {
        case JpegEnding::Ending::Whole:
            break;
        case JpegEnding::Ending::InLastScan: {
            QString error;
            switch (JpegCut::read(file.device(), error)) {
            case JpegCut::Verdict::Whole:
                break;
            case JpegCut::Verdict::Cut:
                cut = true;
                break;
            case JpegCut::Verdict::Unknown:
                if (file.readError().isEmpty())
                    failure = QStringLiteral("libjpeg cannot read the file's last scan: %1").arg(error);
                break;
            }
            break;
        }
        case JpegEnding::Ending::Early:
            cut = true;
            break;
        case JpegEnding::Ending::NotJpeg:
            if (file.readError().isEmpty())
                failure = QStringLiteral("the file's JPEG markers cannot be read");
            break;
        }
    }
    if (!file.readError().isEmpty()) {
        failure = unreadable(file.readError());
        return false;
    }
    return cut;
}

// rulesReader: the one the header rules read the picture with, when they
// kept it.
Frames decodeQt(int fd, const QByteArray& bytes, const Measure& request, const ViewModel::PictureBound& bound,
    std::unique_ptr<ViewModel::PictureReader> rulesReader, Platform::OwnedFd& given)
{
    // The rules' reader decodes the picture when the decode asks it nothing
    // they did not: one still frame at its own size. Any other decode sets
    // up a reader of its own.
    std::unique_ptr<ViewModel::PictureReader> picture = std::move(rulesReader);
    if (request.target.isValid() || request.frameCount > 1 || request.frameStep > 1)
        picture.reset();
    if (!picture) {
        picture = std::make_unique<ViewModel::PictureReader>();
        if (!picture->open(fd, request.name, bytes)) {
            Frames frames;
            frames.failure = QStringLiteral("the file cannot be read again");
            return frames;
        }
    }
    Frames frames = readFrames(picture->reader(), request, bound, given);
    // Qt's readers give what they read before a failed read as the picture
    // (its JPEG reader greys the rest).
    const QString readError = picture->file().readError();
    if (!readError.isEmpty()) {
        frames = Frames();
        frames.failure = unreadable(readError);
        return frames;
    }
    // And what they read of a file that ends early.
    QString failure;
    const bool cut = framesCut(frames, fd, bytes, request.name, failure);
    if (cut || !failure.isEmpty()) {
        frames = Frames();
        frames.failure = cut ? QStringLiteral("the file ends before its picture") : failure;
    }
    return frames;
}

// The frames one after the other in a memfd sealed against shrinking,
// written one frame at a time so that the address space holds a frame
// twice at most.
bool handBack(Platform::HelperChannel& channel, Frames frames, Platform::OwnedFd given, QVector<LogRecord> log,
    quint64 fileBytes)
{
    Decoded decoded;
    decoded.log = std::move(log);
    decoded.fileBytes = fileBytes;
    decoded.loopCount = frames.loopCount;
    if (frames.images.isEmpty())
        decoded.failure = frames.failure.left(maxLogText);
    for (int i = 0; i < frames.images.size(); ++i) {
        const QImage& image = frames.images[i];
        Frame frame;
        frame.width = image.width();
        frame.height = image.height();
        frame.bytesPerLine = static_cast<qint32>(image.bytesPerLine());
        frame.format = image.format();
        frame.delay = frames.delays[i];
        frame.offset = decoded.bytes;
        frame.colorTable = image.colorTable();
        decoded.bytes += static_cast<quint64>(image.sizeInBytes());
        decoded.frames.append(frame);
    }
    if (decoded.frames.isEmpty())
        return channel.send(write(decoded));
    if (frames.shared) {
        // Only the kept mapping stays.
        frames.images.clear();
        frames.sharedMapping.reset();
        return Platform::SharedMemory::sealAgainstShrinking(frames.shared.get())
            && channel.send(write(decoded), {frames.shared.get()});
    }
    const Platform::OwnedFd pixels = sharedFile(given, decoded.bytes);
    if (!pixels)
        return false;
    for (int i = 0; i < frames.images.size(); ++i) {
        const QImage& image = frames.images[i];
        const auto size = static_cast<quint64>(image.sizeInBytes());
        if (::pwrite(pixels.get(), image.constBits(), size, static_cast<off_t>(decoded.frames[i].offset))
            != static_cast<ssize_t>(size))
            return false;
    }
    return Platform::SharedMemory::sealAgainstShrinking(pixels.get()) && channel.send(write(decoded), {pixels.get()});
}

// SVG text needs fonts, which need an application object of Qt Gui: made
// for SVG only, since it reads the font configuration (nothing is shown).
void needsFontsFor(int fd, const QByteArray& bytes, const QString& picture)
{
    if (QGuiApplication::instance())
        return;
    ViewModel::PictureFile device;
    if (!device.openAt(fd, picture, bytes))
        return;
    // Qt's SVG reader takes only a file whose first 64 bytes (all it peeks)
    // hold a '<' (of "<?xml", "<svg", "<!--") or that is compressed; no
    // other is asked of every plugin again here.
    const QByteArray head = device.device().peek(64);
    if (!head.contains('<') && !head.startsWith("\x1f\x8b"))
        return;
    // The reader the rules and the decode take: probing the content alone
    // may find another format (a leading newline reads as a PCX header)
    // where the name picks Qt's SVG reader.
    QImageReader reader;
    device.readWith(reader);
    const QByteArray format = reader.format().toLower();
    if (format != "svg" && format != "svgz")
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Plugins the user's desktop asks of a window's program (an input method,
    // a platform theme, input devices) have no use here and would load their
    // libraries (D-Bus, toolkits) into every later decode of this process.
    for (const char* pluginVariable : {"QT_IM_MODULE", "QT_QPA_PLATFORMTHEME", "QT_QPA_GENERIC_PLUGINS"})
        qunsetenv(pluginVariable);
    static int argc = 1;
    static char name[] = "picture_decoder";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    // The process decodes more pictures after this one.
    Base::readNumbersInC();
}

} // namespace

DecodeSession::DecodeSession(Platform::HelperChannel& channel)
    : channel_(channel)
    , keeper_(boost::make_shared<LogKeeper>())
{
    boost::log::core::get()->add_sink(boost::make_shared<boost::log::sinks::synchronous_sink<LogKeeper>>(keeper_));
}

void DecodeSession::readerSaid(const QString& message)
{
    std::lock_guard<std::mutex> lock(readerWordsMutex);
    readerWords = message.left(DecodeProtocol::maxLogText);
}

QSize DecodeSession::scaledSize(const QSize& picture, const QSize& target, bool cover)
{
    if (picture.isEmpty())
        return {};
    if (target.isEmpty())
        return picture;
    QSize size = picture.scaled(target, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    if (size.width() > picture.width() || size.height() > picture.height())
        return picture;
    return size.expandedTo(QSize(1, 1));
}

bool DecodeSession::serve()
{
    Platform::HelperChannel::Message message;
    Measure request;
    if (channel_.receive(message, -1) != Platform::HelperChannel::Status::Received || message.fds.size() != 1
        || !read(message.bytes, request))
        return false;
    allocationFailed = false;
    lumora::image::setMaxDecodedBytes(request.decodeLimit > 0 ? request.decodeLimit : lumora::image::kDefaultMaxDecodedBytes);
    // The soft limits only: the next picture gets its own.
    Platform::HelperSide::limitAddressSpace(
        request.measureBytes > 0 ? Platform::HelperSide::addressSpaceInUse() + request.measureBytes : RLIM_INFINITY,
        false);
    const Platform::OwnedFd picture = std::move(message.fds.front());
    // Every reader of a small picture, the rules' and the decode's, reads
    // the same bytes, read once; of a larger one, the file.
    QString unread;
    QByteArray bytes = ViewModel::PictureFile::readSmall(picture.get(), unread);
    if (!unread.isEmpty()) {
        Measured measured;
        measured.refusal = QStringLiteral("the file cannot be read (%1), not read: %2").arg(unread, request.name);
        measured.log = keeper_->take();
        return channel_.send(write(measured));
    }
    // A larger one is read again for the decode, which must read the file
    // its rules read: one written meanwhile is not decoded.
    const lumora::FileStamp ruled = bytes.isNull() ? lumora::FileStamp::of(picture.get()) : lumora::FileStamp();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(bytes.isNull()
            ? ::fdopen(::dup(picture.get()), "rb")
            : ::fmemopen(bytes.data(), static_cast<size_t>(bytes.size()), "r"),
        &std::fclose);
    if (!file)
        return false;
    needsFontsFor(picture.get(), bytes, request.name);
    // The rules' reader, kept for this picture's decode alone.
    std::unique_ptr<ViewModel::PictureReader> rulesReader;
    const ViewModel::PictureBound bound = ViewModel::PictureBound::read(file.get(), request.inputType, request.name,
        request.engineOutput, static_cast<ViewModel::LosslessGray>(request.losslessGray), bytes,
        static_cast<ViewModel::EngineCoding>(request.engineCoding), animationAsked(request.refuseAnimation),
        &rulesReader);
    Measured measured;
    measured.decoder = static_cast<quint8>(bound.decoder());
    measured.footprint = bound.footprint();
    measured.refusal = bound.refusal();
    measured.type = bound.type();
    if (request.describe && bound.decoder() != ViewModel::PictureBound::Decoder::None)
        describe(picture.get(), bytes, request, bound, measured);
    // The size the frames come at, where the rules know it.
    if (bound.decodedSize(request.autoTransform).isValid())
        measured.size = bound.decodedSize(request.autoTransform);
    if (request.refuseAnimation != RefuseAnimation::None && bound.decoder() != ViewModel::PictureBound::Decoder::None) {
        measured.animation = animationAnswer(bound.animation(), request.refuseAnimation);
        if (measured.animation == Animation::Animated || measured.animation == Animation::Unknown) {
            measured.decoder = static_cast<quint8>(ViewModel::PictureBound::Decoder::None);
            measured.footprint = 0;
            measured.refusal = animationRefusal(measured.animation, request.name);
        }
    }
    measured.log = keeper_->take();
    if (!channel_.send(write(measured)))
        return false;
    if (measured.decoder == static_cast<quint8>(ViewModel::PictureBound::Decoder::None))
        return true;

    Decode go;
    if (channel_.receive(message, -1) != Platform::HelperChannel::Status::Received || message.fds.size() > 1
        || !read(message.bytes, go))
        return false;
    // Shared memory of an earlier picture, to be filled again.
    Platform::OwnedFd given = message.fds.empty() ? Platform::OwnedFd() : std::move(message.fds.front());
    // Only the decode's own allocations tell whether its picture is whole:
    // the header rules may have met a refused one and told the size all the
    // same (Qt's SVG reader decodes the embedded pictures to tell it).
    allocationFailed = false;
    if (go.limitAddressSpace)
        Platform::HelperSide::limitAddressSpace(Platform::HelperSide::addressSpaceInUse() + go.addressBytes, false);
    bool whole = false;
    {
        Frames frames = bound.decoder() == ViewModel::PictureBound::Decoder::Heif
            ? decodeHeif(file.get())
            : decodeQt(picture.get(), bytes, request, bound, std::move(rulesReader), given);
        if (bytes.isNull() && !ruled.sameAs(lumora::FileStamp::of(picture.get()))) {
            frames = Frames();
            frames.failure = QStringLiteral("the file was written after its rules read it");
        }
        // The size of the bytes decoded, which the program counts the
        // picture at: the file may have grown since the program opened it.
        const auto fileBytes = static_cast<quint64>(bytes.isNull() ? ruled.size : bytes.size());
        // A part that could not be allocated (an SVG's embedded picture)
        // leaves the rest drawn: the picture is not whole.
        whole = !allocationFailed
            && handBack(channel_, std::move(frames), std::move(given), keeper_->take(), fileBytes);
    }
    Platform::HelperSide::limitAddressSpace(RLIM_INFINITY, false);
    // Free pages inside the heap go back only when there are many.
    if (::mallinfo2().fordblks > keptHeapBytes)
        ::malloc_trim(0);
    if (!whole)
        channel_.send(outOfMemory());
    return whole;
}

} // namespace Picture

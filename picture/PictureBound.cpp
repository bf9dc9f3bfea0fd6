#include "picture/PictureBound.h"

#include "picture/EnginePixels.h"
#include "picture/ExtensionType.h"
#include "picture/PictureDecoder.h"
#include "picture/SvgWork.h"
#include "base/XmlNesting.h"
#include "base/XmlScanner.h"
#include "lumora/image/DecodeLimit.h"
#include "lumora/image/JpegFrameHeader.h"
#include "lumora/image/lumheif/Codec.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace ViewModel {

namespace {

uint64_t times(uint64_t a, uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

uint64_t plus(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The widest pixels Qt 5 decodes to (RGBA64): what a reader that does not
// tell its format before decoding is assumed to take.
constexpr uint64_t kWidestBytesPerPixel = 8;

QByteArray readAt(QIODevice& device, qint64 offset, qint64 size)
{
    if (offset < 0 || !device.seek(offset))
        return QByteArray();
    const QByteArray bytes = device.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

uint32_t littleEndian32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

uint32_t bigEndian32(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

uint64_t bytesPerPixelOf(QImage::Format format)
{
    return static_cast<uint64_t>(std::max(1, (QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8));
}

// Qt's smooth scaling works on 32- or 64-bit pixels and copies a picture of
// any other format into one first.
uint64_t scalingCopyBytesPerPixel(QImage::Format format, uint64_t readerBytes, uint64_t pixels)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
        return 0;
    case QImage::Format_RGBA64:
        return 8;
    case QImage::Format_Invalid:
        // Untold: a reader counted at 8 bytes a pixel may decode to RGBA64.
        return pixels != 0 && readerBytes / pixels >= 8 ? 8 : 4;
    default:
        return 4;
    }
}

// libpng's cap on what one chunk inflates to (PNG_USER_CHUNK_MALLOC_MAX),
// the chunk's prefix and a terminating zero included: a text that inflates
// past it is dropped whole.
constexpr uint64_t kPngChunkCap = 8000000;

// Qt's PNG reader holds each text libpng read (a byte a character) as its
// own UTF-16 text and again in its description, and copies it while it
// builds them: 5.2 to 6.9 bytes a byte of text of address space were
// measured in a decoder process for 28 to 70 MB of text in 1 to 990 chunks
// (the most for the most chunks), zTXt, iTXt and tEXt alike.
constexpr uint64_t kPngTextBytesPerByte = 8;

// The position after the first zero byte from at up to end; -1 when there
// is none.
qint64 afterZero(QIODevice& device, qint64 at, qint64 end)
{
    while (at < end) {
        if (!device.seek(at))
            return -1;
        const QByteArray block = device.read(std::min<qint64>(end - at, 4096));
        if (block.isEmpty())
            return -1;
        const int zero = block.indexOf('\0');
        if (zero >= 0)
            return at + zero + 1;
        at += block.size();
    }
    return -1;
}

// The bytes the zlib stream from at to end inflates to, counted in pieces
// and kept nowhere, as libpng inflates a text (its window at its widest):
// 0 past cap, where libpng keeps nothing of it; a stream that fails or is
// cut counts what it gave.
uint64_t inflatedBytes(QIODevice& device, qint64 at, qint64 end, uint64_t cap)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK)
        return cap;
    std::vector<Bytef> out(64 * 1024);
    uint64_t inflated = 0;
    int status = Z_OK;
    while (status == Z_OK && at < end && device.seek(at)) {
        QByteArray block = device.read(std::min<qint64>(end - at, 64 * 1024));
        if (block.isEmpty())
            break;
        at += block.size();
        stream.next_in = reinterpret_cast<Bytef*>(block.data());
        stream.avail_in = static_cast<uInt>(block.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            inflated += out.size() - stream.avail_out;
            // All the block taken, the stream goes on in the next.
            if (status == Z_BUF_ERROR && stream.avail_in == 0)
                status = Z_OK;
        } while (status == Z_OK && stream.avail_out == 0 && inflated <= cap);
        if (inflated > cap)
            break;
    }
    inflateEnd(&stream);
    return inflated > cap ? 0 : inflated;
}

// The text of the tEXt, zTXt and iTXt chunks of the PNG at start, in bytes,
// as libpng reads it for Qt's reader, which keeps all of it; the chunks
// before the picture's data are read with its header, and those after it
// with its picture. The chunks are walked to IEND or as far as the file
// holds them.
uint64_t pngTextBytes(QIODevice& device, qint64 start)
{
    uint64_t bytes = 0;
    const qint64 fileBytes = device.size();
    for (qint64 at = start + 8;;) {
        const QByteArray head = readAt(device, at, 8);
        if (head.isEmpty())
            break;
        const quint32 length = bigEndian32(head, 0);
        // PNG's own limit on a chunk's length, past which libpng stops.
        if (length > 0x7fffffffu)
            break;
        const QByteArray type = head.mid(4);
        if (type == "IEND")
            break;
        const qint64 data = at + 8;
        const qint64 end = std::min<qint64>(data + length, fileBytes);
        if (type == "tEXt") {
            bytes = plus(bytes, static_cast<uint64_t>(std::max<qint64>(0, end - data)));
        } else if (type == "zTXt" || type == "iTXt") {
            // Keyword, then zTXt's method; iTXt's flag and method, language
            // and translated keyword.
            qint64 text = afterZero(device, data, end);
            bool compressed = type == "zTXt";
            if (text >= 0 && type == "zTXt") {
                ++text;
            } else if (text >= 0) {
                const QByteArray flag = readAt(device, text, 1);
                compressed = flag.isEmpty() || flag[0] != 0;
                text = afterZero(device, text + 2, end);
                if (text >= 0)
                    text = afterZero(device, text, end);
            }
            if (text >= 0 && text <= end && compressed) {
                const auto prefix = static_cast<uint64_t>(text - data);
                if (prefix + 1 < kPngChunkCap)
                    bytes = plus(bytes, inflatedBytes(device, text, end, kPngChunkCap - prefix - 1));
            } else if (text >= 0 && text <= end) {
                bytes = plus(bytes, static_cast<uint64_t>(end - text));
            }
        }
        at = data + length + 4;
    }
    return bytes;
}

// What Qt's PNG reader takes for the text of bytes: refused past the decode
// limit, and past what the rules may take beside a decode's margin, since
// the rules' own reader reads the text before the picture's data.
uint64_t pngTextWork(uint64_t textBytes)
{
    return times(textBytes, kPngTextBytesPerByte);
}

bool pngTextFits(uint64_t textBytes)
{
    return pngTextWork(textBytes) <= std::min(lumora::image::maxDecodedBytes(),
               Picture::PictureDecoder::measureBytes - Picture::PictureDecoder::defaultMargin);
}

QString pngTextRefusal(uint64_t textBytes, const QString& path)
{
    return QStringLiteral("the png's text takes %1 bytes to read, past the limit of its description, not read: %2")
        .arg(pngTextWork(textBytes))
        .arg(path);
}

// LibRaw develops a RAW picture through planes of its own before Qt's
// picture is made: 24.2 bytes a pixel in all were measured through a media
// item at 6000 x 6000, with Qt's 8-byte picture.
constexpr uint64_t kRawWorkBytesPerPixel = 18;

// libheif decodes a picture deeper than 8 bits through 16-bit planes: 16.1
// bytes a pixel of address space were measured in a decoder process for a
// 10-bit RGBA picture at 6000 x 4000 and 9000 x 6000 (12.0 for 10-bit RGB,
// 8.1 for 8-bit RGBA).
constexpr uint64_t kDeepHeifBytesPerPixel = 18;

// libjxl decodes through float planes of its own (an alpha channel and 16
// bits take the most): 60.8 bytes a pixel of address space in all were
// measured for a lossy 16-bit RGBA picture at 6000 x 4000, with Qt's 8-byte
// picture; 40.7 for 8-bit RGBA, 7.4 for 8-bit RGB.
constexpr uint64_t kJxlWorkBytesPerPixel = 56;

// libjpeg decodes a progressive JPEG, or one whose first scan leaves out
// some of its components, through the coefficients of the whole picture,
// held until the reader is done: 64 of 2 bytes a block of every component,
// its blocks in whole groups of its sampling factors. The frame header and
// the first scan's are read as libjpeg finds them, from the file's start
// on, as far as they lie. False when they cannot be read.
bool jpegCoefficientBytes(QIODevice& device, uint64_t& bytes)
{
    const qint64 fileBytes = device.size();
    boost::optional<lumora::image::JpegFrameHeader> frame;
    uint8_t scanComponents = 0;
    for (qint64 read = std::min<qint64>(fileBytes, 64 * 1024);; read = std::min(fileBytes, read * 2)) {
        const QByteArray head = readAt(device, 0, read);
        const auto* data = reinterpret_cast<const uint8_t*>(head.constData());
        frame = lumora::image::JpegFrameHeader::read(data, static_cast<size_t>(head.size()));
        if (frame)
            scanComponents = frame->firstScanComponents(data, static_cast<size_t>(head.size()));
        if (scanComponents != 0)
            break;
        if (head.isEmpty() || read >= fileBytes)
            return false;
    }
    bytes = 0;
    const bool progressive = frame->marker == 0xC2 || frame->marker == 0xCA;
    if (!progressive && scanComponents == frame->components)
        return true;
    uint64_t widest = 0;
    uint64_t tallest = 0;
    for (const auto& factors : frame->sampling) {
        if (factors.horizontal < 1 || factors.horizontal > 4 || factors.vertical < 1 || factors.vertical > 4)
            return false;
        widest = std::max<uint64_t>(widest, factors.horizontal);
        tallest = std::max<uint64_t>(tallest, factors.vertical);
    }
    const auto blocks = [](uint64_t side, uint64_t factor, uint64_t largest) {
        const uint64_t inBlocks = (side * factor + largest * 8 - 1) / (largest * 8);
        return (inBlocks + factor - 1) / factor * factor;
    };
    for (const auto& factors : frame->sampling) {
        bytes += blocks(frame->width, factors.horizontal, widest) * blocks(frame->height, factors.vertical, tallest)
            * 64 * 2;
    }
    return true;
}

// The fields of a TIFF's first directory that size the buffer libtiff
// decodes into.
struct TiffLayout {
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t bits = 1;
    uint64_t samples = 1;
    // 0: the whole picture is one strip.
    uint64_t rowsPerStrip = 0;
    bool compressed = false;
    uint64_t tileWidth = 0;
    uint64_t tileLength = 0;
};

// Reads the first directory, classic or BigTIFF, in either byte order, as
// libtiff takes its integer fields (a negative one reads huge); a field given
// twice counts at its largest. False when it cannot be read.
bool readTiffLayout(QIODevice& device, TiffLayout& layout)
{
    const QByteArray head = readAt(device, 0, 16);
    const bool little = head.startsWith("II");
    if (head.isEmpty() || (!little && !head.startsWith("MM")))
        return false;
    auto number = [little](const char* at, int size) -> uint64_t {
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | static_cast<uint8_t>(at[little ? size - 1 - i : i]);
        return value;
    };
    const uint64_t version = number(head.constData() + 2, 2);
    if (version != 42 && version != 43)
        return false;
    const bool big = version == 43;
    const int countSize = big ? 8 : 2;
    const int entrySize = big ? 20 : 12;
    const int valueSize = big ? 8 : 4;
    const auto fileSize = static_cast<uint64_t>(device.size());
    const uint64_t directory = big ? number(head.constData() + 8, 8) : number(head.constData() + 4, 4);
    const QByteArray countBytes = directory > fileSize ? QByteArray()
                                                       : readAt(device, static_cast<qint64>(directory), countSize);
    if (countBytes.isEmpty())
        return false;
    const uint64_t count = number(countBytes.constData(), countSize);
    if (count > fileSize / static_cast<uint64_t>(entrySize))
        return false;
    const QByteArray entries =
        readAt(device, static_cast<qint64>(directory) + countSize, static_cast<qint64>(count) * entrySize);
    if (entries.isEmpty())
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        const char* entry = entries.constData() + i * static_cast<uint64_t>(entrySize);
        const uint64_t tag = number(entry, 2);
        const uint64_t type = number(entry + 2, 2);
        const uint64_t values = number(entry + 4, valueSize);
        const char* value = entry + 4 + valueSize;
        const int size = type == 1 || type == 6 ? 1
            : type == 3 || type == 8            ? 2
            : type == 4 || type == 9            ? 4
            : type == 16 || type == 17          ? 8
                                                : 0;
        const bool sizing = (tag >= 256 && tag <= 259) || tag == 277 || tag == 278 || tag == 322 || tag == 323;
        if (size == 0 || values == 0 || !sizing)
            continue;
        // Values that do not fit the entry lie at the offset it holds.
        // Sample sizes come one for each sample: the widest counts.
        QByteArray all(value, valueSize);
        if (values > static_cast<uint64_t>(valueSize / size)) {
            const uint64_t wanted = tag == 258 ? values : 1;
            all = wanted > fileSize / static_cast<uint64_t>(size)
                ? QByteArray()
                : readAt(device, static_cast<qint64>(number(value, valueSize)), static_cast<qint64>(wanted) * size);
            if (all.isEmpty())
                return false;
        }
        uint64_t first = number(all.constData(), size);
        if (tag == 258) {
            for (uint64_t v = 1; v < values && v < static_cast<uint64_t>(all.size() / size); ++v)
                first = std::max(first, number(all.constData() + v * static_cast<uint64_t>(size), size));
        }
        switch (tag) {
        case 256: layout.width = std::max(layout.width, first); break;
        case 257: layout.height = std::max(layout.height, first); break;
        case 258: layout.bits = std::max(layout.bits, first); break;
        case 259: layout.compressed = layout.compressed || first != 1; break;
        case 277: layout.samples = std::max(layout.samples, first); break;
        case 278: layout.rowsPerStrip = std::max(layout.rowsPerStrip, first); break;
        case 322: layout.tileWidth = std::max(layout.tileWidth, first); break;
        case 323: layout.tileLength = std::max(layout.tileLength, first); break;
        default: break;
        }
    }
    return true;
}

// Sides as Qt's pictures take them; empty when a side does not fit one.
QSize sidesOf(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return QSize(0, 0);
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// An icon entry's picture: an embedded PNG decodes at its own header's size
// (a 16-bit one to 8 bytes a pixel), a BMP entry at its directory size or,
// where that says 0, at its info header's (whose height counts the mask
// too: half of it is the picture's); both sizes are counted, the info
// header's height whole. decodes: the size Qt's reader decodes it at;
// bits: its bits a pixel, as its PNG header gives them, or as Qt's reader
// takes a BMP entry's (its info header's, else its directory's); textBytes:
// an embedded PNG's text.
uint64_t iconEntryBytes(QIODevice& device, const QByteArray& entry, uint64_t& width, uint64_t& height, QSize& decodes,
    uint64_t& bits, uint64_t& textBytes)
{
    textBytes = 0;
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    const qint64 offset = littleEndian32(entry, 12);
    const uint64_t listedWidth = static_cast<uint8_t>(entry[0]) ? static_cast<uint8_t>(entry[0]) : 256;
    const uint64_t listedHeight = static_cast<uint8_t>(entry[1]) ? static_cast<uint8_t>(entry[1]) : 256;
    const QByteArray head = readAt(device, offset, 26);
    if (head.startsWith(pngSignature)) {
        if (head.mid(12, 4) != "IHDR")
            return 0; // Qt's PNG reader refuses it unread
        width = bigEndian32(head, 16);
        height = bigEndian32(head, 20);
        decodes = sidesOf(static_cast<int64_t>(width), static_cast<int64_t>(height));
        // Samples a pixel by colour type: grey, -, RGB, palette, grey and alpha, -, RGBA.
        static const uint8_t samples[] = {1, 0, 3, 1, 2, 0, 4};
        const auto colourType = static_cast<uint8_t>(head[25]);
        bits = static_cast<uint64_t>(static_cast<uint8_t>(head[24])) * (colourType < 7 ? samples[colourType] : 0);
        const uint64_t bytesPerPixel = static_cast<uint8_t>(head[24]) > 8 ? 8 : 4;
        // Decoded by Qt's PNG reader, its text with it.
        textBytes = pngTextBytes(device, offset);
        return times(times(width, height), bytesPerPixel);
    }
    const QByteArray info = readAt(device, offset, 40);
    if (info.isEmpty())
        return 0;
    width = std::max<uint64_t>(listedWidth, littleEndian32(info, 4));
    height = std::max<uint64_t>(listedHeight, littleEndian32(info, 8));
    const auto infoWidth = static_cast<int32_t>(littleEndian32(info, 4));
    const auto infoHeight = static_cast<int32_t>(littleEndian32(info, 8));
    decodes = sidesOf(static_cast<uint8_t>(entry[0]) ? static_cast<uint8_t>(entry[0]) : infoWidth,
        static_cast<uint8_t>(entry[1]) ? static_cast<uint8_t>(entry[1]) : infoHeight / 2);
    const uint16_t infoBits = qFromLittleEndian<quint16>(info.constData() + 14);
    bits = infoBits ? infoBits : qFromLittleEndian<quint16>(entry.constData() + 6);
    return times(times(width, height), 4);
}

// XCF: the canvas, then every layer (and channel) at its own size, in 64 x 64
// tiles of up to 8 bytes a pixel with a byte of alpha and a byte of mask.
constexpr uint64_t kGimpTile = 64;
constexpr uint64_t kGimpLayerBytesPerPixel = 10;

uint64_t gimpTiled(uint64_t width, uint64_t height)
{
    const uint64_t tiledWidth = (width + kGimpTile - 1) / kGimpTile * kGimpTile;
    const uint64_t tiledHeight = (height + kGimpTile - 1) / kGimpTile * kGimpTile;
    return times(times(tiledWidth, tiledHeight), kGimpLayerBytesPerPixel);
}

// Reads a list of offsets ended by 0; false when the file ends first.
bool readGimpOffsets(QIODevice& device, bool wide, std::vector<qint64>& offsets)
{
    for (;;) {
        const QByteArray bytes = device.read(wide ? 8 : 4);
        if (bytes.size() != (wide ? 8 : 4))
            return false;
        const uint64_t offset = wide ? qFromBigEndian<quint64>(bytes.constData()) : bigEndian32(bytes, 0);
        if (offset == 0)
            return true;
        if (offset > static_cast<uint64_t>(device.size()))
            return false;
        offsets.push_back(static_cast<qint64>(offset));
    }
}

// What an XCF's reader allocates, from its image and layer headers; 0 when
// they cannot be read.
uint64_t gimpBytes(QIODevice& device, uint64_t& width, uint64_t& height)
{
    const QByteArray head = readAt(device, 0, 14 + 16);
    if (!head.startsWith("gimp xcf ") || head[13] != '\0')
        return 0;
    const QByteArray tag = head.mid(9, 4);
    int version = 0;
    if (tag != "file") {
        bool ok = false;
        version = tag.mid(1).toInt(&ok);
        if (tag[0] != 'v' || !ok)
            return 0;
    }
    width = bigEndian32(head, 14);
    height = bigEndian32(head, 18);
    if (!device.seek(14 + 12 + (version >= 4 ? 4 : 0)))
        return 0;
    // Image properties: a type and a size each, up to the end property.
    for (;;) {
        const QByteArray property = device.read(8);
        if (property.size() != 8)
            return 0;
        const uint32_t size = bigEndian32(property, 4);
        if (bigEndian32(property, 0) == 0)
            break;
        if (!device.seek(device.pos() + size))
            return 0;
    }
    const bool wide = version >= 11;
    std::vector<qint64> layers;
    std::vector<qint64> channels;
    if (!readGimpOffsets(device, wide, layers) || !readGimpOffsets(device, wide, channels))
        return 0;
    uint64_t bytes = times(times(width, height), kWidestBytesPerPixel);
    for (const qint64 offset : layers) {
        const QByteArray layer = readAt(device, offset, 8);
        if (layer.isEmpty())
            return 0;
        bytes = plus(bytes, gimpTiled(bigEndian32(layer, 0), bigEndian32(layer, 4)));
    }
    return plus(bytes, times(gimpTiled(width, height), channels.size()));
}

// The whole of a file, mapped rather than copied; bytes read whole as they
// are; other devices read whole.
QByteArray documentOf(QIODevice& device)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&device))
        return buffer->data();
    auto* file = qobject_cast<QFileDevice*>(&device);
    const qint64 size = file ? file->size() : 0;
    if (size > 0 && size < INT_MAX) {
        if (const uchar* mapped = file->map(0, size))
            return QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), static_cast<int>(size));
    }
    device.seek(0);
    return device.readAll();
}

// A drawn element is counted at its canvas (a quarter megapixel for small
// canvases), whether it is written in the file or drawn through a reference.
// 2^34 pixel-draws took Qt's renderer 10 s filled with a colour, 23 s with a
// gradient, on two loaded cores.
constexpr uint64_t kMaxSvgDrawWork = uint64_t(1) << 34;
constexpr uint64_t kMinSvgDrawPixels = uint64_t(1) << 18;

// Qt's SVG reader holds an <image>'s address several times over while it
// decodes the picture: the stream reader's text, a copy, the part after
// "base64,", its Latin-1 bytes and the bytes they decode to. 8.6 bytes a
// character of address space were measured in a decoder process for a 26
// MB PNG embedded whole.
constexpr uint64_t kSvgAddressBytesPerCharacter = 10;

} // namespace

PictureBound PictureBound::read(FILE* file, int inputType, const QString& path, int engineOutput, LosslessGray gray,
    const QByteArray& bytes, EngineCoding coding, AskAnimation askAnimation, std::unique_ptr<PictureReader>* keep)
{
    std::unique_ptr<PictureReader> rulesReader;
    PictureBound bound = measure(file, inputType, path, bytes, askAnimation, engineOutput, rulesReader);
    if (keep)
        keep->reset();
    // Checked at the fewest bytes a pixel the output may take: whether the
    // picture is gray or has alpha is read from its pixels once decoded,
    // and checked again then. Whether a PNG kept lossless may take it gray
    // is read from the format found, as the check once decoded reads it.
    // The rules read sides of 32 bits at most.
    const auto width = static_cast<int64_t>(bound.width_);
    const auto height = static_cast<int64_t>(bound.height_);
    // The output's side limits hold whichever way the picture is turned.
    if (bound.decoder_ != Decoder::None && engineOutput != 0 && width != 0) {
        const bool lossless = takesLosslessGray(gray, bound.type_, inputType);
        const QString refusal = engineRefusal(narrowestEnginePixels(engineOutput, lossless), width, height,
            engineOutput, coding, QStringLiteral("not read"), path);
        if (!refusal.isEmpty())
            return refused(refusal);
    }
    if (keep && bound.decoder_ == Decoder::Qt)
        *keep = std::move(rulesReader);
    return bound;
}

PictureBound PictureBound::measure(FILE* file, int inputType, const QString& path, const QByteArray& bytes,
    AskAnimation askAnimation, int engineOutput, std::unique_ptr<PictureReader>& keep)
{
    // A name of HEIF is a hint like any other: content that is surely not
    // HEIF goes to the reader that takes it, as for any misnamed file.
    const bool namedHeif = inputType == Heic;
    if (namedHeif && lumora::image::lumheif::mayBeHeif(file))
        return heif(file, path, askAnimation, engineOutput);
    auto opened = std::make_unique<PictureReader>();
    if (!opened->open(::fileno(file), path, bytes))
        return refused(QStringLiteral("cannot be opened, not read: %1").arg(path));
    PictureFile& picture = opened->file();
    QImageReader& reader = opened->reader();
    const QByteArray format = reader.format().toLower();
    // libheif reads some files its check of the first bytes does not know:
    // one named HEIF that no reader takes is left to it.
    if (format == "heif" || format == "heic" || (namedHeif && format.isEmpty()))
        return heif(file, path, askAnimation, engineOutput);
    PictureBound bound = byFormat(picture.device(), reader, format, path);
    // The type is the one of the format this reader reads, which the decode's
    // reader reads too, whatever the file's suffix says; a reader that tells
    // no format may read the output's.
    bound.type_ = format.isEmpty() ? 0 : extensionTypeFromSuffix(QString::fromLatin1(format));
    const bool outputType = format.isEmpty() || bound.type_ == engineOutput;
    if (askAnimation == AskAnimation::Always || (askAnimation == AskAnimation::OfOutputType && outputType)) {
        const qint64 readerAt = picture.device().pos();
        bound.animation_ = animationOf(reader, picture.device(), format);
        // A PNG's chunks are walked on the device, set back after; a count
        // of frames reads on through the reader, which is then not kept.
        bound.readerAsLeft_ = bound.readerAsLeft_ && (format == "png" || !reader.supportsAnimation())
            && picture.device().seek(readerAt);
    } else if (askAnimation == AskAnimation::OfOutputType) {
        bound.animation_ = Animation::OtherType;
    }
    // A failed read is no end of the file: what the rules read is not the picture.
    if (!picture.readError().isEmpty())
        return refused(QStringLiteral("the file cannot be read (%1), not read: %2").arg(picture.readError(), path));
    // Bytes read whole are what a decode would read again; a file may
    // have changed meanwhile, and is read again.
    if (!bytes.isNull() && bound.decoder_ == Decoder::Qt && bound.readerAsLeft_)
        keep = std::move(opened);
    return bound;
}

// Qt 5's PNG reader reads an APNG's default picture alone: a PNG is
// animated by an acTL chunk before its first IDAT. Chunks that cannot be
// walked to an IDAT leave it unknown. Other readers tell their frames: one
// that animates and tells no count leaves it unknown.
PictureBound::Animation PictureBound::animationOf(QImageReader& reader, QIODevice& device, const QByteArray& format)
{
    if (format == "png") {
        constexpr qint64 signatureBytes = 8;
        for (qint64 at = signatureBytes;;) {
            if (!device.seek(at))
                return Animation::Unknown;
            const QByteArray head = device.read(8);
            if (head.size() != 8)
                return Animation::Unknown;
            const QByteArray type = head.mid(4);
            if (type == "acTL")
                return Animation::Animated;
            if (type == "IDAT")
                return Animation::Still;
            const quint32 length = qFromBigEndian<quint32>(head.constData());
            // PNG's own limit on a chunk's length.
            if (length > 0x7fffffffu)
                return Animation::Unknown;
            at += 12 + static_cast<qint64>(length);
        }
    }
    if (!reader.supportsAnimation())
        return Animation::Still;
    const int count = reader.imageCount();
    if (count == 1)
        return Animation::Still;
    return count > 1 ? Animation::Animated : Animation::Unknown;
}

PictureBound PictureBound::byFormat(QIODevice& device, QImageReader& reader, const QByteArray& format,
    const QString& path)
{
    // Qt's PostScript reader runs an interpreter (Ghostscript) on the file;
    // it takes any whose first line holds "%!PS-Adobe", wherever the file
    // came from and whatever its name.
    if (format == "eps" || format == "epsf" || format == "epsi")
        return refused(QStringLiteral("PostScript is not read: %1").arg(path));
    if (format == "ico" || format == "cur")
        return icon(device, path);
    if (format == "xcf")
        return layeredGimp(device, path);
    if (format == "psd")
        return photoshop(device, reader, path);
    if (format == "svg")
        return svg(device, reader, path);
    // An animated cursor decodes its frames as cursors, whose entries its
    // header does not bound; a compressed SVG is inflated whole in memory
    // before it is parsed.
    if (format == "ani" || format == "svgz")
        return unknownSize(format, path);
    return sizeTold(reader, format, path);
}

// Qt's HEIF reader offers no way to bound what libheif allocates: such a
// picture goes to the engine's decoder, whatever its name, counted from its
// own boxes (Qt's reader decodes the whole picture to tell its size) and
// its file, which that decoder holds whole. That decoder decodes the
// primary picture alone: an image sequence is animated, and a file whose
// boxes cannot tell is not taken for a still one.
PictureBound PictureBound::heif(FILE* file, const QString& path, AskAnimation askAnimation, int engineOutput)
{
    PictureBound bound;
    bound.decoder_ = Decoder::Heif;
    bound.type_ = Heic;
    const auto declared = lumora::image::lumheif::declared(file);
    if (declared.readError != 0) {
        return refused(QStringLiteral("the file cannot be read (%1), not read: %2")
                           .arg(QString::fromLocal8Bit(std::strerror(declared.readError)), path));
    }
    // The file is read whole into memory and held while it decodes.
    bound.footprint_ = plus(times(declared.pixels, declared.bitDepth > 8 ? kDeepHeifBytesPerPixel : 4 + 2 * 4),
        declared.fileBytes);
    using Sequence = lumora::image::lumheif::Declared::Sequence;
    if (askAnimation == AskAnimation::Always || (askAnimation == AskAnimation::OfOutputType && engineOutput == Heic)) {
        bound.animation_ = declared.sequence == Sequence::No ? Animation::Still
            : declared.sequence == Sequence::Yes             ? Animation::Animated
                                                             : Animation::Unknown;
    } else if (askAnimation == AskAnimation::OfOutputType) {
        bound.animation_ = Animation::OtherType;
    }
    return bound;
}

QSize PictureBound::toldSize(const QImageReader& reader)
{
    QSize size = reader.size();
    const QByteArray format = reader.format().toLower();
    if ((format == "bmp" || format == "dib") && size.height() < 0 && size.height() > INT_MIN)
        size.setHeight(-size.height());
    return size;
}

namespace {

// The most pixels an AVIF's frames are coded at, read from its boxes
// through the device (left where it is found); 0 when they cannot be read.
uint64_t av1CodedPixels(QIODevice& device)
{
    const qint64 size = device.size();
    if (size <= 0)
        return 0;
    const auto declared = lumora::image::lumheif::declared(static_cast<uint64_t>(size),
        [&device, size](uint64_t offset, size_t length, uint8_t* out) {
            if (offset > static_cast<uint64_t>(size) || static_cast<uint64_t>(size) - offset < length)
                return false;
            return length == 0
                || (device.seek(static_cast<qint64>(offset))
                    && device.read(reinterpret_cast<char*>(out), static_cast<qint64>(length))
                        == static_cast<qint64>(length));
        });
    return declared.pixels;
}

} // namespace

// TIFF: libtiff decodes a tile, or a strip of rows of the whole width, into
// a buffer of its own before Qt's picture gets the pixels. 0 when the first
// directory cannot be read.
uint64_t PictureBound::tiffBufferBytes(QIODevice& device)
{
    TiffLayout layout;
    if (!readTiffLayout(device, layout))
        return 0;
    const uint64_t rowsPerStrip = layout.rowsPerStrip == 0 ? UINT32_MAX : layout.rowsPerStrip;
    const bool tiled = layout.tileWidth != 0 || layout.tileLength != 0;
    const uint64_t rowBits = times(times(tiled ? layout.tileWidth : layout.width, layout.bits), layout.samples);
    const uint64_t rowBytes = rowBits / 8 + (rowBits % 8 != 0 ? 1 : 0);
    // libtiff cuts one uncompressed strip into strips of about 8 KiB.
    if (!tiled && !layout.compressed && rowsPerStrip >= layout.height)
        return std::max<uint64_t>(rowBytes, 8192);
    const uint64_t rows = tiled ? layout.tileLength : std::min(rowsPerStrip, layout.height);
    return std::max<uint64_t>(times(rowBytes, rows), 1);
}

// Readers that decode the one picture whose size they tell (a TIFF's first
// page is read); the bytes a pixel as the reader tells them, else as wide as
// Qt decodes (Qt's WebP reader decodes 8-bit pictures only). A GIF is
// decoded on its logical screen, a TIFF through its tile or strip buffer, a
// progressive JPEG through the coefficients of the whole picture; WebP, AVIF
// and JPEG XL from the whole file in memory.
PictureBound PictureBound::sizeTold(QImageReader& reader, const QByteArray& format, const QString& path)
{
    // A PNG's text is counted before the reader reads its header, with the
    // text before the picture's data, under the rules' own memory.
    uint64_t textBytes = 0;
    if (format == "png") {
        QIODevice& device = *reader.device();
        const qint64 start = device.pos();
        textBytes = pngTextBytes(device, 0);
        if (!device.seek(start))
            return unknownSize(format, path);
        if (!pngTextFits(textBytes))
            return refused(pngTextRefusal(textBytes, path));
    }
    const QSize size = toldSize(reader);
    if (!size.isValid() || size.isEmpty())
        return unknownSize(format, path);
    // Asked of what the reader read for its size, before the device moves.
    const bool turns = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QImage::Format told = reader.imageFormat();
    QIODevice& device = *reader.device();
    // Where the reader left its device: its decode reads on from there.
    const qint64 readerAt = device.pos();
    uint64_t bytesPerPixel = kWidestBytesPerPixel;
    if (told != QImage::Format_Invalid)
        bytesPerPixel = bytesPerPixelOf(told);
    else if (format == "webp")
        bytesPerPixel = 4;
    // OpenEXR's half-float pixels are read whole before Qt's picture is made.
    if (format == "exr")
        bytesPerPixel += 8;
    Decoded decoded;
    decoded.width = static_cast<uint64_t>(size.width());
    decoded.height = static_cast<uint64_t>(size.height());
    decoded.format = told;
    decoded.turns = turns;
    decoded.alpha = told == QImage::Format_Invalid
        || QImage::toPixelFormat(told).alphaUsage() == QPixelFormat::UsesAlpha;
    if (format == "gif") {
        // Qt's size skips a screen side far longer than the first frame's,
        // and takes the frame's for a side of 0; its decoder keeps every
        // side of the screen but 0, each on its own (a screen of 65532 x 0
        // and a frame of 1 x 1 decode at 65532 x 1).
        const QByteArray screen = readAt(device, 0, 10);
        if (screen.isEmpty())
            return unknownSize(format, path);
        const int screenWidth = qFromLittleEndian<quint16>(screen.constData() + 6);
        const int screenHeight = qFromLittleEndian<quint16>(screen.constData() + 8);
        decoded.width = std::max<uint64_t>(decoded.width, screenWidth);
        decoded.height = std::max<uint64_t>(decoded.height, screenHeight);
        decoded.decodes = QSize(screenWidth ? screenWidth : size.width(), screenHeight ? screenHeight : size.height());
    }
    decoded.readerBytes = times(times(decoded.width, decoded.height), bytesPerPixel);
    if (format == "tiff") {
        const uint64_t buffer = tiffBufferBytes(device);
        if (buffer == 0)
            return unknownSize(format, path);
        if (buffer > lumora::image::maxDecodedBytes()) {
            return refused(
                QStringLiteral("the tiff decodes through a buffer of %1 bytes, past the decode limit, not read: %2")
                    .arg(buffer)
                    .arg(path));
        }
        decoded.readerBytes = plus(decoded.readerBytes, buffer);
    }
    if (format == "jpeg" && !jpegCoefficientBytes(device, decoded.workBytes))
        return unknownSize(format, path);
    if (format == "raw")
        decoded.workBytes = times(times(decoded.width, decoded.height), kRawWorkBytesPerPixel);
    if (format == "jxl")
        decoded.workBytes = times(times(decoded.width, decoded.height), kJxlWorkBytesPerPixel);
    if (format == "avif") {
        // The AV1 decoder allocates its frame at the size the sequence
        // headers code, whatever size the reader tells; boxes that cannot
        // be read leave it unknown.
        const uint64_t coded = av1CodedPixels(device);
        if (coded == 0)
            return refused(QStringLiteral("the avif's coded size cannot be read, not read: %1").arg(path));
        const uint64_t codedBytes = times(coded, bytesPerPixel);
        if (codedBytes > lumora::image::maxDecodedBytes()) {
            return refused(QStringLiteral("the avif codes %1 pixels, past the decode limit, not read: %2")
                               .arg(coded)
                               .arg(path));
        }
        decoded.readerBytes = std::max(decoded.readerBytes, codedBytes);
    }
    // Qt's WebP reader and the AVIF and JPEG XL readers take the whole file
    // into memory and hold it while they decode.
    if (format == "webp" || format == "avif" || format == "jxl")
        decoded.workBytes = plus(decoded.workBytes, static_cast<uint64_t>(std::max<qint64>(0, device.size())));
    decoded.textBytes = textBytes;
    PictureBound bound = decodable(decoded, path);
    bound.readerAsLeft_ = device.seek(readerAt);
    return bound;
}

// ICO and CUR: Qt's reader tells the directory's size of the first entry
// and decodes the entry at the size its own PNG or BMP header gives. The
// largest entry, of the most bits a pixel among those of its size, counts,
// and is the one decoded: the first is often a small one, or one of few
// colours beside a true-colour one of its size.
PictureBound PictureBound::icon(QIODevice& device, const QString& path)
{
    const QByteArray directory = readAt(device, 0, 6);
    if (directory.isEmpty())
        return unknownSize("ico", path);
    const int count = qFromLittleEndian<quint16>(directory.constData() + 4);
    Decoded largest;
    uint64_t largestPixels = 0;
    uint64_t largestBits = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = readAt(device, 6 + 16 * i, 16);
        if (entry.isEmpty())
            break;
        uint64_t width = 0;
        uint64_t height = 0;
        QSize decodes(0, 0);
        uint64_t bits = 0;
        uint64_t textBytes = 0;
        const uint64_t bytes = iconEntryBytes(device, entry, width, height, decodes, bits, textBytes);
        if (bytes == 0)
            continue;
        const uint64_t pixels =
            times(static_cast<uint64_t>(decodes.width()), static_cast<uint64_t>(decodes.height()));
        if (largest.readerBytes == 0 || pixels > largestPixels || (pixels == largestPixels && bits > largestBits)) {
            largestPixels = pixels;
            largestBits = bits;
            largest.width = width;
            largest.height = height;
            largest.decodes = decodes;
            largest.readerBytes = bytes;
            largest.textBytes = textBytes;
            largest.image = i;
        }
    }
    if (largest.readerBytes == 0)
        return unknownSize("ico", path);
    if (!pngTextFits(largest.textBytes))
        return refused(pngTextRefusal(largest.textBytes, path));
    return decodable(largest, path);
}

// XCF: the reader tells the canvas and decodes every layer at its own size
// as well; all of them together are counted.
PictureBound PictureBound::layeredGimp(QIODevice& device, const QString& path)
{
    Decoded decoded;
    decoded.readerBytes = gimpBytes(device, decoded.width, decoded.height);
    if (decoded.readerBytes == 0 || decoded.width == 0 || decoded.height == 0)
        return unknownSize("xcf", path);
    if (decoded.readerBytes > lumora::image::maxDecodedBytes()) {
        return refused(QStringLiteral("the xcf layers take %1 bytes decoded, past the decode limit, not read: %2")
                           .arg(decoded.readerBytes)
                           .arg(path));
    }
    return decodable(decoded, path);
}

// PSD: the reader tells no format before decoding; a 16- or 32-bit picture
// decodes to 8 bytes a pixel. Its merged picture is what it decodes; the
// layers' records are passed over.
PictureBound PictureBound::photoshop(QIODevice& device, QImageReader& reader, const QString& path)
{
    // The reader reads its header where the device stands: asked first.
    const QSize size = reader.size();
    const QByteArray head = readAt(device, 0, 26);
    if (!head.startsWith("8BPS") || !size.isValid() || size.isEmpty())
        return unknownSize("psd", path);
    Decoded decoded;
    decoded.width = std::max<uint64_t>(static_cast<uint64_t>(size.width()), bigEndian32(head, 18));
    decoded.height = std::max<uint64_t>(static_cast<uint64_t>(size.height()), bigEndian32(head, 14));
    decoded.decodes = size;
    const uint16_t depth = qFromBigEndian<quint16>(head.constData() + 22);
    decoded.readerBytes = times(times(decoded.width, decoded.height), depth > 8 ? 8 : 4);
    // The reader allocates the colour mode data and the image resources as
    // long as their lengths say before it reads them: every section is to
    // be within the file, and those two are held while it decodes. A large
    // document (version 2) gives its layers' length in eight bytes.
    const bool large = qFromBigEndian<quint16>(head.constData() + 4) == 2;
    const auto fileBytes = static_cast<uint64_t>(std::max<qint64>(0, device.size()));
    uint64_t at = 26;
    for (int section = 0; section < 3; ++section) {
        const int lengthBytes = section == 2 && large ? 8 : 4;
        const QByteArray field = readAt(device, static_cast<qint64>(at), lengthBytes);
        const uint64_t length = field.isEmpty() ? UINT64_MAX
            : lengthBytes == 8                  ? qFromBigEndian<quint64>(field.constData())
                                                : bigEndian32(field, 0);
        at = plus(at + static_cast<uint64_t>(lengthBytes), length);
        if (at > fileBytes)
            return refused(QStringLiteral("the psd's sections run past the end of the file, not read: %1").arg(path));
        if (section < 2)
            decoded.workBytes = plus(decoded.workBytes, length);
    }
    return decodable(decoded, path);
}

// SVG: drawn at the size it tells, each element once and once more for
// every reference to it; a document its reader would stop on, whose
// elements draw more than its canvas allows, that nests deeper than the
// renderer can recurse, or whose references go round is refused unrendered.
PictureBound PictureBound::svg(QIODevice& device, QImageReader& reader, const QString& path)
{
    // Read before the reader tells its size: Qt's SVG reader decodes the
    // embedded pictures while it parses the document for its size.
    const SvgWork work = SvgWork::of(documentOf(device));
    switch (work.fault) {
    case SvgWork::Fault::None:
        break;
    case SvgWork::Fault::Encoding:
        return refused(QStringLiteral("the svg's encoding is not read: %1").arg(path));
    case SvgWork::Fault::NotWellFormed:
        return refused(QStringLiteral("the svg is not well-formed XML, not read: %1").arg(path));
    case SvgWork::Fault::TooManyAttributes:
        return refused(QStringLiteral("the svg has an element of more than %1 attributes, not read: %2")
                           .arg(Base::XmlScanner::maxAttributes)
                           .arg(path));
    case SvgWork::Fault::Declarations:
        return refused(QStringLiteral("the svg declares more than text entities, not read: %1").arg(path));
    case SvgWork::Fault::TooDeep:
        return refused(
            QStringLiteral("the svg nests deeper than %1 elements, not read: %2").arg(SvgWork::maxDepth).arg(path));
    case SvgWork::Fault::Cyclic:
        return refused(QStringLiteral("the svg references itself, not read: %1").arg(path));
    }
    uint64_t embeddedBytes = 0;
    // What reading one picture takes besides the pictures kept, the most of
    // any: its address's copies, held throughout, and its reader's work
    // while it decodes or, once that reader is gone, its premultiplied copy.
    uint64_t embeddedWork = 0;
    for (const QString& image : work.images) {
        const PictureBound embedded = embeddedPicture(image, path);
        if (embedded.decoder_ != Decoder::Qt)
            return embedded;
        embeddedBytes = plus(embeddedBytes, plus(embedded.readerBytes_, embedded.keptTextBytes_));
        embeddedWork = std::max(embeddedWork,
            plus(times(static_cast<uint64_t>(image.size()), kSvgAddressBytesPerCharacter),
                std::max(embedded.workBytes_, embedded.premultipliedCopyBytes_)));
    }
    if (embeddedBytes > lumora::image::maxDecodedBytes()) {
        return refused(QStringLiteral("the svg's pictures take %1 bytes decoded, past the decode limit, not read: %2")
                           .arg(embeddedBytes)
                           .arg(path));
    }
    device.seek(0);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return unknownSize("svg", path);
    Decoded decoded;
    decoded.width = static_cast<uint64_t>(size.width());
    decoded.height = static_cast<uint64_t>(size.height());
    // Every embedded picture is decoded and kept while the document lives.
    decoded.readerBytes = plus(times(times(decoded.width, decoded.height), 4), embeddedBytes);
    decoded.workBytes = embeddedWork;
    const uint64_t drawPixels = std::max(times(decoded.width, decoded.height), kMinSvgDrawPixels);
    if (times(work.drawn, drawPixels) > kMaxSvgDrawWork) {
        const QString drawing = work.references
            ? QStringLiteral("the svg draws %1 elements once its references are expanded, too many for %2 x %3, "
                             "not read: %4")
            : QStringLiteral("the svg draws %1 elements, too many for %2 x %3, not read: %4");
        return refused(drawing.arg(work.drawn).arg(decoded.width).arg(decoded.height).arg(path));
    }
    return decodable(decoded, path);
}

// An SVG's <image>: Qt's reader decodes what follows the last "base64," of
// an address that starts with "data" (one without it decodes nothing), and
// reads any other address as a file the user did not choose; such a
// document is refused.
PictureBound PictureBound::embeddedPicture(const QString& reference, const QString& path)
{
    if (!reference.startsWith(QLatin1String("data")))
        return refused(QStringLiteral("the svg draws a picture from another file, not read: %1").arg(path));
    const int marker = reference.lastIndexOf(QLatin1String("base64,"));
    if (marker < 0) {
        PictureBound nothing;
        nothing.decoder_ = Decoder::Qt;
        return nothing;
    }
    QBuffer buffer;
    buffer.setData(QByteArray::fromBase64(reference.mid(marker + 7).toLatin1()));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    // Another SVG, or a HEIF that Qt's reader decodes unbounded.
    if (format == "svg" || format == "svgz" || format == "heif" || format == "heic")
        return refused(QStringLiteral("the svg embeds a %1 picture, not read: %2").arg(QString::fromLatin1(format), path));
    return byFormat(buffer, reader, format, path);
}

PictureBound PictureBound::decodable(const Decoded& decoded, const QString& path)
{
    if (decoded.readerBytes > lumora::image::maxDecodedBytes()) {
        return refused(QStringLiteral("%1 x %2 pixels exceed the decode limit, not read: %3")
                           .arg(decoded.width)
                           .arg(decoded.height)
                           .arg(path));
    }
    PictureBound bound;
    bound.decoder_ = Decoder::Qt;
    bound.readerBytes_ = decoded.readerBytes;
    bound.workBytes_ = decoded.workBytes;
    bound.image_ = decoded.image;
    bound.width_ = decoded.width;
    bound.height_ = decoded.height;
    // Where the rule counted the very size decoded, that size.
    bound.decodes_ = decoded.decodes.isValid()
        ? decoded.decodes
        : sidesOf(static_cast<int64_t>(std::min<uint64_t>(decoded.width, INT64_MAX)),
            static_cast<int64_t>(std::min<uint64_t>(decoded.height, INT64_MAX)));
    bound.turns_ = decoded.turns;
    // The reader's copies of the text while it reads; the picture keeps
    // one, a UTF-16 character a byte.
    bound.workBytes_ = plus(bound.workBytes_, pngTextWork(decoded.textBytes));
    bound.keptTextBytes_ = times(decoded.textBytes, 2);
    // The picture stays while its pixels are converted for the engine and
    // then copied into the engine's image; the thumbnail is then scaled from
    // a copy of it in the scaler's format.
    const uint64_t pixels = times(decoded.width, decoded.height);
    if (decoded.format == QImage::Format_ARGB32 || decoded.format == QImage::Format_Invalid)
        bound.premultipliedCopyBytes_ = times(pixels, 4);
    const uint64_t engineBytesPerPixel = decoded.alpha ? 4 : 3;
    const uint64_t scalingCopy = scalingCopyBytesPerPixel(decoded.format, decoded.readerBytes, pixels);
    const uint64_t afterReading = times(pixels, engineBytesPerPixel + std::max(engineBytesPerPixel, scalingCopy));
    bound.footprint_ = plus(decoded.readerBytes, std::max(bound.workBytes_, afterReading));
    return bound;
}

QSize PictureBound::decodedSize(bool autoTransform) const
{
    if (decoder_ != Decoder::Qt || decodes_.isEmpty())
        return QSize();
    return autoTransform && turns_ ? decodes_.transposed() : decodes_;
}

bool PictureBound::aim(QImageReader& reader) const
{
    return image_ < 0 || reader.jumpToImage(image_);
}

PictureBound PictureBound::unknownSize(const QByteArray& format, const QString& path)
{
    if (format.isEmpty())
        return refused(QStringLiteral("no picture reader knows the file, not read: %1").arg(path));
    return refused(QStringLiteral("the %1 reader cannot tell the size before decoding, not read: %2")
                       .arg(QString::fromLatin1(format), path));
}

PictureBound PictureBound::refused(QString refusal)
{
    PictureBound bound;
    bound.refusal_ = std::move(refusal);
    return bound;
}

} // namespace ViewModel

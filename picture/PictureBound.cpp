#include "picture/PictureBound.h"

#include "picture/ExtensionType.h"
#include "base/XmlNesting.h"
#include "lumora/image/DecodeLimit.h"
#include "lumora/image/lumheif/Codec.h"

#include <QBuffer>
#include <QFile>
#include <QMultiHash>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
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

// An icon entry's picture: an embedded PNG decodes at its own header's size
// (a 16-bit one to 8 bytes a pixel), a BMP entry at its directory size or,
// where that says 0, at its info header's; both sizes are counted, the info
// header's height whole (it counts the mask too).
uint64_t iconEntryBytes(QIODevice& device, const QByteArray& entry, uint64_t& width, uint64_t& height)
{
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
        const uint64_t bytesPerPixel = static_cast<uint8_t>(head[24]) > 8 ? 8 : 4;
        return times(times(width, height), bytesPerPixel);
    }
    const QByteArray info = readAt(device, offset, 40);
    if (info.isEmpty())
        return 0;
    width = std::max<uint64_t>(listedWidth, littleEndian32(info, 4));
    height = std::max<uint64_t>(listedHeight, littleEndian32(info, 8));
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

// SVG: the elements drawn once every <use> is expanded, and how deep the
// elements nest (Qt's renderer recurses once a level).
struct SvgWork {
    uint64_t written = 0;
    uint64_t drawn = 0;
    int depth = 0;
    bool cyclic = false;
    // The pictures its <image> elements name: Qt's renderer decodes each.
    QStringList images;
};

constexpr int kMaxSvgDepth = Base::XmlNesting::maxDepth;
// A drawn element through a reference costs at least its canvas (a quarter
// megapixel counted for small canvases); 2^35 pixel-draws render in a few
// seconds. Elements written in the file are not counted: the file's length
// bounds them.
constexpr uint64_t kMaxSvgReferencedWork = uint64_t(1) << 35;
constexpr uint64_t kMinSvgDrawPixels = uint64_t(1) << 18;

SvgWork svgWork(QIODevice& device)
{
    struct Node {
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        // Definitions are drawn only through references to them.
        bool definitions = false;
        QString reference;
        // Qt resolves a reference to one of the elements of that id: all count.
        QList<int> targets;
    };
    SvgWork work;
    std::vector<Node> nodes;
    QMultiHash<QString, int> ids;
    std::vector<int> open;
    QXmlStreamReader xml(&device);
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const int index = static_cast<int>(nodes.size());
        Node node;
        node.parent = open.empty() ? -1 : open.back();
        node.definitions = xml.name() == QLatin1String("defs");
        const QXmlStreamAttributes attributes = xml.attributes();
        for (const QXmlStreamAttribute& attribute : attributes) {
            if (attribute.name() == QLatin1String("id"))
                ids.insert(attribute.value().toString(), index);
            else if (xml.name() == QLatin1String("use") && attribute.name() == QLatin1String("href"))
                node.reference = attribute.value().toString();
            else if (xml.name() == QLatin1String("image") && attribute.name() == QLatin1String("href"))
                work.images.append(attribute.value().toString());
        }
        if (node.parent >= 0) {
            Node& parent = nodes[static_cast<size_t>(node.parent)];
            if (parent.lastChild >= 0)
                nodes[static_cast<size_t>(parent.lastChild)].nextSibling = index;
            else
                parent.firstChild = index;
            parent.lastChild = index;
        }
        nodes.push_back(std::move(node));
        open.push_back(index);
        work.depth = std::max(work.depth, static_cast<int>(open.size()));
        if (work.depth > kMaxSvgDepth)
            return work;
    }
    work.written = nodes.size();
    for (Node& node : nodes) {
        if (node.reference.startsWith(QLatin1Char('#')))
            node.targets = ids.values(node.reference.mid(1));
    }
    // Elements drawn from each node down, its references expanded: a walk
    // over children and targets that finds a reference cycle as a node met
    // again while still open.
    enum : uint8_t { Unseen, Open, Done };
    std::vector<uint8_t> state(nodes.size(), Unseen);
    std::vector<uint64_t> drawn(nodes.size(), 0);
    std::vector<int> cursor(nodes.size(), -1);
    std::vector<int> targetsTaken(nodes.size(), 0);
    std::vector<int> stack;
    for (size_t root = 0; root < nodes.size(); ++root) {
        if (nodes[root].parent >= 0)
            continue;
        stack.push_back(static_cast<int>(root));
        state[root] = Open;
        cursor[root] = nodes[root].firstChild;
        while (!stack.empty()) {
            const auto n = static_cast<size_t>(stack.back());
            int next = -1;
            if (cursor[n] >= 0) {
                next = cursor[n];
                cursor[n] = nodes[static_cast<size_t>(next)].nextSibling;
            } else if (targetsTaken[n] < nodes[n].targets.size()) {
                next = nodes[n].targets[targetsTaken[n]++];
            }
            if (next >= 0) {
                const auto m = static_cast<size_t>(next);
                if (state[m] == Open) {
                    work.cyclic = true;
                    return work;
                }
                if (state[m] == Unseen) {
                    state[m] = Open;
                    cursor[m] = nodes[m].firstChild;
                    stack.push_back(next);
                }
                continue;
            }
            uint64_t sum = 1;
            for (int child = nodes[n].firstChild; child >= 0; child = nodes[static_cast<size_t>(child)].nextSibling) {
                if (!nodes[static_cast<size_t>(child)].definitions)
                    sum = plus(sum, drawn[static_cast<size_t>(child)]);
            }
            uint64_t referenced = 0;
            for (const int target : nodes[n].targets)
                referenced = std::max(referenced, drawn[static_cast<size_t>(target)]);
            sum = plus(sum, referenced);
            drawn[n] = sum;
            state[n] = Done;
            stack.pop_back();
        }
        work.drawn = plus(work.drawn, drawn[root]);
    }
    return work;
}

} // namespace

PictureBound PictureBound::read(FILE* file, int inputType, const QString& path)
{
    if (inputType == Heic)
        return heif(file);
    QFile device;
    if (!device.open(::fileno(file), QIODevice::ReadOnly) || !device.seek(0))
        return refused(QStringLiteral("cannot be opened, not read: %1").arg(path));
    QImageReader reader(&device);
    const QByteArray format = reader.format().toLower();
    if (format == "heif" || format == "heic")
        return heif(file);
    return byFormat(device, reader, format, path);
}

PictureBound PictureBound::byFormat(QIODevice& device, QImageReader& reader, const QByteArray& format,
    const QString& path)
{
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
// own boxes (Qt's reader decodes the whole picture to tell its size).
PictureBound PictureBound::heif(FILE* file)
{
    PictureBound bound;
    bound.decoder_ = Decoder::Heif;
    const uint64_t pixels = lumora::image::lumheif::declaredPixels(file);
    bound.footprint_ = times(pixels, 4 + 2 * 4);
    return bound;
}

// Readers that decode the one picture whose size they tell (a GIF's frames
// are cut to its screen, a TIFF's first page is read); the bytes a pixel as
// the reader tells them, else as wide as Qt decodes (Qt's WebP reader
// decodes 8-bit pictures only).
PictureBound PictureBound::sizeTold(QImageReader& reader, const QByteArray& format, const QString& path)
{
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return unknownSize(format, path);
    const QImage::Format told = reader.imageFormat();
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
    decoded.readerBytes = times(times(decoded.width, decoded.height), bytesPerPixel);
    decoded.alpha = told == QImage::Format_Invalid
        || QImage::toPixelFormat(told).alphaUsage() == QPixelFormat::UsesAlpha;
    return decodable(decoded, path);
}

// ICO and CUR: Qt's reader tells the directory's size of the first entry
// and decodes the entry at the size its own PNG or BMP header gives. The
// largest entry counts, whichever the reader picks.
PictureBound PictureBound::icon(QIODevice& device, const QString& path)
{
    const QByteArray directory = readAt(device, 0, 6);
    if (directory.isEmpty())
        return unknownSize("ico", path);
    const int count = qFromLittleEndian<quint16>(directory.constData() + 4);
    Decoded largest;
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = readAt(device, 6 + 16 * i, 16);
        if (entry.isEmpty())
            break;
        uint64_t width = 0;
        uint64_t height = 0;
        const uint64_t bytes = iconEntryBytes(device, entry, width, height);
        if (bytes > largest.readerBytes) {
            largest.width = width;
            largest.height = height;
            largest.readerBytes = bytes;
        }
    }
    if (largest.readerBytes == 0)
        return unknownSize("ico", path);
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
    const uint16_t depth = qFromBigEndian<quint16>(head.constData() + 22);
    decoded.readerBytes = times(times(decoded.width, decoded.height), depth > 8 ? 8 : 4);
    return decodable(decoded, path);
}

// SVG: drawn at the size it tells, each element once and once more for
// every reference to it; a document whose references draw more than its
// canvas allows, that nests deeper than the renderer can recurse, or whose
// references go round is refused unrendered.
PictureBound PictureBound::svg(QIODevice& device, QImageReader& reader, const QString& path)
{
    // Read before the reader tells its size: Qt's SVG reader decodes the
    // embedded pictures while it parses the document for its size.
    device.seek(0);
    const SvgWork work = svgWork(device);
    if (work.depth > kMaxSvgDepth)
        return refused(QStringLiteral("the svg nests deeper than %1 elements, not read: %2").arg(kMaxSvgDepth).arg(path));
    if (work.cyclic)
        return refused(QStringLiteral("the svg references itself, not read: %1").arg(path));
    uint64_t embeddedBytes = 0;
    for (const QString& image : work.images) {
        const PictureBound embedded = embeddedPicture(image, path);
        if (embedded.decoder_ != Decoder::Qt)
            return embedded;
        embeddedBytes = plus(embeddedBytes, embedded.readerBytes_);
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
    const uint64_t referenced = work.drawn > work.written ? work.drawn - work.written : 0;
    const uint64_t drawPixels = std::max(times(decoded.width, decoded.height), kMinSvgDrawPixels);
    if (times(referenced, drawPixels) > kMaxSvgReferencedWork) {
        return refused(QStringLiteral("the svg draws %1 elements once its references are expanded, too many for "
                                      "%2 x %3, not read: %4")
                           .arg(work.drawn)
                           .arg(decoded.width)
                           .arg(decoded.height)
                           .arg(path));
    }
    return decodable(decoded, path);
}

// An SVG's <image>: Qt's renderer decodes a data URI's picture at its own
// size, and reads any other reference from a file the user did not choose;
// such a document is refused.
PictureBound PictureBound::embeddedPicture(const QString& reference, const QString& path)
{
    const int comma = reference.indexOf(QLatin1Char(','));
    if (!reference.startsWith(QLatin1String("data:")) || comma < 0)
        return refused(QStringLiteral("the svg draws a picture from another file, not read: %1").arg(path));
    const QByteArray payload = reference.mid(comma + 1).toLatin1();
    QBuffer buffer;
    buffer.setData(reference.leftRef(comma).contains(QLatin1String(";base64"))
            ? QByteArray::fromBase64(payload)
            : QByteArray::fromPercentEncoding(payload));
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
    const uint64_t engineBytesPerPixel = decoded.alpha ? 4 : 3;
    bound.footprint_ =
        plus(decoded.readerBytes, times(times(decoded.width, decoded.height), 2 * engineBytesPerPixel));
    return bound;
}

PictureBound PictureBound::unknownSize(const QByteArray& format, const QString& path)
{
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

/*
 * Generates a folder of very large sample pictures, one for each of twelve formats, and returns
 * their file names. A table pairs each file name with a writer: Qt's image plugins serve some
 * formats, libwebp and libheif one each, and PSD, XCF, GIF and SVG are put together here. The
 * source picture is made when the first missing file needs it, then shared, and cropped for
 * formats with a tighter bound. The PSD, XCF, GIF, WebP and HEIC writers read it as three bytes a
 * pixel in red, green, blue order. Each file is written under a temporary name and then renamed,
 * so an existing final name counts as finished.
 */
#include "LargestPictures.h"

#include "BenchInputs.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <libheif/heif.h>
#include <webp/encode.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bench {

namespace {

// Most significant byte first, as PSD and XCF store numbers: value 3 with size 2 gives the bytes
// 00 03. Bits above the given size are dropped.
void appendBig(QByteArray& bytes, uint32_t value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// Least significant byte first, for GIF's 16-bit fields: 300 with size 2 gives 2C 01. A value of
// 65536 or more would lose its upper bits there.
void appendLittle(QByteArray& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// QSaveFile collects the data in a temporary file and puts it at the path on commit. If the
// callback returns false, commit is not reached and the partial data is discarded with the object.
bool writeAll(const QString& path, const std::function<bool(QSaveFile&)>& write)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && write(file) && file.commit();
}

// A negative quality or compression leaves the format plugin's default in place. The format is
// named outright because the path handed in ends in ".part", which tells Qt nothing about the
// format.
bool writeQt(const QString& path, const QImage& picture, const char* format, int quality = -1, int compression = -1)
{
    QImageWriter writer(path, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (compression >= 0)
        writer.setCompression(compression);
    return writer.write(picture);
}

// Uncompressed 8-bit RGB, planes one after the other.
bool writePsd(const QString& path, const QImage& rgb)
{
    return writeAll(path, [&rgb](QSaveFile& file) {
        // The header comes to 40 bytes: signature, version 1, six reserved zeros, three channels,
        // height before width, 8 bits a channel, colour mode 3 for RGB, three empty sections and
        // the compression code.
        QByteArray header("8BPS", 4);
        appendBig(header, 1, 2);
        header += QByteArray(6, '\0');
        appendBig(header, 3, 2);
        appendBig(header, static_cast<uint32_t>(rgb.height()), 4);
        appendBig(header, static_cast<uint32_t>(rgb.width()), 4);
        appendBig(header, 8, 2);
        appendBig(header, 3, 2);
        for (int section = 0; section < 3; ++section)
            appendBig(header, 0, 4); // no colour mode data, resources, layers
        appendBig(header, 0, 2);     // raw
        if (file.write(header) != header.size())
            return false;
        // One row buffer is reused for every row of every channel, so the planar copy needs no
        // second picture in memory.
        QByteArray row(rgb.width(), '\0');
        for (int channel = 0; channel < 3; ++channel) {
            for (int y = 0; y < rgb.height(); ++y) {
                const uchar* line = rgb.constScanLine(y);
                for (int x = 0; x < rgb.width(); ++x)
                    row[x] = static_cast<char>(line[3 * x + channel]);
                if (file.write(row) != row.size())
                    return false;
            }
        }
        return true;
    });
}

// One visible RGB layer covering the canvas, its tiles RLE-coded (literal
// runs only: photo-like pixels seldom repeat).
bool writeXcf(const QString& path, const QImage& rgb)
{
    constexpr int tile = 64;
    const uint32_t width = static_cast<uint32_t>(rgb.width());
    const uint32_t height = static_cast<uint32_t>(rgb.height());
    // Rounds up so a partial tile at the edge is counted: a width of 65 gives two columns, the
    // second one pixel wide.
    const uint32_t columns = (width + tile - 1) / tile;
    const uint32_t rows = (height + tile - 1) / tile;
    // The text has 13 characters; the length of 14 takes in the terminating zero, which belongs to
    // the signature.
    QByteArray head("gimp xcf file", 14);
    appendBig(head, width, 4);
    appendBig(head, height, 4);
    appendBig(head, 0, 4);                  // RGB
    for (uint32_t value : {17u, 1u})        // compression: RLE
        appendBig(head, value, 4);
    head.append('\1');
    for (uint32_t value : {0u, 0u})         // end of properties
        appendBig(head, value, 4);
    // XCF pointers are absolute file offsets. The three words appended next take 12 bytes, so the
    // layer starts right after them, at 55. Adding a field before this point is absorbed by
    // head.size(), but adding a word between here and the layer means changing the 12.
    const uint32_t layer = static_cast<uint32_t>(head.size()) + 12;
    for (uint32_t value : {layer, 0u, 0u})  // one layer, no channel
        appendBig(head, value, 4);
    for (uint32_t value : {width, height, 0u, 2u})
        appendBig(head, value, 4);
    // The name's length, 2, was written just before and includes the terminating zero.
    head += QByteArray("L\0", 2);
    for (uint32_t value : {8u, 4u, 1u, 0u, 0u}) // visible, end of properties
        appendBig(head, value, 4);
    // Skips this pointer and the mask pointer, 8 bytes together, so the hierarchy starts at 101.
    const uint32_t hierarchy = static_cast<uint32_t>(head.size()) + 8;
    appendBig(head, hierarchy, 4);
    appendBig(head, 0, 4); // no mask
    for (uint32_t value : {width, height, 3u})
        appendBig(head, value, 4);
    // Same pattern again: this pointer and the zero that ends the level list take 8 bytes, so the
    // level starts at 121.
    const uint32_t level = static_cast<uint32_t>(head.size()) + 8;
    appendBig(head, level, 4);
    appendBig(head, 0, 4);
    appendBig(head, width, 4);
    appendBig(head, height, 4);
    // Codes one tile as three separate planes, red, green, then blue. Tiles in the last column and
    // row are cut to what is left of the picture, and the size computed for the pointers below
    // must use the same cut.
    const auto tileAt = [&](uint32_t row, uint32_t column) {
        const uint32_t tileWidth = std::min<uint32_t>(tile, width - column * tile);
        const uint32_t tileHeight = std::min<uint32_t>(tile, height - row * tile);
        QByteArray bytes;
        QByteArray plane;
        for (int channel = 0; channel < 3; ++channel) {
            plane.clear();
            for (uint32_t y = 0; y < tileHeight; ++y) {
                const uchar* line = rgb.constScanLine(static_cast<int>(row * tile + y)) + 3 * column * tile;
                for (uint32_t x = 0; x < tileWidth; ++x)
                    plane.append(static_cast<char>(line[3 * x + channel]));
            }
            // A literal run is a byte of 256 minus its length, then the bytes themselves: 127
            // pixels give 129, one pixel gives 255. Runs stop at 127 because a length of 128 would
            // give 128, which announces a longer form with a separate length.
            for (int at = 0; at < plane.size(); at += 127) {
                const int count = std::min(127, plane.size() - at);
                bytes.append(static_cast<char>(256 - count));
                bytes.append(plane.constData() + at, count);
            }
        }
        return bytes;
    };
    // Every tile's coded size, for the pointers before them.
    uint64_t offset = static_cast<uint64_t>(head.size()) + 4ull * (columns * rows + 1);
    // Pointers are written row by row, the order in which the tiles follow. Offsets are 32 bits
    // wide, so a tile starting beyond that range makes the writer fail before a file is opened.
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column) {
            if (offset > UINT32_MAX)
                return false;
            appendBig(head, static_cast<uint32_t>(offset), 4);
            const uint32_t tileWidth = std::min<uint32_t>(tile, width - column * tile);
            const uint32_t tileHeight = std::min<uint32_t>(tile, height - row * tile);
            const uint64_t pixels = uint64_t(tileWidth) * tileHeight;
            // Each channel costs its pixels plus one byte per started run of 127. A full tile has
            // 4096 pixels and 33 runs, so it takes 3 * (4096 + 33) = 12387 bytes. This must equal
            // what tileAt returns, or every later pointer is wrong.
            offset += 3 * (pixels + (pixels + 126) / 127);
        }
    }
    // This zero ends the tile pointers and is the extra entry counted in the starting offset.
    appendBig(head, 0, 4);
    return writeAll(path, [&](QSaveFile& file) {
        if (file.write(head) != head.size())
            return false;
        for (uint32_t row = 0; row < rows; ++row) {
            for (uint32_t column = 0; column < columns; ++column) {
                // Tiles are coded a second time as sizes alone were needed before, so one coded
                // tile is held in memory at a time.
                const QByteArray bytes = tileAt(row, column);
                if (file.write(bytes) != bytes.size())
                    return false;
            }
        }
        return true;
    });
}

// A 6 x 7 x 6 colour cube, LZW-coded as GIF encoders do.
bool writeGif(const QString& path, const QImage& rgb)
{
    constexpr int levels[3] = {6, 7, 6};
    QByteArray head("GIF89a", 6);
    appendLittle(head, static_cast<uint32_t>(rgb.width()), 2);
    appendLittle(head, static_cast<uint32_t>(rgb.height()), 2);
    head.append(static_cast<char>(0xF7)); // global table of 256
    head.append('\0');
    head.append('\0');
    // The cube fills entries 0 to 251, with blue changing fastest; the last four entries are black
    // padding because the table must have 256. The pixel formula further down has to use the same
    // order.
    for (int i = 0; i < 256; ++i) {
        const int r = i / (levels[1] * levels[2]), g = (i / levels[2]) % levels[1], b = i % levels[2];
        const bool inCube = i < levels[0] * levels[1] * levels[2];
        head.append(static_cast<char>(inCube ? r * 255 / (levels[0] - 1) : 0));
        head.append(static_cast<char>(inCube ? g * 255 / (levels[1] - 1) : 0));
        head.append(static_cast<char>(inCube ? b * 255 / (levels[2] - 1) : 0));
    }
    head.append(',');
    for (uint32_t value : {0u, 0u, static_cast<uint32_t>(rgb.width()), static_cast<uint32_t>(rgb.height())})
        appendLittle(head, value, 2);
    head.append('\0');
    // Minimum code size of 8 bits, which makes 256 the clear code, 257 the end code and 9 bits the
    // first code width.
    head.append('\x08');

    return writeAll(path, [&](QSaveFile& file) {
        if (file.write(head) != head.size())
            return false;
        QByteArray block;
        bool good = true;
        uint32_t bits = 0;
        int bitCount = 0;
        const auto flushBlock = [&] {
            // An empty block has length zero, which GIF reads as the end of the image data, so it
            // must not be written here.
            if (block.isEmpty())
                return;
            const char length = static_cast<char>(block.size());
            // Once a write fails, good stays false and later blocks are dropped; the pixel loops
            // run on and the failure is returned at the end.
            good = good && file.putChar(length) && file.write(block) == block.size();
            block.clear();
        };
        const auto put = [&](int code, int size) {
            // Codes are packed from the lowest bit up. At most 7 bits wait from the previous call
            // and a code has at most 12, so 32 bits suffice. Blocks are flushed at 255 bytes, the
            // most a length byte can state.
            bits |= static_cast<uint32_t>(code) << bitCount;
            bitCount += size;
            while (bitCount >= 8) {
                block.append(static_cast<char>(bits & 0xFF));
                bits >>= 8;
                bitCount -= 8;
                if (block.size() == 255)
                    flushBlock();
            }
        };
        constexpr int clear = 256;
        // Maps a string's code and the next colour to the longer string's code, with -1 for none
        // yet. The slot is code * 256 + colour, so a lookup is one array access.
        std::vector<int16_t> next(4096 * 256, -1);
        std::vector<int> used;
        int codeSize = 9;
        int maxCode = clear + 1;
        int current = -1;
        put(clear, codeSize);
        for (int y = 0; y < rgb.height(); ++y) {
            const uchar* line = rgb.constScanLine(y);
            for (int x = 0; x < rgb.width(); ++x) {
                // Scales each channel to its number of levels: 255 * 6 / 256 is 5 and 255 * 7 /
                // 256 is 6, so white becomes 5 * 42 + 6 * 6 + 5 = 251, the last cube entry.
                const int value = (line[3 * x] * levels[0] / 256) * levels[1] * levels[2]
                    + (line[3 * x + 1] * levels[1] / 256) * levels[2] + line[3 * x + 2] * levels[2] / 256;
                if (current < 0) {
                    current = value;
                    continue;
                }
                const int slot = current * 256 + value;
                if (next[slot] >= 0) {
                    current = next[slot];
                    continue;
                }
                put(current, codeSize);
                next[slot] = static_cast<int16_t>(++maxCode);
                used.push_back(slot);
                // The width grows after code 512 is assigned, not 511, because a decoder adds its
                // entries one code later than the encoder does.
                if (maxCode >= (1 << codeSize))
                    ++codeSize;
                // The 12-bit code space is full. The clear code goes out at the current width
                // before the width returns to 9, and just the slots in use are reset, sparing a
                // sweep over about a million entries.
                if (maxCode == 4095) {
                    put(clear, codeSize);
                    for (int index : used)
                        next[index] = -1;
                    used.clear();
                    codeSize = 9;
                    maxCode = clear + 1;
                }
                // The pixel that broke the match was not part of the code just written, so it
                // starts the next string, also after a clear.
                current = value;
            }
        }
        put(current, codeSize);
        put(clear, codeSize);
        put(clear + 1, 9);
        // Remaining bits fill a last byte, with zeros above them.
        if (bitCount > 0)
            block.append(static_cast<char>(bits & 0xFF));
        flushBlock();
        // A zero-length block ends the image data and the semicolon ends the file.
        return good && file.putChar('\0') && file.putChar(';');
    });
}

// libwebp's lossy coder, at a faster method than Qt's writer uses.
bool writeWebp(const QString& path, const QImage& rgb)
{
    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO, 85))
        return false;
    config.method = 2;
    // The first partition (every macroblock's modes) holds at most 512 KiB:
    // a picture this large fits only with its modes spent sparingly.
    config.partition_limit = 100;
    config.segments = 1;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return false;
    picture.width = rgb.width();
    picture.height = rgb.height();
    // Lossy coding works on YUV, so the import converts straight to it and no ARGB copy is kept.
    picture.use_argb = 0;
    WebPMemoryWriter output;
    WebPMemoryWriterInit(&output);
    picture.writer = WebPMemoryWrite;
    // The encoder appends its output to this memory writer, which must outlive the encode and the
    // file write.
    picture.custom_ptr = &output;
    const bool encoded = WebPPictureImportRGB(&picture, rgb.constBits(), static_cast<int>(rgb.bytesPerLine()))
        && WebPEncode(&config, &picture);
    if (!encoded)
        std::fprintf(stderr, "WebP: encoder error %d\n", static_cast<int>(picture.error_code));
    // Frees the pixel planes but not the encoded bytes, which belong to the memory writer and are
    // released after the file is written, or when encoding has failed.
    WebPPictureFree(&picture);
    const bool written = encoded && writeAll(path, [&output](QSaveFile& file) {
        return file.write(reinterpret_cast<const char*>(output.mem), static_cast<qint64>(output.size))
            == static_cast<qint64>(output.size);
    });
    WebPMemoryWriterClear(&output);
    return written;
}

bool writeHeic(const QString& path, const QImage& rgb)
{
    heif_context* context = heif_context_alloc();
    // The owners release in reverse order on every return: image, encoder, then context.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> contextOwner(context, heif_context_free);
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoderOwner(encoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder, 80);
    heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
    heif_image* image = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code
        != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> imageOwner(image, heif_image_release);
    if (heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code != heif_error_Ok)
        return false;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copied row by row because the library picks its own stride, which may be wider than three
    // bytes a pixel.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + static_cast<size_t>(y) * stride, rgb.constScanLine(y), 3 * static_cast<size_t>(rgb.width()));
    if (heif_context_encode_image(context, image, encoder, nullptr, nullptr).code != heif_error_Ok)
        return false;
    const QByteArray name = QFile::encodeName(path);
    // libheif writes to the path itself, without QSaveFile, so a partial file is kept from its
    // final name by the caller's rename alone.
    return heif_context_write_to_file(context, name.constData()).code == heif_error_Ok;
}

// HEVC and AV1 encoders keep to their highest levels' picture size (8192 x
// 4320 and 8192 x 4352 pixels): a larger single picture is not an honest
// file of theirs (cameras write larger ones as grids of tiles).
QImage atMost(const QImage& picture, int width, int height)
{
    // Crops from the top left corner without scaling. Taking the smaller side matters because
    // copying past the edge would pad the result with blank pixels.
    return picture.copy(0, 0, std::min(picture.width(), width), std::min(picture.height(), height));
}

QImage codecLevelLimit(const QImage& picture)
{
    return atMost(picture, 8192, 4320);
}

// Qt's GIF reader tells no pixel format, so a GIF counts at 8 bytes a pixel
// against the decode limit: 11584 x 11584 is the largest it lets through.
QImage largestGif(const QImage& picture)
{
    return atMost(picture, 11584, 11584);
}

// An XCF counts its canvas and its layer's tiles at the widest pixels its
// reader may make (18 bytes a pixel in all): 7680 x 7680 fits the limit.
QImage largestXcf(const QImage& picture)
{
    // 7680 is also 120 whole tiles of 64, so a full-size picture has no partial tiles.
    return atMost(picture, 7680, 7680);
}

// Full-canvas gradients, as many as the drawing bound lets a canvas of
// side x side draw (2^34 pixels drawn in all).
QByteArray largestSvg(int side)
{
    // A small canvas is charged 2^18 pixels per element, which caps the element count and keeps a
    // side of 0 from dividing by zero.
    const uint64_t perElement = std::max<uint64_t>(uint64_t(side) * side, uint64_t(1) << 18);
    // Four elements are held back from the bound. A side of 16384 covers 2^28 pixels, so 64 - 4 =
    // 60 rectangles; a side of 512 or less gives 65532.
    const int count = static_cast<int>(((uint64_t(1) << 34) / perElement) - 4);
    const QByteArray s = QByteArray::number(side);
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s
        + "\"><defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#248\"/>"
          "<stop offset=\"1\" stop-color=\"#fc6\" stop-opacity=\"0.4\"/></linearGradient></defs>";
    for (int i = 0; i < count; ++i)
        svg += "<rect x=\"" + QByteArray::number(i) + "\" width=\"" + s + "\" height=\"" + s
            + "\" fill=\"url(#g)\" opacity=\"0.5\"/>";
    return svg + "</svg>";
}

} // namespace

// Returns the names in table order, including files that were already there. On failure it sets
// error and returns an empty list; files finished earlier stay. The folder must exist beforehand.
QStringList writeLargestPictures(const QString& folder, int side, QString& error)
{
    using Writer = std::function<bool(const QString&, const QImage&)>;
    const std::vector<std::pair<QString, Writer>> formats{
        {"largest.jpg", [](const QString& p, const QImage& i) { return writeQt(p, i, "JPEG", 90); }},
        {"largest.png", [](const QString& p, const QImage& i) { return writeQt(p, i, "PNG", -1, 6); }},
        {"largest.webp", writeWebp},
        {"largest.bmp", [](const QString& p, const QImage& i) { return writeQt(p, i, "BMP"); }},
        {"largest.tif", [](const QString& p, const QImage& i) { return writeQt(p, i, "TIFF", -1, 1); }},
        {"largest.gif", [](const QString& p, const QImage& i) { return writeGif(p, largestGif(i)); }},
        {"largest.heic", [](const QString& p, const QImage& i) { return writeHeic(p, codecLevelLimit(i)); }},
        {"largest.avif", [](const QString& p, const QImage& i) { return writeQt(p, codecLevelLimit(i), "AVIF", 70); }},
        {"largest.psd", writePsd},
        {"largest.xcf", [](const QString& p, const QImage& i) { return writeXcf(p, largestXcf(i)); }},
        {"largest.ico",
            [](const QString& p, const QImage& i) {
                // An ICO entry is at most 256 pixels a side, so this one is scaled down rather
                // than cropped, and gets an alpha channel.
                return writeQt(p, i.scaled(256, 256).convertToFormat(QImage::Format_ARGB32), "ICO");
            }},
        {"largest.svg",
            [side](const QString& p, const QImage&) {
                const QByteArray svg = largestSvg(side);
                return writeAll(p, [&svg](QSaveFile& file) { return file.write(svg) == svg.size(); });
            }},
    };
    QStringList names;
    QImage picture;
    for (const auto& [name, write] : formats) {
        const QString path = folder + QLatin1Char('/') + name;
        names << name;
        // Only the name is checked, so files made with another side are kept as they are; the
        // folder must be emptied to get new ones.
        if (QFileInfo::exists(path))
            continue;
        if (picture.isNull())
            picture = photoLike(side, side, 29);
        // A file cut short (the benchmark stopped) is not taken for done.
        const QString part = path + QStringLiteral(".part");
        // Clears what an interrupted run may have left under the temporary name.
        QFile::remove(part);
        if (!write(part, picture) || !QFile::rename(part, path)) {
            error = QStringLiteral("cannot write %1").arg(path);
            return {};
        }
        std::printf("generated %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(QFileInfo(path).size()));
        // Flushed so that progress shows before the next slow encode, even when the output goes to
        // a pipe.
        std::fflush(stdout);
    }
    return names;
}

} // namespace bench

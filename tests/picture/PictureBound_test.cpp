// The share the header rules count for pictures whose decode holds more
// than their pixels: JPEGs decoded through the coefficients of the whole
// picture, and HEIF files, which the engine's decoder takes whole.
#include "picture/ExtensionType.h"
#include "picture/PictureBound.h"

#include "AvifPictureFile.h"
#include "HeifSequenceFile.h"
#include "PicturesWithExtraBytes.h"
#include "PngWithText.h"

#include "lumora/image/Image.h"
#include "lumora/image/lumheif/Codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTemporaryFile>
#include <QVector>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

using ViewModel::PictureBound;
using namespace lumora::test::extrabytes;

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

void put16(QByteArray& bytes, int value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

// The markers of a JPEG up to its first scan, as a reader of its header
// reads them: a frame of the given type whose components have the sampling
// factors listed (0xHV), then a scan of the first scanComponents. Segments
// of application data of appBytes in all come before the frame.
QByteArray jpegHeader(uint8_t frame, int width, int height, const QVector<uint8_t>& sampling, int scanComponents,
    int appBytes = 0)
{
    QByteArray bytes("\xFF\xD8", 2);
    for (int left = appBytes; left > 0;) {
        const int part = std::min(left, 65533);
        bytes.append("\xFF\xE1", 2);
        put16(bytes, part + 2);
        bytes.append(QByteArray(part, 'x'));
        left -= part;
    }
    bytes.append(char(0xFF));
    bytes.append(char(frame));
    put16(bytes, 8 + 3 * sampling.size());
    bytes.append(char(8));
    put16(bytes, height);
    put16(bytes, width);
    bytes.append(char(sampling.size()));
    for (int i = 0; i < sampling.size(); ++i) {
        bytes.append(char(i + 1));
        bytes.append(char(sampling[i]));
        bytes.append(char(0));
    }
    bytes.append("\xFF\xDA", 2);
    put16(bytes, 6 + 2 * scanComponents);
    bytes.append(char(scanComponents));
    for (int i = 0; i < scanComponents; ++i) {
        bytes.append(char(i + 1));
        bytes.append(char(0));
    }
    bytes.append(QByteArray("\x00\x3F\x00", 3));
    bytes.append(QByteArray(64, '\x01'));
    bytes.append("\xFF\xD9", 2);
    return bytes;
}

// The picture read as the decoder reads it: a small file's bytes, or the
// open file.
PictureBound boundOf(const QByteArray& bytes, bool whole, int inputType = ViewModel::Jpeg,
    const QString& name = QStringLiteral("picture.jpg"), int engineOutput = 0,
    PictureBound::AskAnimation ask = PictureBound::AskAnimation::Never)
{
    if (whole) {
        QByteArray held = bytes;
        const File file(::fmemopen(held.data(), static_cast<size_t>(held.size()), "r"), &std::fclose);
        return PictureBound::read(
            file.get(), inputType, name, engineOutput, ViewModel::LosslessGray::None, held,
            ViewModel::EngineCoding::Unknown, ask);
    }
    QTemporaryFile stored;
    if (!stored.open() || stored.write(bytes) != bytes.size() || !stored.flush()) {
        ADD_FAILURE() << "the picture cannot be stored";
        return PictureBound();
    }
    const File file(::fopen(stored.fileName().toLocal8Bit().constData(), "rb"), &std::fclose);
    return PictureBound::read(
        file.get(), inputType, name, engineOutput, ViewModel::LosslessGray::None, QByteArray(),
        ViewModel::EngineCoding::Unknown, ask);
}

} // namespace

// libjpeg holds 64 coefficients of 2 bytes a block of every component while
// it decodes a progressive JPEG or one whose first scan leaves components
// out; the share counts them beside the reader's picture (4 bytes a pixel
// for CMYK). A JPEG decoded scan by scan counts what comes after the read:
// 10 bytes a pixel.
TEST(PictureBound, JpegCountsTheCoefficientsItsScansAreDecodedThrough)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        uint64_t footprint;
    };
    const QVector<uint8_t> cmyk{0x11, 0x11, 0x11, 0x11};
    const Case cases[] = {
        // 256 MB of pixels and 4 x 1000 x 1000 blocks of 128 bytes.
        {"progressive cmyk", jpegHeader(0xC2, 8000, 8000, cmyk, 1), 768000000},
        {"progressive cmyk, arithmetic coded", jpegHeader(0xCA, 8000, 8000, cmyk, 1), 768000000},
        {"baseline cmyk of scans of one component", jpegHeader(0xC0, 8000, 8000, cmyk, 1), 768000000},
        {"progressive cmyk after 192 KiB of application data", jpegHeader(0xC2, 8000, 8000, cmyk, 1, 196608),
            768000000},
        // Each component's blocks in whole groups of its factors: 1002 a side.
        {"progressive cmyk sampled 2 x 2", jpegHeader(0xC2, 8008, 8008, {0x22, 0x22, 0x22, 0x22}, 1),
            256512256 + 514050048},
        {"baseline cmyk", jpegHeader(0xC0, 8000, 8000, cmyk, 4), 640000000},
        {"extended cmyk", jpegHeader(0xC1, 8000, 8000, cmyk, 4), 640000000},
        // 1.5 blocks a block of luma: fewer than what comes after the read.
        {"progressive colour 4:2:0", jpegHeader(0xC2, 8000, 8000, {0x22, 0x11, 0x11}, 1), 640000000},
        // Blocks in whole groups of two across, one down: 1002 a row, 1000 rows.
        {"progressive cmyk sampled 2 x 1", jpegHeader(0xC2, 8008, 8000, {0x21, 0x21, 0x21, 0x21}, 1),
            256256000 + 513024000},
    };
    for (const Case& c : cases) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (whole ? ", read whole" : ", from the file"));
            const PictureBound bound = boundOf(c.bytes, whole);
            ASSERT_EQ(bound.decoder(), PictureBound::Decoder::Qt) << bound.refusal().toStdString();
            EXPECT_EQ(bound.footprint(), c.footprint);
        }
    }
}

// The engine's HEIF decoder takes the file whole in memory: a picture
// followed by other boxes (a motion photo's video, free space) counts them.
TEST(PictureBound, HeifCountsItsFileWhole)
{
    std::vector<uint8_t> pixels(64 * 64 * 3, 90);
    lumora::image::lumheif::Codec codec;
    const auto encoded = codec.encode(lumora::image::Image(std::move(pixels), 64, 64, 64 * 3, 3), 80);
    const QByteArray heic(reinterpret_cast<const char*>(encoded.data()), static_cast<int>(encoded.size()));
    constexpr int freeBytes = 8 << 20;
    const QByteArray freeBox = box("free", QByteArray(freeBytes - 8, '\0'));

    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "read whole" : "from the file");
        const PictureBound alone = boundOf(heic, whole, ViewModel::Heic, QStringLiteral("picture.heic"));
        ASSERT_EQ(alone.decoder(), PictureBound::Decoder::Heif) << alone.refusal().toStdString();
        // 12 bytes a pixel and the file.
        EXPECT_EQ(alone.footprint(), 64u * 64u * 12u + static_cast<uint64_t>(heic.size()));
        if (whole)
            continue;
        const PictureBound followed =
            boundOf(heic + freeBox, whole, ViewModel::Heic, QStringLiteral("picture.heic"));
        ASSERT_EQ(followed.decoder(), PictureBound::Decoder::Heif) << followed.refusal().toStdString();
        EXPECT_EQ(followed.footprint(), alone.footprint() + freeBytes);
    }
}

// A name of HEIF is a hint: content libheif finds surely another format goes
// to the reader that takes it (phones and exports hand out JPEGs named
// .HEIC); HEIF under any name, and what no reader takes, go to the engine's
// HEIF decoder.
TEST(PictureBound, NamedHeifGoesToTheReaderOfItsContent)
{
    lumora::image::lumheif::Codec codec;
    const auto encoded =
        codec.encode(lumora::image::Image(std::vector<uint8_t>(64 * 48 * 3, 90), 64, 48, 64 * 3, 3), 80);
    const QByteArray heic(reinterpret_cast<const char*>(encoded.data()), static_cast<int>(encoded.size()));
    ASSERT_EQ(heic.mid(4, 8), QByteArray("ftypheic"));
    // A main brand libheif's check of the first bytes does not know; libheif
    // reads the file by its compatible brands.
    QByteArray otherBrand = heic;
    otherBrand.replace(8, 4, "MiHE");
    const auto picture = [](const char* format) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 160));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format));
        return bytes;
    };
    struct Case {
        const char* name;
        int inputType;
        QByteArray bytes;
        PictureBound::Decoder decoder;
    };
    using D = PictureBound::Decoder;
    const Case cases[] = {
        {"photo.heic", ViewModel::Heic, picture("JPEG"), D::Qt},
        {"PHOTO.HEIF", ViewModel::Heic, picture("JPEG"), D::Qt},
        {"drawing.heic", ViewModel::Heic, picture("PNG"), D::Qt},
        {"photo.heic", ViewModel::Heic, heic, D::Heif},
        {"photo.jpg", ViewModel::Jpeg, heic, D::Heif},
        {"brand.heic", ViewModel::Heic, otherBrand, D::Heif},
        {"text.heic", ViewModel::Heic, QByteArray(300, 'x'), D::Heif},
        {"short.heic", ViewModel::Heic, QByteArray("\0\0\0", 3), D::Heif},
    };
    for (const Case& c : cases) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (whole ? ", read whole" : ", from the file"));
            const PictureBound bound = boundOf(c.bytes, whole, c.inputType, QString::fromLatin1(c.name));
            EXPECT_EQ(bound.decoder(), c.decoder) << bound.refusal().toStdString();
            if (c.decoder == D::Qt) {
                EXPECT_EQ(bound.decodedSize(true), QSize(40, 30));
            }
        }
    }
}

// The engine's HEIF decoder decodes the primary image alone: an image
// sequence is animated, and one whose boxes cannot tell is unknown, never
// still, wherever the animation is asked (of every picture, or of those read
// as the output's type, HEIC). Read as another type than the output's, a
// HEIF is not asked of. Named HEIC or read by Qt's HEIF reader alike.
TEST(PictureBound, HeifSequenceIsAnimated)
{
    lumora::image::lumheif::Codec codec;
    const auto encoded =
        codec.encode(lumora::image::Image(std::vector<uint8_t>(64 * 48 * 3, 90), 64, 48, 64 * 3, 3), 80);
    const auto bytesOf = [](const std::vector<uint8_t>& file) {
        return QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()));
    };
    const QByteArray still = bytesOf(encoded);
    const QByteArray sequence = bytesOf(lumora::test::heifSequenceFile(encoded, {"", "msf1", "pict", 0}));
    // Its movie box cut short: whether its track holds pictures is not known.
    const QByteArray untold = bytesOf(lumora::test::heifSequenceFile(encoded, {"", "", "pict", 1}));
    using Ask = PictureBound::AskAnimation;
    using A = PictureBound::Animation;
    const struct {
        const char* name;
        QByteArray bytes;
        Ask ask;
        int output;
        A animation;
    } cases[] = {
        {"still", still, Ask::Always, ViewModel::Png, A::Still},
        {"still", still, Ask::OfOutputType, ViewModel::Heic, A::Still},
        {"still", still, Ask::OfOutputType, ViewModel::Png, A::OtherType},
        {"still", still, Ask::Never, ViewModel::Heic, A::NotAsked},
        {"sequence", sequence, Ask::Always, ViewModel::Png, A::Animated},
        {"sequence", sequence, Ask::OfOutputType, ViewModel::Heic, A::Animated},
        {"sequence", sequence, Ask::OfOutputType, ViewModel::Jpeg, A::OtherType},
        {"sequence", sequence, Ask::Never, ViewModel::Heic, A::NotAsked},
        {"untold", untold, Ask::Always, ViewModel::Webp, A::Unknown},
        {"untold", untold, Ask::OfOutputType, ViewModel::Heic, A::Unknown},
        {"untold", untold, Ask::OfOutputType, ViewModel::Png, A::OtherType},
    };
    for (const auto& c : cases) {
        for (const auto& [name, type] : {std::pair<const char*, int>{"picture.heic", ViewModel::Heic},
                 std::pair<const char*, int>{"picture.jpg", ViewModel::Jpeg}}) {
            for (const bool whole : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + " as " + name + " asked " + std::to_string(int(c.ask))
                    + " for output " + std::to_string(c.output) + (whole ? ", read whole" : ", from the file"));
                const PictureBound bound =
                    boundOf(c.bytes, whole, type, QString::fromLatin1(name), c.output, c.ask);
                ASSERT_EQ(bound.decoder(), PictureBound::Decoder::Heif) << bound.refusal().toStdString();
                EXPECT_EQ(bound.animation(), c.animation);
            }
        }
    }
}

// A HEIF through a pipe cannot be read at its boxes: refused as a file that
// cannot be read, never counted as an empty still one.
TEST(PictureBound, HeifThroughAPipeIsRefusedUnread)
{
    lumora::image::lumheif::Codec codec;
    const auto encoded =
        codec.encode(lumora::image::Image(std::vector<uint8_t>(64 * 48 * 3, 90), 64, 48, 64 * 3, 3), 80);
    const auto sequence = lumora::test::heifSequenceFile(encoded, {"", "msf1", "pict", 0});
    for (const auto* file : {&encoded, &sequence}) {
        SCOPED_TRACE(file == &encoded ? "still" : "sequence");
        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe(ends), 0);
        // Within what a pipe holds unread.
        const bool written = ::write(ends[1], file->data(), file->size()) == static_cast<ssize_t>(file->size());
        ::close(ends[1]);
        const File pipe(::fdopen(ends[0], "r"), &std::fclose);
        ASSERT_TRUE(written);
        ASSERT_TRUE(pipe);
        const PictureBound bound = PictureBound::read(pipe.get(), ViewModel::Heic, QStringLiteral("picture.heic"),
            ViewModel::Heic, ViewModel::LosslessGray::None, QByteArray(), ViewModel::EngineCoding::Unknown,
            PictureBound::AskAnimation::Always);
        EXPECT_EQ(bound.decoder(), PictureBound::Decoder::None);
        EXPECT_EQ(bound.refusal(), QStringLiteral("the file cannot be read (%1), not read: picture.heic")
                                       .arg(QString::fromLocal8Bit(std::strerror(ESPIPE))));
    }
}

// Qt's WebP reader and the AVIF and JPEG XL readers take the whole file into
// memory while they decode: bytes beyond the picture (metadata, a motion
// photo's video, free space) count.
TEST(PictureBound, ReadersThatTakeTheWholeFileCountIt)
{
    struct Case {
        const char* name;
        QByteArray (*file)(int extra);
    };
    constexpr int extra = 8 << 20;
    for (const Case& c : {Case{"webp", webpWith}, Case{"avif", avifWith}, Case{"jxl", jxlWith}}) {
        SCOPED_TRACE(c.name);
        const QByteArray file = c.file(extra);
        const PictureBound bound = boundOf(file, false, ViewModel::Jpeg, QStringLiteral("picture"));
        ASSERT_EQ(bound.decoder(), PictureBound::Decoder::Qt) << bound.refusal().toStdString();
        // The picture at 4 bytes a pixel at least, and the file.
        EXPECT_GE(bound.footprint(), 64u * 64u * 4u + static_cast<uint64_t>(file.size()));
    }
}

// Qt's AVIF reader tells the size the picture declares, and its AV1 decoder
// allocates the frame at the size the sequence header codes: the share
// counts the larger, and a coded size past the decode limit is refused
// before anything is decoded, from the bytes held or the open file.
TEST(PictureBound, AvifCountsTheSizeItsSequenceHeaderCodes)
{
    const QByteArray written = avifWith(0);
    const std::vector<uint8_t> encoded(written.begin(), written.end());
    struct Case {
        const char* name;
        uint32_t width;
        uint32_t height;
        std::vector<uint8_t> sequenceHeader;
        // The least footprint, beside the file; 0: refused so.
        uint64_t pixels;
        const char* refusal;
    };
    const Case cases[] = {
        // Control: declared as coded.
        {"Honest", 64, 64, {}, 64 * 64, nullptr},
        {"DeclaredSmaller", 16, 16, {}, 64 * 64, nullptr},
        {"CodedFarBeyond", 64, 64, lumora::test::sequenceHeaderCoding(encoded, 40000, 40000), 0,
            "the avif codes 1600000000 pixels, past the decode limit, not read: "},
        // What cannot be read is unknown, not the size the reader tells.
        {"SequenceHeaderCutShort", 64, 64, lumora::test::sequenceHeaderCutShort(encoded), 0,
            "the avif's coded size cannot be read, not read: "},
    };
    for (const Case& c : cases) {
        lumora::test::AvifPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.sequenceHeader = c.sequenceHeader;
        std::vector<uint8_t> bytes = lumora::test::avifPictureFile(encoded, picture);
        // The brands of an AVIF file.
        std::copy_n("avif", 4, bytes.begin() + 8);
        std::copy_n("mif1avif", 8, bytes.begin() + 16);
        const QByteArray file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (whole ? " held" : " open"));
            const PictureBound bound = boundOf(file, whole, ViewModel::Jpeg, QStringLiteral("picture"));
            if (c.pixels == 0) {
                EXPECT_EQ(bound.decoder(), PictureBound::Decoder::None);
                EXPECT_TRUE(bound.refusal().startsWith(QString::fromLatin1(c.refusal)))
                    << bound.refusal().toStdString();
                continue;
            }
            ASSERT_EQ(bound.decoder(), PictureBound::Decoder::Qt) << bound.refusal().toStdString();
            EXPECT_GE(bound.footprint(), c.pixels * 4 + static_cast<uint64_t>(file.size()));
        }
    }
}

// Qt's PNG reader holds every text chunk libpng reads, inflated, at 8 bytes
// a byte of text in all: the share counts them beside the picture's 16384
// bytes (24576 after the read for a plain one). libpng drops a text that
// inflates past its cap of 8000000 bytes, prefix and terminating zero
// included.
TEST(PictureBound, PngCountsTheTextItsReaderHolds)
{
    using namespace lumora::test::pngtext;
    struct Case {
        const char* name;
        QByteArray file;
        uint64_t footprint;
    };
    const QByteArray fourZtxt = zTXt(7000000).repeated(4);
    const Case cases[] = {
        {"no text", pngWith({}), 40960},
        {"four zTXt of 7 MB", pngWith(fourZtxt), 16384 + 8 * 28000000ull},
        {"zTXt after the picture's data", pngWith({}, zTXt(1000000)), 16384 + 8 * 1000000ull},
        {"zTXt of varied letters", pngWith(variedZtxt(1000000)), 16384 + 8 * 1000000ull},
        {"tEXt, its key counted", pngWith(tEXt(1000000)), 16384 + 8 * 1000008ull},
        {"compressed iTXt", pngWith(iTXt(1000000, true)), 16384 + 8 * 1000000ull},
        {"iTXt", pngWith(iTXt(1000000, false)), 16384 + 8 * 1000000ull},
        {"zTXt at libpng's cap", pngWith(zTXt(7999990)), 16384 + 8 * 7999990ull},
        {"zTXt past libpng's cap", pngWith(zTXt(7999991)), 40960},
    };
    for (const Case& c : cases) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (whole ? ", read whole" : ", from the file"));
            const PictureBound bound = boundOf(c.file, whole, ViewModel::Png, QStringLiteral("picture.png"));
            ASSERT_EQ(bound.decoder(), PictureBound::Decoder::Qt) << bound.refusal().toStdString();
            EXPECT_EQ(bound.footprint(), c.footprint);
            EXPECT_EQ(bound.decodedSize(false), QSize(64, 64));
        }
    }
}

// Text whose share passes what the rules may take to read a picture's
// description is refused before the reader reads it, by a line that names
// the text, wherever it lies.
TEST(PictureBound, PngWhoseTextPassesTheLimitIsRefusedForItsText)
{
    using namespace lumora::test::pngtext;
    const QByteArray twelve = zTXt(7000000).repeated(12);
    for (const QByteArray& file : {pngWith(twelve), pngWith({}, twelve)}) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(whole ? "read whole" : "from the file");
            const PictureBound bound = boundOf(file, whole, ViewModel::Png, QStringLiteral("picture.png"));
            EXPECT_EQ(bound.decoder(), PictureBound::Decoder::None);
            EXPECT_EQ(bound.refusal(),
                QStringLiteral("the png's text takes 672000000 bytes to read, past the limit of its description, "
                               "not read: picture.png"));
        }
    }
}

// Qt's SVG reader keeps each embedded picture decoded, and with it the
// picture's text (a UTF-16 character a byte), while it reads the rest: every
// embedded PNG's text counts, and the reading of the one that takes the most.
TEST(PictureBound, SvgCountsTheTextOfItsEmbeddedPngs)
{
    using namespace lumora::test::pngtext;
    const auto svgOf = [](int pictures) {
        const QByteArray png = pngWith(zTXt(3000000));
        QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                       "width=\"40\" height=\"30\">");
        for (int i = 0; i < pictures; ++i)
            svg += "<image width=\"10\" height=\"10\" xlink:href=\"data:image/png;base64," + png.toBase64() + "\"/>";
        return svg + "</svg>";
    };
    const PictureBound one = boundOf(svgOf(1), true, ViewModel::Unknown, QStringLiteral("picture.svg"));
    const PictureBound two = boundOf(svgOf(2), true, ViewModel::Unknown, QStringLiteral("picture.svg"));
    ASSERT_EQ(one.decoder(), PictureBound::Decoder::Qt) << one.refusal().toStdString();
    ASSERT_EQ(two.decoder(), PictureBound::Decoder::Qt) << two.refusal().toStdString();
    // The picture and its text kept, and the text's reading.
    EXPECT_GE(one.footprint(), 16384 + 2 * 3000000u + 8 * 3000000u);
    // Another picture and its text kept.
    EXPECT_EQ(two.footprint() - one.footprint(), 16384 + 2 * 3000000u);
}

// Qt's icon reader decodes an embedded PNG entry with its PNG reader, which
// holds the entry's text as it does a PNG's.
TEST(PictureBound, IconCountsTheTextOfItsPngEntry)
{
    using namespace lumora::test::pngtext;
    const auto iconOf = [](const QByteArray& png) {
        // One entry of 64 x 64 pixels and 32 bits, its PNG after the directory.
        QByteArray icon = QByteArray::fromHex("000001000100" "40400000" "01002000");
        for (const uint32_t value : {static_cast<uint32_t>(png.size()), 22u}) {
            for (int i = 0; i < 4; ++i)
                icon.append(char((value >> (8 * i)) & 0xFF));
        }
        return icon + png;
    };
    const PictureBound plain = boundOf(iconOf(pngWith({})), false, ViewModel::Unknown, QStringLiteral("icon.ico"));
    const PictureBound text =
        boundOf(iconOf(pngWith(zTXt(3000000), tEXt(1000000))), false, ViewModel::Unknown, QStringLiteral("icon.ico"));
    ASSERT_EQ(plain.decoder(), PictureBound::Decoder::Qt) << plain.refusal().toStdString();
    ASSERT_EQ(text.decoder(), PictureBound::Decoder::Qt) << text.refusal().toStdString();
    // The entry at 4 bytes a pixel, then its text's reading.
    EXPECT_EQ(text.footprint(), 16384 + 8 * 4000008u);
    EXPECT_LT(plain.footprint(), 16384 + 8 * 4000008u);

    const PictureBound tooMuch = boundOf(
        iconOf(pngWith(zTXt(7000000).repeated(12))), false, ViewModel::Unknown, QStringLiteral("icon.ico"));
    EXPECT_EQ(tooMuch.decoder(), PictureBound::Decoder::None);
    EXPECT_EQ(tooMuch.refusal(),
        QStringLiteral("the png's text takes 672000000 bytes to read, past the limit of its description, not read: "
                       "icon.ico"));
}

namespace {

// A 16 x 16 RGB TIFF, little-endian, whose one Deflate tile is side x side.
QByteArray tiffWithATileOf(uint32_t side)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto put = [&tiff](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            tiff.append(char((value >> (8 * i)) & 0xFF));
    };
    const int entries = 11;
    const uint32_t data = 8 + 2 + entries * 12 + 4;
    put(entries, 2);
    const uint32_t fields[entries][3] = {{256, 3, 16}, {257, 3, 16}, {258, 3, 8}, {259, 3, 8}, {262, 3, 2},
        {277, 3, 3}, {284, 3, 1}, {322, 4, side}, {323, 4, side}, {324, 4, data}, {325, 4, 64}};
    for (const auto& field : fields) {
        put(field[0], 2);
        put(field[1], 2);
        put(1, 4);
        put(field[2], field[1] == 3 ? 2 : 4);
        if (field[1] == 3)
            put(0, 2);
    }
    put(0, 4);
    tiff.append(QByteArray(64, '\0'));
    return tiff;
}

} // namespace

// libtiff decodes a tile into a buffer of its own: a tile past the decode
// limit is refused even when the picture is small.
TEST(PictureBound, TiffTilePastTheDecodeLimitIsRefused)
{
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "read whole" : "from the file");
        const PictureBound huge = boundOf(tiffWithATileOf(20480), whole, ViewModel::Jpeg, "tile.tif");
        EXPECT_TRUE(huge.refusal().startsWith("the tiff decodes through a buffer of 1258291200 bytes"))
            << huge.refusal().toStdString();
        // Control: an ordinary tile is read.
        const PictureBound ordinary = boundOf(tiffWithATileOf(64), whole, ViewModel::Jpeg, "tile.tif");
        EXPECT_EQ(ordinary.decoder(), PictureBound::Decoder::Qt) << ordinary.refusal().toStdString();
    }
}

namespace {

// A picture in memory that keeps the largest read asked of it.
class ReadRecorder : public QBuffer {
public:
    explicit ReadRecorder(const QByteArray& bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
    qint64 largestRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        largestRead = std::max(largestRead, maxSize);
        return QBuffer::readData(data, maxSize);
    }
};

// A little-endian TIFF, classic or BigTIFF, whose first directory says it
// holds count entries and holds one: tag, of type, with values, that value or
// offset; padded after it.
QByteArray tiffWhoseDirectorySays(bool big, uint64_t count, int tag = 256, int type = 3, uint64_t values = 1,
    uint64_t value = 16)
{
    QByteArray tiff = big ? QByteArray("II+\0\x08\0\0\0\x10\0\0\0\0\0\0\0", 16) : QByteArray("II*\0\x08\0\0\0", 8);
    auto put = [&tiff](uint64_t number, int size) {
        for (int i = 0; i < size; ++i)
            tiff.append(char((number >> (8 * i)) & 0xFF));
    };
    put(count, big ? 8 : 2);
    put(static_cast<uint64_t>(tag), 2);
    put(static_cast<uint64_t>(type), 2);
    put(values, big ? 8 : 4);
    put(value, big ? 8 : 4);
    tiff.append(QByteArray(64, '\0'));
    return tiff;
}

} // namespace

// The entries a directory says it holds, and the sample sizes an entry says
// lie at its offset, are read only when the file can hold them: a count past
// the file asks no read past it, and is refused.
TEST(PictureBound, TiffDirectoryCountPastTheFileIsNotRead)
{
    const struct {
        const char* name;
        bool big;
        uint64_t count;
        int type;
        uint64_t values;
        uint64_t buffer;
    } cases[] = {
        {"classic, 65535 entries", false, 0xFFFF, 3, 1, 0},
        {"BigTIFF, 2^40 entries", true, uint64_t(1) << 40, 3, 1, 0},
        // count * 20 wraps 64 bits to 20: one entry's bytes.
        {"BigTIFF, entries whose bytes wrap", true, (uint64_t(1) << 62) + 1, 3, 1, 0},
        {"classic, 2^32 - 1 sample sizes", false, 1, 3, 0xFFFFFFFF, 0},
        {"BigTIFF, 2^40 sample sizes", true, 1, 16, uint64_t(1) << 40, 0},
        // Control: the one entry it holds is read.
        {"classic, 1 entry", false, 1, 3, 1, 8192},
        {"BigTIFF, 1 entry", true, 1, 3, 1, 8192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sample sizes, when they do not fit the entry, at offset 8.
        const QByteArray tiff = c.values == 1 ? tiffWhoseDirectorySays(c.big, c.count)
                                              : tiffWhoseDirectorySays(c.big, c.count, 258, c.type, c.values, 8);
        ReadRecorder device(tiff);
        EXPECT_EQ(PictureBound::tiffBufferBytes(device), c.buffer);
        EXPECT_LE(device.largestRead, tiff.size());
        if (c.buffer != 0)
            continue;
        // Control: the whole rule refuses it as a picture of unknown size.
        for (const bool whole : {true, false}) {
            const PictureBound bound = boundOf(tiff, whole, ViewModel::Jpeg, QStringLiteral("count.tif"));
            EXPECT_EQ(bound.decoder(), PictureBound::Decoder::None);
            EXPECT_EQ(bound.refusal(),
                QStringLiteral("the tiff reader cannot tell the size before decoding, not read: count.tif"));
        }
    }
}

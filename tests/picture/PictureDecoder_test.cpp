// The picture decoder processes: what they hand back, the limits the kernel
// and the program hold them to, and how they end.
#include "picture/DecodeSession.h"
#include "picture/ExtensionType.h"
#include "picture/PictureDecoder.h"

#include "AnswerHoldingDecoder.h"
#include "CmykJpeg.h"
#include "DecoderProcesses.h"
#include "LogCapture.h"
#include "PicturesWithExtraBytes.h"
#include "PngWithText.h"
#include "TempDir.h"
#include "lumora/image/Image.h"
#include "lumora/image/lumheif/Codec.h"
#include "platform/ProgramLocation.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <zlib.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using Picture::DecodeCancel;
using Picture::DecodeRequest;
using Picture::DecodeResult;
using Picture::PictureDecoder;

namespace {

using Outcome = DecodeResult::Outcome;

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG whose EXIF orientation (6) turns it a quarter: its reader makes a
// turned picture of its own after the decode.
QByteArray turnedJpeg(const QImage& image)
{
    const QByteArray plain = encoded(image, "JPEG");
    // APP1: "Exif", a little-endian TIFF header and one entry, Orientation.
    const QByteArray exif("\xFF\xE1\x00\x22"
                          "Exif\0\0"
                          "II*\0\x08\0\0\0"
                          "\x01\0"
                          "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
                          "\0\0\0\0",
        36);
    return plain.left(2) + exif + plain.mid(2);
}

QImage pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, (x + y) % 256, x < 4 ? 0 : 255));
    return image.convertToFormat(format);
}

// A progressive CMYK JPEG of side x side pixels, every component at full
// resolution.
QByteArray progressiveCmykJpeg(int side)
{
    const std::vector<uint8_t> bytes = lumora::test::cmykJpeg(side, side, 85, true, [side](int y, uint8_t* row) {
        for (int x = 0; x < side; ++x)
            for (int k = 0; k < 4; ++k)
                row[static_cast<size_t>(x) * 4 + k] = static_cast<uint8_t>((x * (k + 1) + y * (3 - k)) >> 5);
    });
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

DecodeRequest bytesRequest(const QByteArray& bytes, std::chrono::milliseconds time = std::chrono::seconds(60))
{
    DecodeRequest request;
    request.bytes = bytes;
    request.name = QStringLiteral("test picture");
    request.timeLimit = time;
    return request;
}

// Decodes with the address space of its share and margin bytes more, where
// the program gives 96 MiB.
DecodeResult decodeWithin(PictureDecoder& decoder, const DecodeRequest& request, uint64_t margin)
{
    DecodeCancel cancel;
    return decoder.decode(request,
        [&decoder, margin](uint64_t share, PictureDecoder::Grant grant) {
            decoder.setAddressBytesForTesting(share + margin);
            grant(std::make_shared<int>(0));
        },
        cancel);
}

// An animated GIF of count frames, frame i showing for (i + 1) * 10 ms.
QByteArray animatedGif(int count, int side)
{
    QByteArray gif("GIF89a", 6);
    auto put16 = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char(value >> 8));
    };
    put16(side);
    put16(side);
    gif.append("\xF0\x00\x00", 3); // global colour table of two entries
    gif.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (int i = 0; i < count; ++i) {
        gif.append("\x21\xF9\x04\x00", 4);
        put16(i + 1);
        gif.append("\x00\x00", 2);
        gif.append(',');
        put16(0);
        put16(0);
        put16(side);
        put16(side);
        gif.append('\x00');
        // LZW, minimum code size 2: clear, then one colour for every pixel
        // as far as a few codes go, then end; the rest stays background.
        gif.append("\x02\x02\x44\x01\x00", 5);
    }
    gif.append(';');
    return gif;
}

// A GIF of one frame of frameWidth x frameHeight on a screen of width x
// height: Qt's reader tells the frame's side where the screen's is ten
// times longer or 0, and decodes on the screen's sides but 0.
QByteArray gifOnAScreen(int width, int height, int frameWidth, int frameHeight)
{
    QByteArray gif("GIF89a", 6);
    auto put16 = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char(value >> 8));
    };
    put16(width);
    put16(height);
    gif.append("\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 9); // two colours
    gif.append(',');
    for (const int value : {0, 0, frameWidth, frameHeight})
        put16(value);
    gif.append("\x00\x02\x02\x44\x01\x00;", 7);
    return gif;
}

TEST(PictureDecoder, PicturesComeBackAsQtsReaderReadsThem)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"png with alpha", encoded(pattern(37, 21, QImage::Format_ARGB32), "PNG")},
        {"gray jpeg", encoded(pattern(40, 30, QImage::Format_Grayscale8), "JPEG")},
        {"indexed png", encoded(pattern(17, 9, QImage::Format_Indexed8), "PNG")},
        {"gif", animatedGif(1, 9)},
        {"svg with text", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"20\">"
                          "<text x=\"2\" y=\"15\" font-size=\"12\">Hi</text></svg>"},
        {"bmp", encoded(pattern(12, 5, QImage::Format_RGB32), "BMP")},
        {"colour jpeg", encoded(pattern(33, 7, QImage::Format_RGB32), "JPEG")},
        {"one-bit png", encoded(pattern(13, 6, QImage::Format_Mono), "PNG")},
        {"turned jpeg", turnedJpeg(pattern(24, 8, QImage::Format_RGB32))},
        // Its entry's header counts the mask's lines too.
        {"icon", encoded(pattern(20, 12, QImage::Format_ARGB32), "ICO")},
        {"gif on a larger screen", gifOnAScreen(2500, 2500, 1, 1)},
        {"gif on a screen of no height", gifOnAScreen(2500, 0, 1, 40)},
    };
    PictureDecoder decoder(2);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_FALSE(test.bytes.isEmpty());
        DecodeCancel cancel;
        const DecodeResult result = decoder.decode(bytesRequest(test.bytes), nullptr, cancel);
        ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
        ASSERT_EQ(result.frames.size(), 1);
        QBuffer buffer;
        buffer.setData(test.bytes);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage expected = reader.read();
        EXPECT_EQ(result.frames.front().format(), expected.format());
        EXPECT_EQ(result.frames.front().colorTable(), expected.colorTable());
        EXPECT_EQ(result.frames.front(), expected);
        EXPECT_GT(result.share, 0u);
        // The size reported before the decode, which the frame is held to.
        EXPECT_EQ(result.size, expected.size());
    }
}

// An SVG named as one whose content alone probes as another format (a
// leading newline reads as a PCX header) is drawn by the SVG reader its name
// picks, text and all: the decoder readies fonts for the reader the decode
// takes, of a small file's bytes and of a larger file alike.
TEST(PictureDecoder, SvgWhoseContentProbesAsAnotherFormatDrawsItsText)
{
    const QByteArray head = "\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"20\">"
                            "<text x=\"2\" y=\"15\" font-size=\"12\">Hi</text>";
    const struct {
        const char* name;
        QByteArray svg;
    } cases[] = {
        {"small", head + "</svg>"},
        {"larger than read whole", head + "<!--" + QByteArray(1200 * 1024, ' ') + "--></svg>"},
    };
    PictureDecoder decoder(1);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QBuffer probed;
        probed.setData(test.svg);
        probed.open(QIODevice::ReadOnly);
        ASSERT_NE(QImageReader::imageFormat(&probed), QByteArray("svg"));
        DecodeRequest request = bytesRequest(test.svg);
        request.name = QStringLiteral("drawing.svg");
        DecodeCancel cancel;
        const DecodeResult result = decoder.decode(request, nullptr, cancel);
        ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
        ASSERT_EQ(result.frames.size(), 1);
        QBuffer buffer;
        buffer.setData(test.svg);
        QImageReader reader(&buffer, "svg");
        const QImage expected = reader.read();
        ASSERT_EQ(expected.size(), QSize(60, 20));
        QImage blank(expected.size(), expected.format());
        blank.fill(Qt::transparent);
        EXPECT_NE(expected, blank) << "no text drawn";
        EXPECT_EQ(result.frames.front().convertToFormat(expected.format()), expected);
    }
}

// PostScript goes to an interpreter in Qt's reader: refused as the reader
// the decode would take finds it, which the program's check of the first
// bytes does not see. Qt offers that reader only once the decoder has Qt's
// application object, which an SVG brings.
TEST(PictureDecoder, PostScriptIsRefusedAsItsReaderFindsIt)
{
    // One process, kept between pictures.
    PictureDecoder decoder(1, 1);
    DecodeRequest svg = bytesRequest("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"20\">"
                                     "<text x=\"2\" y=\"15\" font-size=\"12\">Hi</text></svg>");
    svg.name = QStringLiteral("first.svg");
    DecodeCancel first;
    ASSERT_EQ(decoder.decode(svg, nullptr, first).outcome, Outcome::Decoded);
    const QByteArray body = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnewpath 0 0 moveto 10 10 lineto stroke\n";
    for (const QByteArray& bytes : {body, " " + body, "drawing: " + body}) {
        SCOPED_TRACE(bytes.left(12).toStdString());
        QBuffer probed;
        probed.setData(bytes);
        probed.open(QIODevice::ReadOnly);
        ASSERT_EQ(QImageReader::imageFormat(&probed), QByteArray("eps")) << "Qt's PostScript reader is installed";
        DecodeRequest request = bytesRequest(bytes);
        request.name = QStringLiteral("drawing.png");
        DecodeCancel cancel;
        const DecodeResult result = decoder.decode(request, nullptr, cancel);
        EXPECT_EQ(result.outcome, Outcome::Refused);
        EXPECT_EQ(result.message, QStringLiteral("PostScript is not read: drawing.png"));
    }
}

// A photo turned a quarter by its EXIF orientation is told and drawn at the
// size it shows at, not squeezed into its stored shape.
TEST(PictureDecoder, TurnedPictureFitsItsTargetAsItShows)
{
    const QByteArray turned = turnedJpeg(pattern(80, 40, QImage::Format_RGB32));
    PictureDecoder decoder(1);
    DecodeRequest request = bytesRequest(turned);
    request.target = QSize(20, 40);
    request.describe = true;
    DecodeCancel cancel;
    const DecodeResult result = decoder.decode(request, nullptr, cancel);
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    EXPECT_EQ(result.size, QSize(40, 80));
    ASSERT_EQ(result.frames.size(), 1);
    EXPECT_EQ(result.frames.front().size(), QSize(20, 40));
}

TEST(PictureDecoder, OpenDescriptorIsReadFromItsStart)
{
    lumora::test::TempDir dir;
    const QString path = QString::fromStdString(dir.str()) + "/picture.png";
    const QImage image = pattern(30, 20, QImage::Format_RGB32);
    ASSERT_TRUE(image.save(path));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::lseek(fd, 10, SEEK_SET);
    DecodeRequest request;
    request.fd = fd;
    request.name = path;
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    const DecodeResult result = decoder.decode(request, nullptr, cancel);
    ::close(fd);
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    EXPECT_EQ(result.frames.front().convertToFormat(QImage::Format_RGB32), image);
}

TEST(PictureDecoder, EveryStepthFrameShowsAsLongAsTheFramesItStandsFor)
{
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    DecodeRequest request = bytesRequest(animatedGif(7, 40));
    request.frameCount = 3;
    request.frameStep = 2;
    request.target = QSize(10, 10);
    const DecodeResult result = decoder.decode(request, nullptr, cancel);
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    ASSERT_EQ(result.frames.size(), 3);
    EXPECT_EQ(result.frames.front().size(), QSize(10, 10));
    // Frames 1+2, 3+4, 5+6 as Qt's reader times them; frame 7 is past the count.
    QByteArray gif = request.bytes;
    QBuffer buffer(&gif);
    QImageReader reader(&buffer);
    QVector<int> delays;
    while (!reader.read().isNull())
        delays.append(reader.nextImageDelay());
    ASSERT_EQ(delays.size(), 7);
    EXPECT_EQ(result.delays, (QVector<int>{delays[0] + delays[1], delays[2] + delays[3], delays[4] + delays[5]}));
    EXPECT_EQ(result.loopCount, -1);
}

// A PNG whose acTL chunk before its image data makes it an APNG (its default
// picture all Qt's reader reads).
QByteArray withActl(const QByteArray& png)
{
    QByteArray chunk = QByteArray("acTL") + QByteArray::fromHex("0000000200000000");
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
    chunk = QByteArray::fromHex("00000008") + chunk
        + QByteArray::fromHex(QByteArray::number(qulonglong(crc), 16).rightJustified(8, '0'));
    // After the signature and IHDR.
    return png.left(33) + chunk + png.mid(33);
}

// An animated picture is refused when the output keeps it in the type its
// reader reads it as, whatever its name says; read as another type it is a
// conversion, which keeps its first frame. Kept in its own type whatever
// that is, every animated picture is refused.
TEST(PictureDecoder, AnimationIsRefusedOfThePictureReadInTheOutputsType)
{
    using Refuse = DecodeRequest::RefuseAnimation;
    using Animation = DecodeResult::Animation;
    const QByteArray png = encoded(pattern(8, 8, QImage::Format_RGB32), "PNG");
    const QByteArray apng = withActl(png);
    const QByteArray gif = animatedGif(3, 8);
    const struct {
        const char* name;
        QByteArray bytes;
        int output;
        Refuse refuse;
        Outcome outcome;
        Animation animation;
    } cases[] = {
        {"apng.png", apng, ViewModel::Png, Refuse::OfOutputType, Outcome::Refused, Animation::Several},
        {"apng.webp", apng, ViewModel::Png, Refuse::OfOutputType, Outcome::Refused, Animation::Several},
        {"apng.webp", apng, ViewModel::Webp, Refuse::OfOutputType, Outcome::Decoded, Animation::NotAsked},
        {"apng.png", apng, ViewModel::Webp, Refuse::OfOutputType, Outcome::Decoded, Animation::NotAsked},
        {"still.webp", png, ViewModel::Png, Refuse::OfOutputType, Outcome::Decoded, Animation::Still},
        {"still.webp", png, ViewModel::Webp, Refuse::OfOutputType, Outcome::Decoded, Animation::NotAsked},
        {"frames.webp", gif, ViewModel::Webp, Refuse::OfOutputType, Outcome::Decoded, Animation::NotAsked},
        {"frames.png", gif, ViewModel::Png, Refuse::Every, Outcome::Refused, Animation::Several},
        {"apng.webp", apng, ViewModel::Webp, Refuse::Every, Outcome::Refused, Animation::Several},
        {"still.webp", png, ViewModel::Webp, Refuse::Every, Outcome::Decoded, Animation::Still},
    };
    PictureDecoder decoder(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(c.output) + " refusing "
            + std::to_string(static_cast<int>(c.refuse)));
        DecodeCancel cancel;
        DecodeRequest request = bytesRequest(c.bytes);
        request.name = QString::fromLatin1(c.name);
        request.engineOutput = c.output;
        request.refuseAnimation = c.refuse;
        const DecodeResult result = decoder.decode(request, nullptr, cancel);
        EXPECT_EQ(result.outcome, c.outcome) << result.message.toStdString();
        EXPECT_EQ(result.animation, c.animation);
        if (c.outcome == Outcome::Refused) {
            EXPECT_EQ(result.message.toStdString(),
                "animated pictures are not compressed, only their first frame would be kept: " + std::string(c.name));
        } else {
            ASSERT_EQ(result.frames.size(), 1);
            EXPECT_EQ(result.frames.front().size(), QSize(8, 8));
        }
    }
}

TEST(PictureDecoder, HeaderRulesRefuseWithTheirLine)
{
    // A PNG header claiming 100000 x 100000 pixels.
    QByteArray png = encoded(pattern(2, 2, QImage::Format_RGB32), "PNG");
    png.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);
    png.replace(29, 4, QByteArray::fromHex(QByteArray::number(qulonglong(crc), 16).rightJustified(8, '0')));
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    bool asked = false;
    const DecodeResult result = decoder.decode(bytesRequest(png),
        [&asked](uint64_t, PictureDecoder::Grant) { asked = true; }, cancel);
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_TRUE(result.message.contains(QLatin1String("100000 x 100000 pixels exceed the decode limit")))
        << result.message.toStdString();
    EXPECT_FALSE(asked);
}

TEST(PictureDecoder, ShareIsAdmittedBeforeTheDecodeAndItsSlotComesBack)
{
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    uint64_t asked = 0;
    auto slot = std::make_shared<int>(7);
    const DecodeResult result = decoder.decode(bytesRequest(encoded(pattern(100, 50, QImage::Format_RGB32), "PNG")),
        [&](uint64_t share, PictureDecoder::Grant grant) {
            asked = share;
            // Granted later, from another thread.
            std::thread([grant, slot] {
                QThread::msleep(100);
                grant(slot);
            }).detach();
        },
        cancel);
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    EXPECT_EQ(asked, result.share);
    EXPECT_GE(asked, 100u * 50u * 4u);
    EXPECT_EQ(result.slot, slot);
}

// A picture's shared memory is kept, mapped, once its last frame is gone,
// and the next decode fills it again as if it were new: what a cut file
// leaves unwritten reads as zeros, not as the picture before.
TEST(PictureDecoder, SharedMemoryOfAPictureGoneIsFilledAgainAsIfNew)
{
    PictureDecoder decoder(1, 1);
    DecodeCancel cancel;
    QImage white(64, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QByteArray bmp = encoded(white, "BMP");
    const uint64_t pixelBytes = 64 * 64 * 4;
    const uchar* firstPixels = nullptr;
    {
        const DecodeResult first = decoder.decode(bytesRequest(bmp), nullptr, cancel);
        ASSERT_EQ(first.outcome, Outcome::Decoded) << first.message.toStdString();
        EXPECT_EQ(first.frames.front(), white);
        firstPixels = first.frames.front().constBits();
        EXPECT_EQ(decoder.keptSegmentBytesForTesting(), 0u);
    }
    EXPECT_EQ(decoder.keptSegmentBytesForTesting(), pixelBytes);
    // The same rows under the old 12-byte header, whose cut the decoder does
    // not tell. The file is bottom-up: cut in half, it lacks the picture's
    // top rows.
    QByteArray oldHeader = bmp.left(14) + QByteArray::fromHex("0c000000400040000100" "1800");
    const quint32 offset = 14 + 12;
    for (int i = 0; i < 4; ++i)
        oldHeader[10 + i] = char((offset >> (8 * i)) & 0xff);
    QByteArray rows;
    for (int row = 0; row < 64; ++row)
        rows.append(QByteArray(64 * 3, '\xff'));
    const QByteArray cut = (oldHeader + rows).left((oldHeader.size() + rows.size()) / 2);
    {
        const DecodeResult second = decoder.decode(bytesRequest(cut), nullptr, cancel);
        ASSERT_EQ(second.outcome, Outcome::Decoded) << second.message.toStdString();
        EXPECT_EQ(decoder.keptSegmentBytesForTesting(), 0u);
        const QImage& picture = second.frames.front();
        ASSERT_EQ(picture.size(), QSize(64, 64));
        // Where the program mapped it for the first picture.
        EXPECT_EQ(picture.constBits(), firstPixels);
        EXPECT_EQ(picture.pixel(5, 63), qRgb(255, 255, 255));
        EXPECT_EQ(picture.pixel(5, 0), qRgb(0, 0, 0));
    }
    EXPECT_EQ(decoder.keptSegmentBytesForTesting(), pixelBytes);
    decoder.stop();
    EXPECT_EQ(decoder.keptSegmentBytesForTesting(), 0u);
}

// A kept file lent for a larger picture grows to it and comes back to the
// pool once, at its new size.
TEST(PictureDecoder, KeptFileGrownForALargerPictureIsKeptOnce)
{
    PictureDecoder decoder(1, 1);
    DecodeCancel cancel;
    const QByteArray small = encoded(pattern(32, 32, QImage::Format_RGB32), "BMP");
    const QImage largePicture = pattern(64, 64, QImage::Format_RGB32);
    const QByteArray large = encoded(largePicture, "BMP");
    ASSERT_EQ(decoder.decode(bytesRequest(small), nullptr, cancel).outcome, Outcome::Decoded);
    ASSERT_EQ(decoder.keptSegmentBytesForTesting(), 32u * 32u * 4u);
    {
        const DecodeResult grown = decoder.decode(bytesRequest(large), nullptr, cancel);
        ASSERT_EQ(grown.outcome, Outcome::Decoded) << grown.message.toStdString();
        EXPECT_EQ(grown.frames.front(), largePicture);
        EXPECT_EQ(decoder.keptSegmentBytesForTesting(), 0u);
    }
    EXPECT_EQ(decoder.keptSegmentBytesForTesting(), 64u * 64u * 4u);
}

TEST(PictureDecoder, AdmissionDroppedUnrunEndsTheDecode)
{
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    const DecodeResult result = decoder.decode(bytesRequest(encoded(pattern(10, 10, QImage::Format_RGB32), "PNG")),
        [](uint64_t, PictureDecoder::Grant) {}, cancel);
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_TRUE(lumora::test::noDecoderProcessWithin(2000));
}

TEST(PictureDecoder, AllocationPastTheAddressLimitFailsTheDecode)
{
    if (!PictureDecoder::limitsAddressSpace())
        GTEST_SKIP() << "sanitizer builds decode without the address-space limit";
    PictureDecoder decoder(1);
    decoder.setAddressBytesForTesting(uint64_t(48) << 20);
    DecodeCancel cancel;
    // 6000 x 6000 decodes to 137 MB.
    QImage big(6000, 6000, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    const DecodeResult result = decoder.decode(bytesRequest(encoded(big, "PNG")), nullptr, cancel);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.message, QStringLiteral("needs more than 48 MB to decode: test picture"));
    // The next one decodes.
    decoder.setAddressBytesForTesting(0);
    EXPECT_EQ(decoder.decode(bytesRequest(encoded(big, "PNG")), nullptr, cancel).outcome, Outcome::Decoded);
}

// Qt's PNG reader holds every text chunk inflated, and again as UTF-16 text:
// a small picture with 28 MB of text decodes within its share, and one whose
// text passes the rules' memory is refused for its text, not for its pixels
// nor for its description.
TEST(PictureDecoder, PngTextCountsInTheShare)
{
    using namespace lumora::test::pngtext;
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    const DecodeResult plain = decoder.decode(bytesRequest(pngWith({})), nullptr, cancel);
    EXPECT_EQ(plain.outcome, Outcome::Decoded) << plain.message.toStdString();
    EXPECT_EQ(plain.share, 40960u);

    const DecodeResult text = decoder.decode(bytesRequest(pngWith(zTXt(7000000).repeated(4))), nullptr, cancel);
    ASSERT_EQ(text.outcome, Outcome::Decoded) << text.message.toStdString();
    EXPECT_EQ(text.share, 16384 + 8 * 28000000u);
    ASSERT_EQ(text.frames.size(), 1);
    EXPECT_EQ(text.frames.front().size(), QSize(64, 64));
}

TEST(PictureDecoder, PngWhoseTextPassesTheLimitIsRefusedForIt)
{
    using namespace lumora::test::pngtext;
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    const DecodeResult tooMuch = decoder.decode(bytesRequest(pngWith(zTXt(7000000).repeated(12))), nullptr, cancel);
    EXPECT_EQ(tooMuch.outcome, Outcome::Refused);
    EXPECT_EQ(tooMuch.message,
        QStringLiteral("the png's text takes 672000000 bytes to read, past the limit of its description, not read: "
                       "test picture"));
}

// libjpeg decodes a progressive JPEG through the coefficients of the whole
// picture, 8 bytes a pixel for CMYK besides the reader's 4: its share holds
// them. Scaled down: the decoder gets its share and 8 MiB, not 96.
TEST(PictureDecoder, ProgressiveCmykJpegDecodesWithinItsShare)
{
    if (!PictureDecoder::limitsAddressSpace())
        GTEST_SKIP() << "sanitizer builds decode without the address-space limit";
    constexpr int side = 3000;
    const QByteArray jpeg = progressiveCmykJpeg(side);
    PictureDecoder decoder(1);
    const DecodeResult result = decodeWithin(decoder, bytesRequest(jpeg), uint64_t(8) << 20);
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    ASSERT_EQ(result.frames.size(), 1);
    EXPECT_EQ(result.frames.front().size(), QSize(side, side));
    const uint64_t pixels = uint64_t(side) * side;
    EXPECT_GE(result.share, pixels * 4 + pixels * 8);
}

// The same JPEG embedded in a small SVG: Qt's SVG reader decodes it through
// the same coefficients while it holds the document's address of it, and
// the share holds them as the JPEG's own does. Scaled down likewise.
TEST(PictureDecoder, SvgEmbeddingAProgressiveJpegDecodesWithinItsShare)
{
    if (!PictureDecoder::limitsAddressSpace())
        GTEST_SKIP() << "sanitizer builds decode without the address-space limit";
    constexpr int side = 3000;
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                           "width=\"100\" height=\"100\"><image width=\"100\" height=\"100\" "
                           "xlink:href=\"data:image/jpeg;base64,"
        + progressiveCmykJpeg(side).toBase64() + "\"/></svg>";
    PictureDecoder decoder(1);
    DecodeRequest request = bytesRequest(svg);
    request.name = QStringLiteral("drawing.svg");
    const DecodeResult result = decodeWithin(decoder, request, uint64_t(8) << 20);
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    ASSERT_EQ(result.frames.size(), 1);
    EXPECT_EQ(result.frames.front().size(), QSize(100, 100));
    const uint64_t pixels = uint64_t(side) * side;
    EXPECT_GE(result.share, pixels * 4 + pixels * 8);
}

// The engine's HEIF decoder holds the file it decodes, once: a small
// picture followed by 64 MiB of other boxes (free space here, a motion
// photo's video likewise) decodes within its share. Scaled down: the
// decoder gets its share and 32 MiB, not 96.
TEST(PictureDecoder, HeifFollowedByOtherBoxesDecodesWithinItsShare)
{
    if (!PictureDecoder::limitsAddressSpace())
        GTEST_SKIP() << "sanitizer builds decode without the address-space limit";
    std::vector<uint8_t> pixels(64 * 64 * 3, 90);
    lumora::image::lumheif::Codec codec;
    const auto encoded = codec.encode(lumora::image::Image(std::move(pixels), 64, 64, 64 * 3, 3), 80);
    QByteArray heic(reinterpret_cast<const char*>(encoded.data()), static_cast<int>(encoded.size()));
    constexpr int freeBytes = 64 << 20;
    heic += lumora::test::extrabytes::box("free", QByteArray(freeBytes - 8, '\0'));
    PictureDecoder decoder(1);
    DecodeRequest request = bytesRequest(heic);
    request.inputType = ViewModel::Heic;
    const DecodeResult result = decodeWithin(decoder, request, uint64_t(32) << 20);
    ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
    ASSERT_EQ(result.frames.size(), 1);
    EXPECT_EQ(result.frames.front().size(), QSize(64, 64));
    EXPECT_GE(result.share, static_cast<uint64_t>(heic.size()));
}

// Qt's WebP reader and the AVIF and JPEG XL readers take the whole file
// into memory: a small picture followed by 32 MiB its format allows
// decodes within its share. Scaled down: the decoder gets its share and
// 16 MiB, not 96.
TEST(PictureDecoder, PicturesReadWholeDecodeWithinTheirShare)
{
    if (!PictureDecoder::limitsAddressSpace())
        GTEST_SKIP() << "sanitizer builds decode without the address-space limit";
    using namespace lumora::test::extrabytes;
    struct Case {
        const char* name;
        QByteArray (*file)(int extra);
    };
    for (const Case& c : {Case{"webp", webpWith}, Case{"avif", avifWith}, Case{"jxl", jxlWith}}) {
        SCOPED_TRACE(c.name);
        PictureDecoder decoder(1);
        const QByteArray file = c.file(32 << 20);
        const DecodeResult result = decodeWithin(decoder, bytesRequest(file), uint64_t(16) << 20);
        EXPECT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
        if (result.frames.size() == 1) {
            EXPECT_EQ(result.frames.front().size(), QSize(64, 64));
        }
    }
}

// The name's suffix picks the reader tried first; content it does not take
// goes to the reader that takes it, for the rules and the decode alike.
TEST(PictureDecoder, ASuffixIsOnlyAHintForTheReader)
{
    PictureDecoder decoder(1, 1);
    DecodeCancel cancel;
    const QImage picture = pattern(40, 30, QImage::Format_RGB32);
    const struct {
        const char* format;
        const char* name;
    } cases[] = {
        {"PNG", "a.png"}, {"PNG", "a.jpg"}, {"JPEG", "a.png"}, {"PNG", "a.svg"}, {"BMP", "a.tif"}, {"PNG", "a"},
        {"JPEG", "a.JPG"}, {"PNG", "A.PNG"}, {"JPEG", "a.jpeg"}, {"PNG", "a.xyz"},
        {"TIFF", "a.tiff"}, {"BMP", "a.png"},
    };
    for (const auto& c : cases) {
        DecodeRequest request = bytesRequest(encoded(picture, c.format));
        const DecodeResult unnamed = decoder.decode(request, nullptr, cancel);
        request.name = QString::fromLatin1(c.name);
        const DecodeResult result = decoder.decode(request, nullptr, cancel);
        ASSERT_EQ(result.outcome, Outcome::Decoded) << c.format << " " << c.name << " " << result.message.toStdString();
        ASSERT_EQ(result.frames.size(), 1) << c.name;
        EXPECT_EQ(result.frames.front().size(), picture.size()) << c.format << " " << c.name;
        EXPECT_EQ(result.share, unnamed.share) << c.format << " " << c.name;
        EXPECT_EQ(result.frames.front().format(), unnamed.frames.front().format()) << c.format << " " << c.name;
    }
}

TEST(PictureDecoder, DecodePastItsTimeIsKilled)
{
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    QElapsedTimer timer;
    timer.start();
    const DecodeResult result =
        decoder.decode(bytesRequest(lumora::test::slowPicture(), std::chrono::seconds(2)), nullptr, cancel);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.message, QStringLiteral("not decoded within 2 s: test picture"));
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_TRUE(lumora::test::noDecoderProcessWithin(2000));
}

// One time limit for the header rules and the decode together, the wait
// for the budget not counted: a stand-in holds each answer of the real
// decoder back a while, and the budget grants after a while.
struct TimeLimitCase {
    const char* name;
    std::chrono::milliseconds limit;
    std::chrono::milliseconds answerDelay;
    std::chrono::milliseconds admissionWait;
    Outcome outcome;
    const char* message;
};

class PictureDecoderTimeLimit : public ::testing::TestWithParam<TimeLimitCase> {
};

TEST_P(PictureDecoderTimeLimit, HeaderRulesAndDecodeShareOneLimit)
{
    const TimeLimitCase& c = GetParam();
    const lumora::test::AnswerHoldingDecoder standIn(c.answerDelay);
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    const PictureDecoder::Admit admit = [&c](uint64_t, PictureDecoder::Grant grant) {
        std::thread([grant, wait = c.admissionWait] {
            std::this_thread::sleep_for(wait);
            grant(std::make_shared<int>(0));
        }).detach();
    };
    const DecodeResult result =
        decoder.decode(bytesRequest(encoded(pattern(64, 48, QImage::Format_RGB32), "PNG"), c.limit), admit, cancel);
    EXPECT_EQ(result.outcome, c.outcome) << result.message.toStdString();
    EXPECT_EQ(result.message, QString::fromLatin1(c.message));
}

INSTANTIATE_TEST_SUITE_P(PictureDecoder, PictureDecoderTimeLimit,
    ::testing::Values(
        // Each step within the limit, both together past it.
        TimeLimitCase{"EachStepSixTenthsOfTheLimit", std::chrono::seconds(3), std::chrono::milliseconds(1800),
            std::chrono::milliseconds(0), Outcome::Failed, "not decoded within 3 s: test picture"},
        // Admitted after longer than the limit, decoded well within it.
        TimeLimitCase{"AdmittedAfterTheLimit", std::chrono::seconds(6), std::chrono::milliseconds(200),
            std::chrono::milliseconds(6500), Outcome::Decoded, ""}),
    [](const ::testing::TestParamInfo<TimeLimitCase>& info) { return std::string(info.param.name); });

TEST(PictureDecoder, CancelKillsTheDecodeAtOnce)
{
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    auto decoding = std::async(std::launch::async, [&] {
        return decoder.decode(bytesRequest(lumora::test::slowPicture()), nullptr, cancel);
    });
    // At work: past its header rules, decoding.
    ASSERT_NE(lumora::test::awaitDecoderProcess(), 0);
    QElapsedTimer timer;
    timer.start();
    cancel.cancel();
    ASSERT_EQ(decoding.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_EQ(decoding.get().outcome, Outcome::Cancelled);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(lumora::test::noDecoderProcessWithin(2000));
}

TEST(PictureDecoder, StopEndsEveryDecodeAndLaterOnes)
{
    PictureDecoder decoder(2);
    DecodeCancel cancel;
    std::vector<std::future<DecodeResult>> decodes;
    for (int i = 0; i < 3; ++i) {
        decodes.push_back(std::async(std::launch::async, [&] {
            return decoder.decode(bytesRequest(lumora::test::slowPicture()), nullptr, cancel);
        }));
    }
    ASSERT_NE(lumora::test::awaitDecoderProcess(), 0);
    QElapsedTimer timer;
    timer.start();
    decoder.stop();
    for (auto& decode : decodes) {
        ASSERT_EQ(decode.wait_for(std::chrono::seconds(2)), std::future_status::ready);
        EXPECT_EQ(decode.get().outcome, Outcome::Cancelled);
    }
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(lumora::test::noDecoderProcessWithin(2000));
    EXPECT_EQ(decoder.decode(bytesRequest(encoded(pattern(4, 4, QImage::Format_RGB32), "PNG")), nullptr, cancel)
                  .outcome,
        Outcome::Cancelled);
}

namespace {

// While one lives, the decoders started are a shell script, body: $LOG names
// a file it may write to, $DECODER the real decoder.
class ScriptedDecoder {
public:
    explicit ScriptedDecoder(const QByteArray& body)
        : saved_(qgetenv("PICTURE_DECODER_PATH"))
        , log_(QString::fromStdString((dir_ / "log").string()))
    {
        QFile program(QString::fromStdString((dir_ / "picture_decoder").string()));
        if (program.open(QIODevice::WriteOnly)) {
            program.write("#!/bin/sh\nLOG='" + QFile::encodeName(log_) + "'\nDECODER='" + saved_
                + "/picture_decoder'\n" + body);
            program.close();
            program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        qputenv("PICTURE_DECODER_PATH", QByteArray::fromStdString(dir_.str()));
    }
    ~ScriptedDecoder() { qputenv("PICTURE_DECODER_PATH", saved_); }
    ScriptedDecoder(const ScriptedDecoder&) = delete;
    ScriptedDecoder& operator=(const ScriptedDecoder&) = delete;

    QByteArray log() const
    {
        QFile file(log_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    lumora::test::TempDir dir_;
    QByteArray saved_;
    QString log_;
};

// count small pictures decoded at once, by a decoder of four processes.
void decodeTogether(int count)
{
    const QByteArray png = encoded(pattern(8, 8, QImage::Format_RGB32), "PNG");
    PictureDecoder decoder(4, 4);
    DecodeCancel cancel;
    std::vector<std::future<DecodeResult>> decodes;
    for (int i = 0; i < count; ++i)
        decodes.push_back(std::async(std::launch::async, [&] { return decoder.decode(bytesRequest(png), nullptr, cancel); }));
    for (auto& decode : decodes)
        EXPECT_EQ(decode.get().outcome, Outcome::Decoded);
}

} // namespace

// Decodes that start together start no more processes than the decoder
// keeps: each start costs more than many small pictures.
TEST(PictureDecoder, DecodesStartingTogetherStartOnlyTheProcessesKept)
{
    const ScriptedDecoder scripted("echo started >> \"$LOG\"\nexec \"$DECODER\" \"$@\"\n");
    decodeTogether(12);
    EXPECT_EQ(scripted.log().count("started"), 4);
}

// Decoders are started one after the other, each once the one before runs
// its own code: linking their libraries at once costs each several times
// as much.
TEST(PictureDecoder, DecodersStartOneAtATime)
{
    const ScriptedDecoder scripted(
        "echo begin >> \"$LOG\"\nsleep 0.1\necho linked >> \"$LOG\"\nexec \"$DECODER\" \"$@\"\n");
    decodeTogether(4);
    const QList<QByteArray> lines = scripted.log().split('\n');
    ASSERT_GE(lines.size(), 9); // four starts at least, and the last line's end
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i], i % 2 == 0 ? QByteArray("begin") : QByteArray("linked")) << "line " << i;
}

// A decoder that never comes up holds neither a cancel (of a decode waiting
// for its turn to start one) nor the stop.
TEST(PictureDecoder, CancelAndStopDoNotWaitForADecoderThatNeverComesUp)
{
    const ScriptedDecoder scripted("exec sleep 30\n");
    const QByteArray png = encoded(pattern(8, 8, QImage::Format_RGB32), "PNG");
    PictureDecoder decoder(2);
    DecodeCancel cancel;
    DecodeCancel kept;
    auto stopped = std::async(std::launch::async, [&] { return decoder.decode(bytesRequest(png), nullptr, kept); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto cancelled = std::async(std::launch::async, [&] { return decoder.decode(bytesRequest(png), nullptr, cancel); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel.cancel();
    ASSERT_EQ(cancelled.wait_for(std::chrono::milliseconds(1500)), std::future_status::ready);
    EXPECT_EQ(cancelled.get().outcome, Outcome::Cancelled);
    decoder.stop();
    ASSERT_EQ(stopped.wait_for(std::chrono::milliseconds(1500)), std::future_status::ready);
    EXPECT_EQ(stopped.get().outcome, Outcome::Cancelled);
}

TEST(PictureDecoder, DecoderKilledFromOutsideFailsThatPictureOnly)
{
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    auto decoding = std::async(std::launch::async, [&] {
        return decoder.decode(bytesRequest(lumora::test::slowPicture()), nullptr, cancel);
    });
    const pid_t child = lumora::test::awaitDecoderProcess();
    ASSERT_NE(child, 0);
    ::kill(child, SIGKILL);
    ASSERT_EQ(decoding.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const DecodeResult result = decoding.get();
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.message, QStringLiteral("the picture reader ended (signal 9): test picture"));
    EXPECT_EQ(decoder.decode(bytesRequest(encoded(pattern(4, 4, QImage::Format_RGB32), "PNG")), nullptr, cancel)
                  .outcome,
        Outcome::Decoded);
}

// With spares, a process that ended its picture cleanly takes the next; one
// that failed does not.
TEST(PictureDecoder, CleanProcessDecodesTheNextPictureAndAFailedOneIsReplaced)
{
    PictureDecoder decoder(1, 1);
    DecodeCancel cancel;
    const QByteArray png = encoded(pattern(8, 8, QImage::Format_RGB32), "PNG");
    ASSERT_EQ(decoder.decode(bytesRequest(png), nullptr, cancel).outcome, Outcome::Decoded);
    const std::vector<pid_t> first = lumora::test::decoderProcesses();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(decoder.decode(bytesRequest(png), nullptr, cancel).outcome, Outcome::Decoded);
    EXPECT_EQ(lumora::test::decoderProcesses(), first);
    const DecodeResult late =
        decoder.decode(bytesRequest(lumora::test::slowPicture(), std::chrono::seconds(1)), nullptr, cancel);
    EXPECT_EQ(late.outcome, Outcome::Failed);
    EXPECT_TRUE(lumora::test::processGoneWithin(first.front(), 2000));
    EXPECT_EQ(decoder.decode(bytesRequest(png), nullptr, cancel).outcome, Outcome::Decoded);
    decoder.stop();
    EXPECT_TRUE(lumora::test::noDecoderProcessWithin(2000));
}

// A folder named relatively is not used, and says so: the program's own
// folder is.
TEST(PictureDecoder, RelativeProgramFolderIsLoggedAndNotUsed)
{
    const QByteArray saved = qgetenv("PICTURE_DECODER_PATH");
    const QString programFolder = Platform::ProgramLocation::folderPath();
    ASSERT_FALSE(programFolder.isEmpty());
    for (const char* folder : {"app", "./app", "../build/app", ""}) {
        qputenv("PICTURE_DECODER_PATH", folder);
        lumora::test::LogCapture log;
        EXPECT_EQ(PictureDecoder::programPath(), programFolder + QStringLiteral("/picture_decoder")) << folder;
        const auto warned = log.containing("PICTURE_DECODER_PATH");
        ASSERT_EQ(warned.size(), 1u) << folder;
        EXPECT_EQ(warned[0].message,
            "PICTURE_DECODER_PATH '" + std::string(folder) + "' is not an absolute path; using "
                + programFolder.toStdString());
        EXPECT_EQ(warned[0].severity, lumora::severity_level::warning);
    }
    qputenv("PICTURE_DECODER_PATH", saved);
}

TEST(PictureDecoder, MissingProgramFailsWithItsName)
{
    lumora::test::TempDir dir;
    const QByteArray saved = qgetenv("PICTURE_DECODER_PATH");
    qputenv("PICTURE_DECODER_PATH", QByteArray::fromStdString(dir.str()));
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    const DecodeResult result =
        decoder.decode(bytesRequest(encoded(pattern(4, 4, QImage::Format_RGB32), "PNG")), nullptr, cancel);
    qputenv("PICTURE_DECODER_PATH", saved);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.message.startsWith(QLatin1String("the picture decoder cannot be started")))
        << result.message.toStdString();
}

// A stand-in decoder that ends as soon as it starts: every picture fails
// with a line that says how it ended, whether it ended before or after the
// picture was sent to it.
TEST(PictureDecoder, DecoderEndingAtOnceSaysHow)
{
    lumora::test::TempDir dir;
    QFile program(QString::fromStdString((dir / "picture_decoder").string()));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nexit 3\n");
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray saved = qgetenv("PICTURE_DECODER_PATH");
    qputenv("PICTURE_DECODER_PATH", QByteArray::fromStdString(dir.str()));
    std::vector<QString> messages;
    {
        // Spares end before they are given a picture.
        PictureDecoder decoder(1, 2);
        DecodeCancel cancel;
        for (int i = 0; i < 6; ++i) {
            const DecodeResult result =
                decoder.decode(bytesRequest(encoded(pattern(4, 4, QImage::Format_RGB32), "PNG")), nullptr, cancel);
            EXPECT_EQ(result.outcome, Outcome::Failed);
            messages.push_back(result.message);
            QThread::msleep(50);
        }
    }
    qputenv("PICTURE_DECODER_PATH", saved);
    for (const QString& message : messages) {
        EXPECT_TRUE(message == QLatin1String("the picture decoder cannot be started (it ended at once, exit code 3): "
                                             "test picture")
            || message == QLatin1String("the picture reader ended (exit code 3): test picture"))
            << message.toStdString();
    }
}

// The header rules count the image the engine is handed for the output: a
// grey picture of 27000 x 27000 is 729 MB as grey (JPEG, or a PNG kept
// lossless) and 2.2 GB as RGB (WebP), past the engine's limit. Its header
// alone tells. A PNG kept lossless takes grey a picture read as PNG (by its
// name's type where the reader tells no format), or any: a grey JPEG named
// PNG is counted as RGB, a grey PNG named JPEG as grey.
TEST(PictureDecoder, HeaderRulesCountTheEnginesImageForTheOutput)
{
    QByteArray png = encoded(pattern(2, 2, QImage::Format_Grayscale8), "PNG");
    ASSERT_EQ(png.mid(24, 2), QByteArray("\x08\x00", 2)) << "an 8-bit grey PNG";
    png.replace(16, 8, QByteArray::fromHex("0000697800006978"));
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);
    png.replace(29, 4, QByteArray::fromHex(QByteArray::number(qulonglong(crc), 16).rightJustified(8, '0')));
    QByteArray jpeg = encoded(pattern(16, 16, QImage::Format_Grayscale8), "JPEG");
    const int frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    ASSERT_EQ(jpeg[frame + 9], '\x01') << "a grey JPEG";
    jpeg.replace(frame + 5, 4, QByteArray::fromHex("69786978"));
    using ViewModel::LosslessGray;
    struct Case {
        const QByteArray* bytes;
        int named;
        int output;
        LosslessGray gray;
        const char* refusal;
    };
    const char* const asRgb = "27000 x 27000 pixels take more than the engine's 2047 MB as a %1 output, not read: "
                              "test picture";
    for (const Case& c : {Case{&png, ViewModel::Png, ViewModel::Webp, LosslessGray::None, "webp"},
             Case{&png, ViewModel::Png, ViewModel::Png, LosslessGray::None, "png"},
             Case{&png, ViewModel::Png, ViewModel::Heic, LosslessGray::None, "heic"},
             Case{&png, ViewModel::Png, ViewModel::Png, LosslessGray::ReadAsPng, nullptr},
             Case{&png, ViewModel::Jpeg, ViewModel::Png, LosslessGray::ReadAsPng, nullptr},
             Case{&png, ViewModel::Png, ViewModel::Webp, LosslessGray::ReadAsPng, "webp"},
             Case{&png, ViewModel::Png, ViewModel::Jpeg, LosslessGray::None, nullptr},
             Case{&png, ViewModel::Png, 0, LosslessGray::None, nullptr},
             Case{&jpeg, ViewModel::Png, ViewModel::Png, LosslessGray::ReadAsPng, "png"},
             Case{&jpeg, ViewModel::Jpeg, ViewModel::Png, LosslessGray::Any, nullptr},
             Case{&jpeg, ViewModel::Jpeg, ViewModel::Jpeg, LosslessGray::None, nullptr}}) {
        SCOPED_TRACE(testing::Message() << (c.bytes == &png ? "png" : "jpeg") << " named " << c.named << " to "
                                        << c.output << " gray " << static_cast<int>(c.gray));
        PictureDecoder decoder(1);
        DecodeCancel cancel;
        DecodeRequest request = bytesRequest(*c.bytes);
        request.inputType = c.named;
        request.engineOutput = c.output;
        request.losslessGray = c.gray;
        bool asked = false;
        // Measured only: the share is not granted.
        const DecodeResult result =
            decoder.decode(request, [&asked](uint64_t, PictureDecoder::Grant) { asked = true; }, cancel);
        if (c.refusal) {
            EXPECT_EQ(result.outcome, Outcome::Refused);
            EXPECT_EQ(result.message, QString::fromLatin1(asRgb).arg(QLatin1String(c.refusal)));
            EXPECT_FALSE(asked);
        } else {
            EXPECT_TRUE(asked) << result.message.toStdString();
        }
    }
}

// A lossy HEIC of a picture under 32 pixels on one side and past 4216 on
// the other is refused by its header alone; one coded lossless, or not known
// to be lossy, or a side shorter, is left to be decoded. Any HEIC with a
// side past 32767 is refused so.
TEST(PictureDecoder, HeaderRulesHoldALossyHeicToItsEncodersSides)
{
    struct Case {
        uint32_t width;
        uint32_t height;
        ViewModel::EngineCoding coding;
        const char* refusal;
    };
    for (const Case& c : {Case{20, 5000, ViewModel::EngineCoding::Lossy,
                              "20 x 5000 pixels are more than a lossy heic output takes (4216 pixels a side with the "
                              "other under 32), not read: test picture"},
             Case{5000, 31, ViewModel::EngineCoding::Lossy,
                 "5000 x 31 pixels are more than a lossy heic output takes (4216 pixels a side with the other "
                 "under 32), not read: test picture"},
             Case{20, 4216, ViewModel::EngineCoding::Lossy, nullptr},
             // Past what the engine's decoder reads back, however coded.
             Case{32, 32768, ViewModel::EngineCoding::Lossless,
                 "32 x 32768 pixels are more than a heic output takes (32767 pixels a side), not read: test picture"},
             Case{100000, 32, ViewModel::EngineCoding::Unknown,
                 "100000 x 32 pixels are more than a heic output takes (32767 pixels a side), not read: test picture"},
             Case{32767, 32, ViewModel::EngineCoding::Lossy, nullptr},
             Case{20, 5000, ViewModel::EngineCoding::Lossless, nullptr},
             Case{20, 5000, ViewModel::EngineCoding::Unknown, nullptr}}) {
        QByteArray png = encoded(pattern(2, 2, QImage::Format_Grayscale8), "PNG");
        png.replace(16, 4, QByteArray::fromHex(QByteArray::number(c.width, 16).rightJustified(8, '0')));
        png.replace(20, 4, QByteArray::fromHex(QByteArray::number(c.height, 16).rightJustified(8, '0')));
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);
        png.replace(29, 4, QByteArray::fromHex(QByteArray::number(qulonglong(crc), 16).rightJustified(8, '0')));
        PictureDecoder decoder(1);
        DecodeCancel cancel;
        DecodeRequest request = bytesRequest(png);
        request.engineOutput = ViewModel::Heic;
        request.engineCoding = c.coding;
        bool asked = false;
        const DecodeResult result =
            decoder.decode(request, [&asked](uint64_t, PictureDecoder::Grant) { asked = true; }, cancel);
        if (c.refusal) {
            EXPECT_EQ(result.outcome, Outcome::Refused) << c.width << "x" << c.height;
            EXPECT_EQ(result.message, QLatin1String(c.refusal));
            EXPECT_FALSE(asked);
        } else {
            EXPECT_TRUE(asked) << c.width << "x" << c.height << " " << result.message.toStdString();
        }
    }
}

// Header rules that run out of their memory say it was the description
// they could not read, not a decode: an SVG of two million elements.
TEST(PictureDecoder, DescriptionPastTheRulesMemorySaysSo)
{
    if (!PictureDecoder::limitsAddressSpace())
        GTEST_SKIP() << "sanitizer builds measure without the address-space limit";
    QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">");
    svg += QByteArray("<g/>").repeated(2000000);
    svg += "</svg>";
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    const DecodeResult result = decoder.decode(bytesRequest(svg), nullptr, cancel);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.message, QStringLiteral("the picture's description needs more than 512 MB to read: test picture"));
}

// Run as a child of the test below: decodes a picture that takes minutes.
TEST(PictureDecoder, ParentForTheTestBelow)
{
    if (qEnvironmentVariableIsEmpty("LUMORA_TEST_DECODER_PARENT"))
        GTEST_SKIP() << "runs only as the child of DecoderEndsWithItsKilledParent";
    PictureDecoder decoder(1);
    DecodeCancel cancel;
    decoder.decode(bytesRequest(lumora::test::slowPicture()), nullptr, cancel);
}

TEST(PictureDecoder, DecoderEndsWithItsKilledParent)
{
    QProcess parent;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUMORA_TEST_DECODER_PARENT"), QStringLiteral("1"));
    parent.setProcessEnvironment(environment);
    parent.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=PictureDecoder.ParentForTheTestBelow")});
    ASSERT_TRUE(parent.waitForStarted());
    const pid_t parentPid = static_cast<pid_t>(parent.processId());
    const pid_t decoderPid = lumora::test::awaitDecoderProcess(parentPid);
    ASSERT_NE(decoderPid, 0);
    ::kill(parentPid, SIGKILL);
    parent.waitForFinished();
    // The decoder is now nobody's child that this test can name: watch its pid.
    QElapsedTimer timer;
    timer.start();
    while (::kill(decoderPid, 0) == 0 && timer.elapsed() < 5000) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(decoderPid));
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            break;
        QThread::msleep(20);
    }
    EXPECT_LT(timer.elapsed(), 5000) << "the decoder outlived its parent";
}

TEST(DecodeSession, ScaledSizeCoversOrFitsAndNeverGrows)
{
    using Picture::DecodeSession;
    EXPECT_EQ(DecodeSession::scaledSize(QSize(400, 200), QSize(100, 100), false), QSize(100, 50));
    EXPECT_EQ(DecodeSession::scaledSize(QSize(400, 200), QSize(100, 100), true), QSize(200, 100));
    EXPECT_EQ(DecodeSession::scaledSize(QSize(40, 20), QSize(100, 100), true), QSize(40, 20));
    EXPECT_EQ(DecodeSession::scaledSize(QSize(40, 20), QSize(), true), QSize(40, 20));
    EXPECT_EQ(DecodeSession::scaledSize(QSize(4000, 1), QSize(10, 10), false), QSize(10, 1));
    EXPECT_FALSE(DecodeSession::scaledSize(QSize(), QSize(10, 10), false).isValid());
}

} // namespace

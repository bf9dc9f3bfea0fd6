// Pictures whose file ends early: readers that give what they read of such
// a file as the picture (JPEG's grey rows, a GIF's or a BMP's unwritten
// ones) give no picture, and files that only lack bytes past their picture
// decode as before.
#include "picture/PictureDecoder.h"
#include "picture/PictureFile.h"

#include "TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using Picture::DecodeCancel;
using Picture::DecodeRequest;
using Picture::DecodeResult;
using Picture::PictureDecoder;

namespace {

using Outcome = DecodeResult::Outcome;

// Gradients with noise, which compress little and unevenly; all noise,
// which a JPEG keeps at a few bytes a pixel.
QImage photo(int width, int height, bool noise = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(width * 31 + height);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = noise ? 0xff000000u | (random.generate() & 0xffffffu)
                            : qRgb(x * 3 % 256, y * 5 % 256, static_cast<int>(random.bounded(256)));
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format, bool progressive = false, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// A GIF of the picture in 256 colours, one frame for each of frames, their
// LZW codes all of 9 bits (a clear code every 254 codes keeps the table
// from growing); without its trailer when trailer is false.
QByteArray gif(const QImage& picture, int frames = 1, bool trailer = true)
{
    const QImage image = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QByteArray bytes("GIF89a");
    const auto put16 = [&bytes](int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    };
    put16(image.width());
    put16(image.height());
    bytes.append("\xf7\x00\x00", 3);
    const QVector<QRgb> colours = image.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < colours.size() ? colours[i] : 0;
        bytes.append(char(qRed(colour)));
        bytes.append(char(qGreen(colour)));
        bytes.append(char(qBlue(colour)));
    }
    if (frames > 1)
        bytes.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int frame = 0; frame < frames; ++frame) {
        bytes.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        bytes.append(',');
        for (const int value : {0, 0, image.width(), image.height()})
            put16(value);
        bytes.append("\x00\x08", 2);
        QByteArray codes;
        quint32 pending = 0;
        int bits = 0;
        const auto code = [&](int value) {
            pending |= quint32(value) << bits;
            for (bits += 9; bits >= 8; bits -= 8, pending >>= 8)
                codes.append(char(pending & 0xff));
        };
        code(256);
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                code((image.scanLine(y)[x] + frame) % 256);
                if (++run == 254) {
                    code(256);
                    run = 0;
                }
            }
        }
        code(257);
        if (bits > 0)
            codes.append(char(pending & 0xff));
        for (int at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            bytes.append(char(block.size()));
            bytes.append(block);
        }
        bytes.append('\0');
    }
    if (trailer)
        bytes.append(';');
    return bytes;
}

QByteArray firstPart(const QByteArray& bytes, int numerator, int denominator)
{
    return bytes.left(static_cast<int>(qint64(bytes.size()) * numerator / denominator));
}

class CutPicture : public ::testing::Test {
protected:
    // The bytes as a file named name, decoded from its descriptor.
    DecodeResult decode(const QByteArray& bytes, const QString& name, int frameCount = 1)
    {
        path_ = QString::fromStdString(dir_.str()) + QStringLiteral("/") + name;
        QFile file(path_);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        file.close();
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        DecodeRequest request;
        request.fd = fd;
        request.name = path_;
        request.frameCount = frameCount;
        DecodeCancel cancel;
        DecodeResult result = decoder_.decode(request, nullptr, cancel);
        ::close(fd);
        return result;
    }

    // The last file decoded gave no picture, saying that it ends early.
    void expectEndsEarly(const DecodeResult& result) const
    {
        EXPECT_EQ(result.outcome, Outcome::Undecodable) << result.message.toStdString();
        EXPECT_TRUE(result.frames.isEmpty());
        EXPECT_EQ(result.message.toStdString(),
            "the reader gave no picture (the file ends before its picture): " + path_.toStdString());
    }

    lumora::test::TempDir dir_;
    PictureDecoder decoder_{1};
    QString path_;
};

struct Cut {
    const char* name;
    QByteArray whole;
    const char* suffix;
};

// Each picture whole decodes as Qt's reader reads it; cut at a third or at a
// half, read whole before the rules or read through the file, it gives no
// picture and says that the file ends early. Bytes missing or added past
// the picture are no cut.
TEST_F(CutPicture, PictureDecodesOnlyWhenItsFileHoldsItAll)
{
    const QImage small = photo(240, 160);
    // Past the size read whole once, even cut at a third.
    const QImage large = photo(2000, 1600);
    const Cut cuts[] = {
        {"baseline jpeg", encoded(small, "JPEG"), "jpg"},
        {"progressive jpeg", encoded(photo(320, 200), "JPEG", true), "jpg"},
        {"large jpeg", encoded(photo(1800, 1800, true), "JPEG", false, 95), "jpg"},
        {"gif", gif(small), "gif"},
        {"large gif", gif(large), "gif"},
        {"bmp", encoded(small, "BMP"), "bmp"},
        {"indexed bmp", encoded(small.convertToFormat(QImage::Format_Indexed8), "BMP"), "bmp"},
        {"large bmp", encoded(large, "BMP"), "bmp"},
    };
    for (const Cut& test : cuts) {
        SCOPED_TRACE(test.name);
        const DecodeResult whole = decode(test.whole, QStringLiteral("whole.") + test.suffix);
        ASSERT_EQ(whole.outcome, Outcome::Decoded) << whole.message.toStdString();
        ASSERT_EQ(whole.frames.size(), 1);
        QImageReader reader(path_);
        EXPECT_EQ(whole.frames.front(), reader.read());
        for (const int denominator : {3, 2}) {
            SCOPED_TRACE(denominator);
            const QByteArray cut = firstPart(test.whole, 1, denominator);
            if (QByteArray(test.name).startsWith("large")) {
                ASSERT_GT(cut.size(), ViewModel::PictureFile::readWholeBytes);
            }
            const DecodeResult result = decode(cut, QStringLiteral("cut.") + test.suffix);
            expectEndsEarly(result);
        }
    }

    const QByteArray jpeg = encoded(small, "JPEG");
    const QByteArray progressive = encoded(small, "JPEG", true);
    const QByteArray png = encoded(small, "PNG");
    const QByteArray bmp = encoded(small, "BMP");
    const QByteArray twoFrames = gif(small, 2);
    // The second frame cut: the first, all that is read, is whole.
    const QByteArray secondCut = twoFrames.left(twoFrames.size() - gif(small).size() / 2);
    const Cut kept[] = {
        {"jpeg without its end marker", jpeg.left(jpeg.size() - 2), "jpg"},
        {"jpeg with half its end marker", jpeg.left(jpeg.size() - 1), "jpg"},
        {"progressive jpeg without its end marker", progressive.left(progressive.size() - 2), "jpg"},
        {"jpeg with bytes after its end", jpeg + QByteArray(700, 'x'), "jpg"},
        {"png with bytes after its end", png + QByteArray(300, 'z'), "png"},
        {"bmp with bytes after its rows", bmp + QByteArray(100, '\0'), "bmp"},
        {"gif without its trailer", gif(small, 1, false), "gif"},
        {"animated gif without its trailer", gif(small, 3, false), "gif"},
        {"gif whose second frame is cut", secondCut, "gif"},
    };
    for (const Cut& test : kept) {
        SCOPED_TRACE(test.name);
        const DecodeResult result = decode(test.whole, QStringLiteral("kept.") + test.suffix);
        ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
        ASSERT_EQ(result.frames.size(), 1);
        QImageReader reader(path_);
        EXPECT_EQ(result.frames.front(), reader.read());
    }
}

// The scan of a JPEG one byte short ends early too.
TEST_F(CutPicture, JpegWhoseScanLacksItsLastByteGivesNoPicture)
{
    const QByteArray jpeg = encoded(photo(240, 160), "JPEG");
    ASSERT_TRUE(jpeg.endsWith("\xff\xd9"));
    const DecodeResult result = decode(jpeg.left(jpeg.size() - 3), QStringLiteral("short.jpg"));
    expectEndsEarly(result);
}

// A BMP's rows are padded to whole words, and its reader reads a row with
// its padding: one short only by the padding of its last row ends early.
TEST_F(CutPicture, BmpWhoseLastRowLacksItsPaddingGivesNoPicture)
{
    // 241 pixels of 3 bytes: 723 bytes a row and one of padding.
    const QByteArray bmp = encoded(photo(241, 160), "BMP");
    const DecodeResult whole = decode(bmp, QStringLiteral("whole.bmp"));
    ASSERT_EQ(whole.outcome, Outcome::Decoded) << whole.message.toStdString();
    ASSERT_EQ(bmp.size() % 724, 54);
    const DecodeResult result = decode(bmp.left(bmp.size() - 1), QStringLiteral("short.bmp"));
    expectEndsEarly(result);
}

// An animation's frames are read as far as they are asked for: one cut
// among them fails the picture, one past them does not.
TEST_F(CutPicture, AnimationWhoseFrameAskedForIsCutGivesNoPicture)
{
    const QImage small = photo(120, 80);
    const QByteArray three = gif(small, 3);
    const QByteArray thirdCut = three.left(three.size() - gif(small).size() / 2);
    const DecodeResult two = decode(thirdCut, QStringLiteral("animation.gif"), 2);
    ASSERT_EQ(two.outcome, Outcome::Decoded) << two.message.toStdString();
    EXPECT_EQ(two.frames.size(), 2);

    const DecodeResult all = decode(thirdCut, QStringLiteral("animation.gif"), 3);
    expectEndsEarly(all);
}

} // namespace

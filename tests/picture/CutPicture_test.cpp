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

#include <cstdio>
#include <jpeglib.h>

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

// A sequential JPEG of the picture written with libjpeg: with a restart
// marker after every row of blocks, with a scan for each component, or
// arithmetic coded.
enum class Written { Restarts, ScanEachComponent, Arithmetic };

QByteArray libjpegEncoded(const QImage& picture, Written written)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outBytes = 0;
    jpeg_mem_dest(&info, &out, &outBytes);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_scan_info scans[3] {};
    if (written == Written::Restarts) {
        info.restart_in_rows = 1;
    } else if (written == Written::Arithmetic) {
        info.arith_code = TRUE;
    } else {
        for (int component = 0; component < 3; ++component) {
            scans[component].comps_in_scan = 1;
            scans[component].component_index[0] = component;
            scans[component].Se = 63;
        }
        info.scan_info = scans;
        info.num_scans = 3;
    }
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < image.height(); ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(y));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<int>(outBytes));
    std::free(out);
    return bytes;
}

// Where each marker with the code starts: in entropy-coded data an 0xFF is
// followed by a stuffed zero, so any other pair is a marker.
QVector<int> markers(const QByteArray& jpeg, unsigned char code, unsigned char lastCode = 0)
{
    QVector<int> found;
    for (int at = 0; at + 1 < jpeg.size(); ++at) {
        const auto next = static_cast<unsigned char>(jpeg[at + 1]);
        if (static_cast<unsigned char>(jpeg[at]) == 0xff && next >= code && next <= std::max(code, lastCode))
            found.append(at);
    }
    return found;
}

// The JPEG with a stray zero byte before its frame header: libjpeg skips
// it, and its warning of extraneous bytes is the first of the decode.
QByteArray strayByteBeforeFrame(const QByteArray& jpeg)
{
    const QVector<int> frames = markers(jpeg, 0xc0);
    EXPECT_EQ(frames.size(), 1);
    QByteArray stray = jpeg;
    stray.insert(frames.value(0), '\0');
    return stray;
}

QByteArray firstPart(const QByteArray& bytes, int numerator, int denominator)
{
    return bytes.left(static_cast<int>(qint64(bytes.size()) * numerator / denominator));
}

// A run-length BMP (8 or 4 bits a pixel) of the picture in 16 colours: runs
// of three or more as runs, the rest as absolute runs padded to a word (or
// single runs when shorter than three), each row ended, then the end of the
// bitmap when end is true.
QByteArray rleBmp(const QImage& picture, bool fourBits, bool end = true)
{
    QVector<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table << qRgb(i * 17, i * 7 % 16 * 17, 255 - i * 17);
    const QImage image = picture.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
    QByteArray codes;
    const auto put = [&codes](int value) { codes.append(char(value)); };
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        const int width = image.width();
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 255 && line[x + run] == line[x])
                ++run;
            if (run >= 3) {
                put(run);
                put(fourBits ? line[x] << 4 | line[x] : line[x]);
                x += run;
                continue;
            }
            int literal = 0;
            while (x + literal < width && literal < 254
                && !(x + literal + 2 < width && line[x + literal] == line[x + literal + 1]
                    && line[x + literal] == line[x + literal + 2]))
                ++literal;
            if (literal < 3) {
                for (int i = 0; i < literal; ++i) {
                    put(1);
                    put(fourBits ? line[x + i] << 4 : line[x + i]);
                }
            } else {
                put(0);
                put(literal);
                int bytes = 0;
                for (int i = 0; i < literal; i += fourBits ? 2 : 1, ++bytes)
                    put(fourBits ? line[x + i] << 4 | (i + 1 < literal ? line[x + i + 1] : 0) : line[x + i]);
                if (bytes & 1)
                    put(0);
            }
            x += literal;
        }
        put(0);
        put(0);
    }
    if (end) {
        put(0);
        put(1);
    }
    const QVector<QRgb> colours = image.colorTable();
    QByteArray bytes;
    const auto put32 = [&bytes](quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char(value >> (8 * i)));
    };
    const int offset = 14 + 40 + colours.size() * 4;
    bytes.append("BM");
    put32(offset + codes.size());
    put32(0);
    put32(offset);
    put32(40);
    put32(image.width());
    put32(image.height());
    put32(1 | (fourBits ? 4 : 8) << 16);
    put32(fourBits ? 2 : 1);
    put32(codes.size());
    put32(2835);
    put32(2835);
    put32(colours.size());
    put32(0);
    for (const QRgb colour : colours)
        put32(colour & 0xffffff);
    return bytes + codes;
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

// A JPEG cut within its last scan gives no picture though libjpeg does not
// warn that its data ended: it warned of something else first, it never
// warns for arithmetic coding. The same pictures whole, or with zeros in
// place of their end marker, decode; so does the Huffman coded one without
// its end marker (an arithmetic coded one may need the zero bytes its
// encoder left out: no file tells them from a cut).
TEST_F(CutPicture, JpegCutInItsLastScanGivesNoPictureWithoutLibjpegsWarning)
{
    const QImage picture = photo(600, 400);
    const struct {
        const char* name;
        QByteArray whole;
        bool keptWithoutEnd;
    } jpegs[] = {
        {"stray byte before its frame", strayByteBeforeFrame(encoded(picture, "JPEG")), true},
        {"arithmetic coded", libjpegEncoded(picture, Written::Arithmetic), false},
    };
    for (const auto& jpeg : jpegs) {
        SCOPED_TRACE(jpeg.name);
        ASSERT_TRUE(jpeg.whole.endsWith("\xff\xd9"));
        const QByteArray withoutEnd = jpeg.whole.left(jpeg.whole.size() - 2);
        QVector<QByteArray> kept = {jpeg.whole, withoutEnd + QByteArray(64, '\0')};
        if (jpeg.keptWithoutEnd)
            kept.append(withoutEnd);
        for (const QByteArray& bytes : kept) {
            SCOPED_TRACE(bytes.size());
            const DecodeResult result = decode(bytes, QStringLiteral("kept.jpg"));
            ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
            ASSERT_EQ(result.frames.size(), 1);
            QImageReader reader(path_);
            EXPECT_EQ(result.frames.front(), reader.read());
        }
        for (const int tenths : {6, 9}) {
            SCOPED_TRACE(tenths);
            expectEndsEarly(decode(firstPart(jpeg.whole, tenths, 10), QStringLiteral("cut.jpg")));
        }
        // The last byte of its data gone.
        expectEndsEarly(decode(withoutEnd.left(withoutEnd.size() - 1), QStringLiteral("short.jpg")));
    }
}

// Nor does a cut JPEG depend on Qt passing libjpeg's warning on: the
// user's logging rules may silence it.
TEST_F(CutPicture, JpegCutInItsLastScanGivesNoPictureWithQtsWarningsOff)
{
    const QByteArray saved = qgetenv("QT_LOGGING_RULES");
    const bool wasSet = qEnvironmentVariableIsSet("QT_LOGGING_RULES");
    // Set before the first decode starts the decoder.
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    const QByteArray jpeg = encoded(photo(600, 400), "JPEG");
    expectEndsEarly(decode(firstPart(jpeg, 6, 10), QStringLiteral("cut.jpg")));
    const DecodeResult withoutEnd = decode(jpeg.left(jpeg.size() - 2), QStringLiteral("kept.jpg"));
    EXPECT_EQ(withoutEnd.outcome, Outcome::Decoded) << withoutEnd.message.toStdString();
    if (wasSet)
        qputenv("QT_LOGGING_RULES", saved);
    else
        qunsetenv("QT_LOGGING_RULES");
}

// A progressive JPEG cut between its scans reads as the scans before, a
// blurred picture without a word from libjpeg: it ends early too, cut
// before the tables of a later scan or between them and its scan.
TEST_F(CutPicture, ProgressiveJpegCutBetweenScansGivesNoPicture)
{
    const QByteArray jpeg = encoded(photo(320, 200), "JPEG", true);
    const QVector<int> scans = markers(jpeg, 0xda);
    const QVector<int> tables = markers(jpeg, 0xc4);
    ASSERT_GE(scans.size(), 4);
    // The first of the segments that lead up to the scan.
    const auto before = [&](int scan) {
        int at = scans[scan];
        for (const int table : tables) {
            if (table > scans[scan - 1] && table < at)
                at = table;
        }
        return at;
    };
    ASSERT_LT(before(1), scans[1]) << "each scan has tables of its own";
    const struct {
        const char* name;
        int length;
    } cuts[] = {
        {"before the second scan's tables", before(1)},
        {"between the second scan's tables and the scan", scans[1]},
        {"before a middle scan", before(scans.size() / 2)},
        {"before the last scan's tables", before(scans.size() - 1)},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        expectEndsEarly(decode(jpeg.left(cut.length), QStringLiteral("scans.jpg")));
    }
}

// So does a sequential JPEG with a scan for each component, cut between
// them: libjpeg leaves the components not read grey, and says nothing.
TEST_F(CutPicture, JpegCutBeforeAComponentsScanGivesNoPicture)
{
    const QByteArray jpeg = libjpegEncoded(photo(240, 160), Written::ScanEachComponent);
    const DecodeResult whole = decode(jpeg, QStringLiteral("whole.jpg"));
    ASSERT_EQ(whole.outcome, Outcome::Decoded) << whole.message.toStdString();
    const QVector<int> scans = markers(jpeg, 0xda);
    ASSERT_EQ(scans.size(), 3);
    for (const int scan : {1, 2}) {
        SCOPED_TRACE(scan);
        expectEndsEarly(decode(jpeg.left(scans[scan]), QStringLiteral("scans.jpg")));
    }
}

// A whole JPEG whose restart interval lost bytes is damaged, not cut:
// libjpeg warns of data that ended early, greys that interval and goes on
// at the next restart marker. It decodes as Qt's reader reads it, without
// its end marker too; cut within a later interval, it gives no picture.
TEST_F(CutPicture, WholeJpegWithADamagedRestartIntervalDecodes)
{
    const QByteArray jpeg = libjpegEncoded(photo(240, 160), Written::Restarts);
    const QVector<int> restarts = markers(jpeg, 0xd0, 0xd7);
    ASSERT_GE(restarts.size(), 6);
    // Half of an interval's data left out, its markers kept.
    const int start = restarts[3] + 2;
    const int length = (restarts[4] - start) / 2;
    QByteArray damaged = jpeg;
    damaged.remove(start, length);
    // No 0xFF left before a byte that makes it another marker.
    if (static_cast<unsigned char>(damaged[start - 1]) == 0xff)
        damaged.remove(start - 1, 1);
    ASSERT_TRUE(damaged.endsWith("\xff\xd9"));
    ASSERT_EQ(markers(damaged, 0xd0, 0xd7).size(), restarts.size());

    for (const QByteArray& bytes : {damaged, damaged.left(damaged.size() - 2)}) {
        SCOPED_TRACE(bytes.size());
        const DecodeResult result = decode(bytes, QStringLiteral("damaged.jpg"));
        ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
        ASSERT_EQ(result.frames.size(), 1);
        QImageReader reader(path_);
        EXPECT_EQ(result.frames.front(), reader.read());
    }
    const int lastRestart = markers(damaged, 0xd0, 0xd7).last();
    expectEndsEarly(decode(damaged.left(lastRestart - 5), QStringLiteral("damaged.jpg")));
}

// Only a JPEG's own blocks tell that it is cut: an SVG whose reader warns
// in libjpeg's words (quoting the SVG's text, or reading a cut JPEG it
// embeds) decodes as Qt's reader reads it.
TEST_F(CutPicture, SvgIsNotCutByTheWordsOfItsWarnings)
{
    const auto svg = [](const QByteArray& inside) {
        return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                          " width=\"100\" height=\"80\"><rect width=\"100\" height=\"80\" fill=\"blue\"/>")
            + inside + "</svg>";
    };
    const QByteArray jpeg = encoded(photo(64, 64), "JPEG");
    const Cut svgs[] = {
        {"words of a JPEG cut short",
            svg("<rect width=\"50\" height=\"40\" style=\"fill:url(#premature end of JPEG file)\"/>"
                "<rect width=\"40\" height=\"30\" style=\"fill:url(#Corrupt JPEG data: premature end of data segment)\"/>"),
            "svg"},
        {"a cut JPEG embedded",
            svg("<image width=\"64\" height=\"64\" xlink:href=\"data:image/jpeg;base64,"
                + firstPart(jpeg, 2, 3).toBase64() + "\"/>"),
            "svg"},
    };
    for (const Cut& test : svgs) {
        SCOPED_TRACE(test.name);
        const DecodeResult result = decode(test.whole, QStringLiteral("words.") + test.suffix);
        EXPECT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
        EXPECT_EQ(result.frames.size(), 1);
        if (result.frames.size() != 1)
            continue;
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

// A run-length BMP's reader stops at the end of the file and gives the rows
// drawn so far: cut within its codes it ends early; without only its end of
// bitmap, or with bytes past it, it is whole. (An 8-bit absolute run cut
// short the reader refuses on its own.)
TEST_F(CutPicture, RunLengthBmpCutInItsCodesGivesNoPicture)
{
    QImage blocks(301, 200, QImage::Format_RGB32);
    for (int y = 0; y < blocks.height(); ++y) {
        for (int x = 0; x < blocks.width(); ++x) {
            const int i = (x / 5 + y / 7) % 16;
            blocks.setPixel(x, y, qRgb(i * 17, i * 7 % 16 * 17, 255 - i * 17));
        }
    }
    const struct {
        const char* name;
        QImage picture;
        bool fourBits;
    } cases[] = {
        {"8 bits, runs", blocks, false},
        {"4 bits, runs", blocks, true},
        {"4 bits, runs and absolute runs", photo(301, 200), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray bmp = rleBmp(test.picture, test.fourBits);
        const DecodeResult whole = decode(bmp, QStringLiteral("whole.bmp"));
        ASSERT_EQ(whole.outcome, Outcome::Decoded) << whole.message.toStdString();
        ASSERT_EQ(whole.frames.size(), 1);
        QImageReader reader(path_);
        const QImage read = reader.read();
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(whole.frames.front(), read);
        for (const int denominator : {3, 2}) {
            SCOPED_TRACE(denominator);
            expectEndsEarly(decode(firstPart(bmp, 1, denominator), QStringLiteral("cut.bmp")));
        }
        // Within the last row.
        expectEndsEarly(decode(bmp.left(bmp.size() - 20), QStringLiteral("cut.bmp")));
        const Cut kept[] = {
            {"without its end of bitmap", rleBmp(test.picture, test.fourBits, false), "bmp"},
            {"without its last row's end", bmp.left(bmp.size() - 4), "bmp"},
            {"with bytes past its end", bmp + QByteArray(64, '\x7f'), "bmp"},
        };
        for (const Cut& file : kept) {
            SCOPED_TRACE(file.name);
            const DecodeResult result = decode(file.whole, QStringLiteral("kept.bmp"));
            ASSERT_EQ(result.outcome, Outcome::Decoded) << result.message.toStdString();
            EXPECT_EQ(result.frames.front(), read);
        }
    }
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

// The compare view's picture provider: pictures come from the decoder's
// processes under the input rules, reduced copies cover the size asked for,
// and a picture the rules refuse fails the image, saying why.
#include "app/ComparePictureProvider.h"
#include "app/MediaItem.h"

#include "DecoderProcesses.h"
#include "HeifGridFile.h"
#include "ImageTestSupport.h"
#include "TempDir.h"

#include "lumora/image/DecodeLimit.h"
#include "lumora/image/lumheif/Codec.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QThread>
#include <QUrl>

#include <boost/crc.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Shown {
    bool finished = false;
    QImage image;
    QString error;
};

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray honestPng()
{
    return encoded(filled(400, 300, QColor(40, 120, 200)), "PNG");
}

// Qt reads it in no time; decoded it takes 4 MB, past a limit of 1 MiB.
QByteArray pngPastALowLimit()
{
    return encoded(filled(1000, 1000, QColor(200, 60, 40)), "PNG");
}

// A small PNG whose header claims 23000 x 23000 pixels (2.1 GB decoded).
QByteArray pngClaimingAHugeSize()
{
    QByteArray bytes = encoded(filled(8, 8, QColor(40, 120, 200)), "PNG");
    const int type = 12;
    const auto put = [&bytes](int at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
    };
    put(type + 4, 23000);
    put(type + 8, 23000);
    boost::crc_32_type crc;
    crc.process_bytes(bytes.constData() + type, 4 + 13);
    put(type + 4 + 13, crc.checksum());
    return bytes;
}

QByteArray bytesOf(const std::vector<uint8_t>& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()));
}

QByteArray honestHeif()
{
    lumora::image::lumheif::Codec codec;
    return bytesOf(codec.encode(lumora::test::drawPicture(64, 48, 3), 60));
}

// A grid of 26482 x 26980 pixels made of one 16 x 12 tile.
QByteArray heifGridBomb()
{
    lumora::image::lumheif::Codec codec;
    return bytesOf(lumora::test::heifGridBombFile(codec.encode(lumora::test::drawPicture(16, 12, 3), 60)));
}

class ComparePictureProviderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        lumora::image::setMaxDecodedBytes(lumora::image::kDefaultMaxDecodedBytes);
        ViewModel::MediaItem::setDecodeTimeLimit(std::chrono::milliseconds(0));
    }

    QString path(const QString& name) const { return QString::fromStdString(dir.str()) + QLatin1Char('/') + name; }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // What the view asks for a file: its file URL as the id.
    Shown show(const QString& id, const QSize& requestedSize = QSize())
    {
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, requestedSize));
        Shown shown;
        QObject::connect(response.get(), &QQuickImageResponse::finished, [&shown] { shown.finished = true; });
        QElapsedTimer timer;
        timer.start();
        while (!shown.finished && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (!shown.finished)
            return shown;
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        if (factory)
            shown.image = factory->image();
        shown.error = response->errorString();
        return shown;
    }

    static QString urlOf(const QString& file) { return QUrl::fromLocalFile(file).toString(); }

    lumora::test::TempDir dir;
    ViewModel::ComparePictureProvider provider;
};

TEST_F(ComparePictureProviderTest, HonestPictureComesWholeUnderAnyName)
{
    const QString file = write(QStringLiteral("a #b%41 c?.png"), honestPng());
    const Shown shown = show(urlOf(file));
    ASSERT_TRUE(shown.finished);
    EXPECT_EQ(shown.image.size(), QSize(400, 300)) << shown.error.toStdString();
    EXPECT_EQ(shown.image.pixelColor(200, 150), QColor(40, 120, 200));
    EXPECT_TRUE(shown.error.isEmpty()) << shown.error.toStdString();
}

TEST_F(ComparePictureProviderTest, RequestedSizeGivesACopyThatCoversIt)
{
    const QString file = write(QStringLiteral("wide.png"), honestPng());
    struct Case {
        QSize requested;
        QSize expected;
    };
    // Covering a square of the shorter drawn side, as Qt's reader does for a fitted Image.
    for (const Case& c : {Case{QSize(100, 100), QSize(133, 100)}, Case{QSize(60, 200), QSize(266, 200)},
             Case{QSize(800, 800), QSize(400, 300)}, Case{QSize(0, 100), QSize(400, 300)}}) {
        const Shown shown = show(urlOf(file), c.requested);
        ASSERT_TRUE(shown.finished);
        EXPECT_EQ(shown.image.size(), c.expected) << c.requested.width() << "x" << c.requested.height();
    }
}

TEST_F(ComparePictureProviderTest, HeifNamedJpegIsDecodedAsHeif)
{
    const QString file = write(QStringLiteral("photo.jpg"), honestHeif());
    const Shown shown = show(urlOf(file));
    ASSERT_TRUE(shown.finished);
    EXPECT_EQ(shown.image.size(), QSize(64, 48)) << shown.error.toStdString();
}

// A JPEG named .HEIC (as phones and exports hand them out) is shown by its
// content's reader, a HEIF so named by the engine's HEIF decoder: also one
// whose main brand libheif's check of the first bytes does not know.
TEST_F(ComparePictureProviderTest, PictureNamedHeifIsDecodedByItsContent)
{
    QByteArray otherBrand = honestHeif();
    otherBrand.replace(8, 4, "MiHE");
    struct Case {
        const char* file;
        QByteArray bytes;
        QSize size;
    };
    const Case cases[] = {
        {"photo.heic", encoded(filled(40, 30, QColor(40, 120, 200)), "JPEG"), QSize(40, 30)},
        {"PHOTO.HEIF", encoded(filled(40, 30, QColor(40, 120, 200)), "JPEG"), QSize(40, 30)},
        {"drawing.heic", honestPng(), QSize(400, 300)},
        {"real.heic", honestHeif(), QSize(64, 48)},
        {"brand.heic", otherBrand, QSize(64, 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Shown shown = show(urlOf(write(QString::fromLatin1(c.file), c.bytes)));
        ASSERT_TRUE(shown.finished);
        EXPECT_EQ(shown.image.size(), c.size) << shown.error.toStdString();
    }
}

struct RefusedCase {
    const char* name;
    const char* file;
    std::function<QByteArray()> bytes;
    uint64_t decodeLimit;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComparePictureRefused : public ComparePictureProviderTest, public ::testing::WithParamInterface<RefusedCase> {
};

TEST_P(ComparePictureRefused, FailsTheImageSayingWhyAndNamingTheFile)
{
    const RefusedCase& c = GetParam();
    lumora::image::setMaxDecodedBytes(c.decodeLimit);
    const QString file = write(QString::fromLatin1(c.file), c.bytes());
    const Shown shown = show(urlOf(file));
    ASSERT_TRUE(shown.finished);
    EXPECT_TRUE(shown.image.isNull());
    EXPECT_TRUE(shown.error.contains(QLatin1String(c.reason))) << shown.error.toStdString();
    EXPECT_TRUE(shown.error.endsWith(file)) << shown.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ComparePictureProvider, ComparePictureRefused,
    ::testing::Values(RefusedCase{"PngPastTheDecodeLimit", "limit.png", &pngPastALowLimit, uint64_t(1) << 20,
                          "exceed the decode limit"},
        RefusedCase{"PngClaimingAHugeSize", "bomb.png", &pngClaimingAHugeSize, lumora::image::kDefaultMaxDecodedBytes,
            "exceed the decode limit"},
        RefusedCase{"HeifGridNamedJpeg", "grid.jpg", &heifGridBomb, lumora::image::kDefaultMaxDecodedBytes,
            "HEIF decoder refused it"},
        RefusedCase{"NotAPicture", "text.png", [] { return QByteArray(300, 'x'); },
            lumora::image::kDefaultMaxDecodedBytes, "text.png"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(ComparePictureProviderTest, PictureRefusedHereIsOneQtWouldReadInTheWindowsProcess)
{
    // The refusal is the decoder's: Qt's reader alone reads the file whole.
    const QString file = write(QStringLiteral("limit.png"), pngPastALowLimit());
    EXPECT_EQ(QImageReader(file).read().size(), QSize(1000, 1000));
    lumora::image::setMaxDecodedBytes(uint64_t(1) << 20);
    EXPECT_TRUE(show(urlOf(file)).image.isNull());
}

TEST_F(ComparePictureProviderTest, WhatIsNoRegularFileFailsUnread)
{
    const QString fifo = path(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString id;
        QString named;
    };
    for (const Case& c : {Case{urlOf(fifo), fifo}, Case{urlOf(path(QStringLiteral("gone.png"))), path(QStringLiteral("gone.png"))},
             Case{QStringLiteral("http://127.0.0.1/a.png"), QStringLiteral("http://127.0.0.1/a.png")}}) {
        const Shown shown = show(c.id);
        ASSERT_TRUE(shown.finished) << c.id.toStdString();
        EXPECT_TRUE(shown.image.isNull()) << c.id.toStdString();
        EXPECT_TRUE(shown.error.endsWith(c.named)) << shown.error.toStdString();
    }
}

// The image logs its failure: a name with line breaks and escapes in it is
// written there as text, on one line.
TEST_F(ComparePictureProviderTest, AFailureNamesTheFileOnOneLine)
{
    const QString folder = path(QStringLiteral("shot\n[error] \x1b[2Jforged.png"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString escaped = path(QStringLiteral("shot\\n[error] \\x1b[2Jforged.png"));
    struct Case {
        QString id;
        QString error;
    };
    for (const Case& c : {Case{urlOf(folder), QStringLiteral("cannot be opened as a regular file, not shown: ") + escaped},
             Case{QStringLiteral("http://127.0.0.1/a\r\n[error] forged.png"),
                 QStringLiteral("not a local file, not shown: http://127.0.0.1/a\\r\\n[error] forged.png")}}) {
        const Shown shown = show(c.id);
        ASSERT_TRUE(shown.finished) << c.id.toStdString();
        EXPECT_TRUE(shown.image.isNull());
        EXPECT_EQ(shown.error, c.error);
    }
}

// The view's pictures share the provider's one decoder: destroying the
// provider kills every decode under way, the first asked for as well as the
// last, and their images fail cancelled.
TEST_F(ComparePictureProviderTest, DestroyingTheProviderCancelsEveryDecodeUnderWay)
{
    // A decode the provider does not reach ends by its time limit, not a minute on.
    ViewModel::MediaItem::setDecodeTimeLimit(std::chrono::seconds(30));
    const QString files[] = {write(QStringLiteral("first.jpg"), lumora::test::slowPicture()),
        write(QStringLiteral("second.jpg"), lumora::test::slowPicture())};
    auto own = std::make_unique<ViewModel::ComparePictureProvider>();
    std::vector<std::unique_ptr<QQuickImageResponse>> responses;
    int finished = 0;
    for (const QString& file : files) {
        responses.emplace_back(own->requestImageResponse(urlOf(file), QSize()));
        QObject::connect(responses.back().get(), &QQuickImageResponse::finished, [&finished] { ++finished; });
    }
    // Both at work: past their header rules, decoding.
    const long ticks = ::sysconf(_SC_CLK_TCK) / 2;
    QElapsedTimer timer;
    timer.start();
    while (lumora::test::decoderProcesses(::getpid(), ticks).size() < 2 && timer.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_EQ(lumora::test::decoderProcesses(::getpid(), ticks).size(), 2u);

    own.reset();
    timer.restart();
    while (finished < 2 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(finished, 2);
    for (std::size_t i = 0; i < responses.size(); ++i) {
        std::unique_ptr<QQuickTextureFactory> factory(responses[i]->textureFactory());
        EXPECT_EQ(factory, nullptr) << i;
        EXPECT_EQ(responses[i]->errorString().toStdString(), "cancelled: " + files[i].toStdString());
    }
    EXPECT_TRUE(lumora::test::noDecoderProcessWithin(2000));
}

} // namespace

// Media items: validation, decoding, pixel conversion, the engine road and
// the final state, with the real engine and with a scripted one.
#include "app/AdvancedCompressingSettings.h"
#include "picture/ExtensionType.h"
#include "app/DecodeQueue.h"
#include "app/MediaItem.h"
#include "app/Settings.h"
#include "base/StoredSettings.h"
#include "base/qml/ImageProvider.h"
#include "feedback/Analytics.h"
#include "gui/ListModelWithIndex.h"
#include "lumora/AsyncContext.h"
#include "lumora/compressor/ApplicationContext.h"
#include "lumora/image/CodecFactory.h"
#include "lumora/image/lumheif/Codec.h"
#include "lumora/pixshrink/ErrorCategory.h"
#include "picture/PictureDecoder.h"

#include "AnswerHoldingDecoder.h"
#include "DecoderProcesses.h"
#include "DeepHeif.h"
#include "FakeShellLauncher.h"
#include "FeedPictureFixtures.h"
#include "PeakResident.h"
#include "FileAccessChecks.h"
#include "FileSystemTypes.h"
#include "HeifGridFile.h"
#include "HeifPictureFile.h"
#include "HeifSequenceFile.h"
#include "picture/PictureFile.h"
#include "HostilePictures.h"
#include "ImageTestSupport.h"
#include "InterceptedEngine.h"
#include "ScriptedEngine.h"
#include "LinkedNames.h"
#include "LogCapture.h"
#include "OpenFiles.h"
#include "ReadFaults.h"
#include "RefusedCalls.h"
#include "RunTool.h"
#include "SettingsStore.h"
#include "StreamedPng.h"
#include "SvgDocuments.h"
#include "TempDir.h"
#include "TestTranslator.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QBuffer>
#include <QImageWriter>
#include <QThread>
#include <QUrl>
#include <QSettings>

#include <boost/crc.hpp>

#include <zlib.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <linux/magic.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <signal.h>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}
QT_END_NAMESPACE

using ViewModel::MediaItem;
using lumora::test::InterceptedEngine;
using lumora::test::ScriptedEngine;

namespace {

// Compressed, its result written: a result larger than its input in the
// input's format ends as a warning.
bool endedCompressed(const MediaItem& item)
{
    return item.state() == MediaItem::DoneState || item.state() == MediaItem::WarningState;
}

class MediaItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Feedback::Analytics::create(nullptr, QString(), QStringLiteral("cid"), QStringLiteral("app"),
            QStringLiteral("1.0"), 1);
        QDir().mkpath(inputs());
        QDir().mkpath(outputs());
        advanced = QSharedPointer<ViewModel::AdvancedCompressingSettings>::create();
        provider = QSharedPointer<Base::Qml::ImageProvider>::create(Qt::KeepAspectRatio);
    }
    void TearDown() override
    {
        MediaItem::setOpenedHookForTesting({});
        MediaItem::setFolderWritableTest({});
        Feedback::Analytics::destroyInstance();
    }

    QString inputs() const { return QString::fromStdString(dir.str()) + "/in"; }
    QString outputs() const { return QString::fromStdString(dir.str()) + "/out"; }

    QSharedPointer<ViewModel::Settings> fakeSettings()
    {
        engine = std::make_shared<ScriptedEngine>();
        return withPath(QSharedPointer<ViewModel::Settings>::create(nullptr, engine));
    }
    QSharedPointer<ViewModel::Settings> realSettings()
    {
        return withPath(QSharedPointer<ViewModel::Settings>::create(nullptr));
    }
    // The real engine, its answers passing intercepted's hook.
    QSharedPointer<ViewModel::Settings> interceptedSettings()
    {
        intercepted = std::make_shared<InterceptedEngine>();
        return withPath(QSharedPointer<ViewModel::Settings>::create(nullptr, intercepted));
    }
    QSharedPointer<ViewModel::Settings> withPath(QSharedPointer<ViewModel::Settings> settings)
    {
        settings->setPath(outputs());
        return settings;
    }

    void select(int type, int optimization = 0)
    {
        advanced->extensionTypeList()->setIndex(type);
        advanced->optimizationList()->setIndex(optimization);
    }

    QString writeImage(const QString& name, const QImage& image, const char* format = nullptr)
    {
        const QString path = inputs() + "/" + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // One page drawn with a 200 x 200 picture scaled up, which the engine
    // re-encodes smaller.
    QString writeOnePageImagePdf(const QString& name)
    {
        const QString path = inputs() + "/" + name;
        QPdfWriter writer(path);
        QPainter painter(&writer);
        QImage picture(200, 200, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        painter.drawImage(QRect(0, 0, 2000, 2000), picture);
        return path;
    }
    // A one-page PDF compressed as it is, or a picture compressed to JPEG:
    // the input written as base plus its suffix, its output chosen.
    QString writeCompressedInput(bool pdf, const QString& base)
    {
        if (pdf) {
            select(ViewModel::SameAsInput);
            return writeOnePageImagePdf(base + QStringLiteral(".pdf"));
        }
        select(ViewModel::Jpeg);
        return writeImage(base + QStringLiteral(".png"), transparentCorner());
    }
    static bool qpdfChecks(const QString& path)
    {
        QProcess qpdf;
        qpdf.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
        return qpdf.waitForFinished(30000) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
    }
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = inputs() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QImage transparentCorner()
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(QColor(30, 90, 160));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                image.setPixelColor(x, y, QColor(0, 0, 0, 0));
        return image;
    }

    // Runs the event loop while the condition holds, at most limitMs.
    static void processEventsWhile(const std::function<bool()>& condition, qint64 limitMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (condition() && timer.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Runs the event loop until the item is final, at most 30 s.
    static void waitFinal(const QSharedPointer<MediaItem>& item)
    {
        processEventsWhile([&] {
            return item->state() == MediaItem::InitState || item->state() == MediaItem::CompressState;
        });
    }
    static void drain()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QSharedPointer<MediaItem> make(const QString& path, QSharedPointer<ViewModel::Settings> settings,
        const QStringList& excluded = {})
    {
        return MediaItem::create(path, settings, advanced, provider, excluded);
    }

    // A picture of one or more frames and the output chosen for it.
    struct FramesCase {
        const char* file;
        QByteArray bytes;
        int output;
        int optimization;
        MediaItem::Error error;
    };
    // Compressed: Done at size, its first (red) frame kept, no animation
    // line. Failed: with its error, no output and no thumbnail, and the
    // animation line when that is the error.
    void checkFramesCase(const FramesCase& c, const QSharedPointer<ViewModel::Settings>& settings, QSize size)
    {
        static const std::string animated =
            "animated pictures are not compressed, only their first frame would be kept: ";
        SCOPED_TRACE(c.file);
        select(c.output, c.optimization);
        log.clear();
        const QString path = writeBytes(c.file, c.bytes);
        auto item = make(path, settings);
        waitFinal(item);
        if (c.error == MediaItem::NoError) {
            EXPECT_TRUE(endedCompressed(*item));
            const QImage output(item->outputFilePath());
            EXPECT_EQ(output.size(), size);
            EXPECT_GT(output.pixelColor(4, 4).red(), 200);
            EXPECT_EQ(log.count(animated), 0u);
            return;
        }
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), c.error);
        EXPECT_FALSE(QFileInfo::exists(item->outputFilePath()));
        EXPECT_FALSE(provider->contains(item->thumbnail()));
        EXPECT_EQ(log.count(animated + path.toStdString()), c.error == MediaItem::AnimationIsNotSupportedError ? 1u : 0u);
    }

    lumora::test::SettingsStore store;
    lumora::test::TempDir dir;
    lumora::test::LogCapture log;
    std::shared_ptr<ScriptedEngine> engine;
    std::shared_ptr<InterceptedEngine> intercepted;
    QSharedPointer<ViewModel::AdvancedCompressingSettings> advanced;
    QSharedPointer<Base::Qml::ImageProvider> provider;
};

namespace {

// Another program makes the output, "theirs", while the named input decodes.
void makeOutputWhenDecoding(const QString& inputName, const QString& output)
{
    MediaItem::setDecodeHookForTesting([inputName, output](const QString& path) {
        if (!path.endsWith(inputName))
            return;
        QFile theirs(output);
        if (theirs.open(QIODevice::WriteOnly))
            theirs.write("theirs");
    });
}

} // namespace

TEST_F(MediaItemTest, PngWithTransparentCornerToJpegWithTheRealEngine)
{
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    auto item = make(writeImage("corner.png", transparentCorner()), settings);
    waitFinal(item);
    ASSERT_EQ(item->state(), MediaItem::DoneState);
    EXPECT_EQ(item->outputFilePath(), outputs() + "/corner.jpeg");
    QImage output(item->outputFilePath());
    ASSERT_FALSE(output.isNull());
    const QColor corner = output.pixelColor(0, 0);
    EXPECT_GE(corner.red(), 250);
    EXPECT_GE(corner.green(), 250);
    EXPECT_GE(corner.blue(), 250);
    EXPECT_EQ(log.count("category=Compression action=Finish label=success | input-weight <1MB | input-format png"
                        " | output-format jpeg | optimization auto-soft value="),
        1u);
    EXPECT_TRUE(provider->contains(item->thumbnail()));
    EXPECT_GT(item->savings(), -1);
    EXPECT_TRUE(item->outputAvailable());
}

TEST_F(MediaItemTest, OnePageImagePdfGoesThroughTheRealEngine)
{
    auto settings = realSettings();
    select(ViewModel::SameAsInput);
    auto item = make(writeOnePageImagePdf("doc.pdf"), settings);
    EXPECT_EQ(item->state(), MediaItem::CompressState);
    waitFinal(item);
    ASSERT_TRUE(item->state() == MediaItem::DoneState || item->state() == MediaItem::WarningState)
        << item->state() << " " << item->error();
    EXPECT_TRUE(qpdfChecks(item->outputFilePath()));
}

// A fresh profile's first PDF: the default output folder was not made yet,
// and the PDF writer does not make it.
TEST_F(MediaItemTest, APdfIntoAMissingOutputFolderCompresses)
{
    auto settings = realSettings();
    const QString folder = outputs() + "/first run/Compressed";
    settings->setPath(folder);
    ASSERT_FALSE(QFileInfo::exists(outputs() + "/first run"));
    select(ViewModel::SameAsInput);
    auto item = make(writeOnePageImagePdf("first.pdf"), settings);
    waitFinal(item);
    ASSERT_EQ(item->state(), MediaItem::DoneState) << item->error();
    EXPECT_EQ(item->outputFilePath(), folder + "/first.pdf");
    EXPECT_TRUE(qpdfChecks(item->outputFilePath()));
    EXPECT_EQ(log.count("label=success | input-weight <1MB | input-format pdf"), 1u);
}

TEST_F(MediaItemTest, HeicWithAlphaToJpegIsDone)
{
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    std::vector<uint8_t> pixels(32 * 32 * 4, 200);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = i < pixels.size() / 2 ? 0 : 255;
    lumora::image::lumheif::Codec codec;
    const auto bytes = codec.encode(lumora::image::Image(std::move(pixels), 32, 32, 128, 4), 80);
    auto item = make(writeBytes("alpha.heic", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<int>(bytes.size()))),
        settings);
    waitFinal(item);
    EXPECT_EQ(item->state(), MediaItem::DoneState) << item->error();
}

// Every input kind reaches a HEIC file that an independent reader opens at
// the input's size, in each mode that can write HEIC.
TEST_F(MediaItemTest, HeicOutputFromEveryInputAndMode)
{
    // Listing the image formats loads every Qt image plugin, as the window's
    // file dialog does; one of them starts and ends libheif for itself.
    QImageReader::supportedImageFormats();
    auto settings = realSettings();
    QImage opaque = transparentCorner().convertToFormat(QImage::Format_RGB32);
    opaque = opaque.scaled(75, 49);
    const QImage alpha = transparentCorner().scaled(61, 40);
    struct Input {
        const char* name;
        QImage image;
        const char* format; // null: pasted
    };
    const std::vector<Input> inputs{
        {"photo.jpg", opaque, "JPEG"},
        {"flat.png", opaque, "PNG"},
        {"alpha.png", alpha, "PNG"},
        {"pic.webp", alpha, "WEBP"},
        {"pasted", alpha, nullptr},
    };
    struct Mode {
        const char* name;
        int optimization;
        int preset;
    };
    const std::vector<Mode> modes{{"auto-soft", 0, ViewModel::Settings::Soft}, {"auto-hard", 0, ViewModel::Settings::Hard},
        {"lossless", 1, ViewModel::Settings::Soft}};
    for (const Mode& mode : modes) {
        settings->qualityPresetsListModel()->setIndex(mode.preset);
        select(ViewModel::Heic, mode.optimization);
        for (const Input& input : inputs) {
            SCOPED_TRACE(std::string(mode.name) + " " + input.name);
            auto item = input.format ? make(writeImage(input.name, input.image, input.format), settings)
                                     : MediaItem::create(input.image, settings, advanced, provider);
            waitFinal(item);
            ASSERT_TRUE(item->state() == MediaItem::DoneState || item->state() == MediaItem::WarningState)
                << item->state() << " " << item->error();
            const auto info = lumora::test::runTool({"heif-info", item->outputFilePath().toStdString()}, dir);
            ASSERT_EQ(info.exitCode, 0) << info.out << info.err;
            const std::string size =
                "image: " + std::to_string(input.image.width()) + "x" + std::to_string(input.image.height());
            EXPECT_NE(info.out.find(size), std::string::npos) << info.out;
        }
    }
}

// Every format the window reads tells its size before decoding, so none is
// lost to the decode limit's check; a HEIF named otherwise goes through the
// SDK's decoder.
TEST_F(MediaItemTest, EveryReadFormatTellsItsSizeAndCompresses)
{
    static const char gif[] = "GIF89a\x05\x00\x03\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\x05"
                              "\x00\x03\x00\x00\x02\x03\x84\x8f\x59\x00;";
    auto settings = realSettings();
    select(ViewModel::Png);
    QStringList paths{writeBytes("shape.svg",
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                          "<rect width=\"40\" height=\"30\" fill=\"#3a7\"/></svg>"),
        writeImage("pic.webp", transparentCorner(), "WEBP"), writeImage("pic.png", transparentCorner(), "PNG"),
        writeImage("pic.jpg", transparentCorner(), "JPEG"), writeImage("pic.bmp", transparentCorner(), "BMP"),
        writeImage("pic.ico", transparentCorner(), "ICO"), writeImage("pic.tiff", transparentCorner(), "TIFF"),
        writeImage("pic.ppm", transparentCorner(), "PPM"),
        // A 5 x 3 GIF; Qt writes none.
        writeBytes("pic.gif", QByteArray(gif, sizeof gif - 1))};
    lumora::image::lumheif::Codec codec;
    const auto heif = codec.encode(lumora::test::drawPicture(32, 24, 3), 70);
    const QByteArray heifBytes(reinterpret_cast<const char*>(heif.data()), static_cast<int>(heif.size()));
    paths << writeBytes("pic.heic", heifBytes) << writeBytes("heif-named.jpg", heifBytes);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        auto item = make(path, settings);
        waitFinal(item);
        EXPECT_EQ(item->state(), MediaItem::DoneState) << item->error();
        EXPECT_TRUE(QFileInfo::exists(item->outputFilePath()));
    }
    EXPECT_EQ(log.count("cannot tell the size before decoding"), 0u);
}

// Phones and cloud exports hand out JPEGs still named .HEIC: a picture named
// HEIF whose content is another format is read by that content's reader.
// Kept as its type, it is written as the type its name says, as any
// misnamed input is.
TEST_F(MediaItemTest, PictureNamedHeifIsReadByItsContent)
{
    auto settings = realSettings();
    struct Case {
        const char* name;
        const char* format;
        int output;
        // The output's first bytes.
        QByteArray start;
    };
    const QByteArray jpeg("\xFF\xD8\xFF", 3);
    const Case cases[] = {
        {"photo.heic", "JPEG", ViewModel::Jpeg, jpeg},
        {"PHOTO.HEIF", "JPEG", ViewModel::Jpeg, jpeg},
        {"drawing.heic", "PNG", ViewModel::Png, QByteArray("\x89PNG", 4)},
        {"kept.heic", "JPEG", ViewModel::SameAsInput, QByteArray("\0\0\0\x1C" "ftypheic", 12)},
    };
    // Written at full quality, and HEIC written lossy: each output is
    // smaller, none a warning.
    settings->setHeicIsLossless(false);
    QImage image(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 400, y * 255 / 300, 120));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.output);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, c.format, 100));
        auto item = make(writeBytes(c.name, bytes), settings);
        waitFinal(item);
        EXPECT_EQ(item->state(), MediaItem::DoneState) << item->error();
        QFile written(item->outputFilePath());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << item->outputFilePath().toStdString();
        EXPECT_EQ(written.read(c.start.size()), c.start);
    }
    EXPECT_EQ(log.count("the HEIF decoder refused it"), 0u);
}

TEST_F(MediaItemTest, ValidationTable)
{
    auto settings = fakeSettings();
    struct Case {
        const char* file;
        int type;
        int optimization;
        MediaItem::Error error;
        std::vector<const char*> messages;
        const char* line; // the item's one line, in words
        // As the analytics event names the input: a suffix not offered
        // for input is never sent.
        const char* format;
    };
    const std::vector<Case> cases{
        {"a.jfif", ViewModel::SameAsInput, 0, MediaItem::InvalidFormatError, {"undefined"},
            "JFIF files cannot be written, so \"Same as Input\" has no output for them", "jfif"},
        {"a.bmp", ViewModel::SameAsInput, 0, MediaItem::InvalidFormatError, {"undefined"},
            "BMP files cannot be written, so \"Same as Input\" has no output for them", "bmp"},
        // The output menu's label is no suffix.
        {"a.Same as Input", ViewModel::SameAsInput, 0, MediaItem::InvalidFormatError, {"undefined"},
            "SAME AS INPUT files cannot be written, so \"Same as Input\" has no output for them", "other"},
        {"budget-draft.Docx", ViewModel::SameAsInput, 0, MediaItem::InvalidFormatError, {"undefined"},
            "DOCX files cannot be written, so \"Same as Input\" has no output for them", "other"},
        {"a.png", ViewModel::Jpeg, 1, MediaItem::LosslessIsNotSupportedError, {"lossless-is-not-supported"},
            "lossless compression is not offered for JPEG or PDF output", "png"},
        {"a.png", ViewModel::Pdf, 1, MediaItem::ImposibleConvertToPdf,
            {"lossless-is-not-supported", "imposible-convert-to-pdf"},
            "lossless compression is not offered for JPEG or PDF output", "png"},
        {"a.pdf", ViewModel::Png, 0, MediaItem::ImposibleConvertFromPdf, {"imposible-convert-from-pdf"},
            "a PDF can only be written as PDF", "pdf"},
        {"a.pdf", ViewModel::Pdf, 2, MediaItem::FileSizeIsNotSupportedError, {"file-size-is-not-supported"},
            "a target file size is not offered for PDF output", "pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.type) + " " + std::to_string(c.optimization));
        select(c.type, c.optimization);
        lumora::test::LogCapture events;
        const QString path = writeBytes(c.file, "0123");
        auto item = make(path, settings);
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), c.error);
        const auto lines = events.containing(path.toStdString());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message,
            "the output chosen cannot be made (" + std::string(c.line) + "): " + path.toStdString());
        const auto records = events.containing("category=Compression action=Finish");
        ASSERT_EQ(records.size(), c.messages.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_NE(records[i].message.find(std::string("| error-message ") + c.messages[i] + " value="),
                std::string::npos)
                << records[i].message;
            EXPECT_NE(records[i].message.find(std::string("| input-format ") + c.format + " |"), std::string::npos)
                << records[i].message;
        }
    }
    EXPECT_TRUE(engine->tasks.empty());
}

// In another language the output menu's first entry still keeps each
// input's own type, and its translated label is no suffix either.
TEST_F(MediaItemTest, TranslatedSameAsInputLabelIsNoSuffix)
{
    lumora::test::TestTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    advanced = QSharedPointer<ViewModel::AdvancedCompressingSettings>::create();
    auto settings = fakeSettings();
    engine->writeBytes = 10;
    select(ViewModel::SameAsInput);
    ASSERT_EQ(advanced->extensionName(), QStringLiteral("Wie Eingabe"));

    const QString labelled = writeBytes("a.Wie Eingabe", "0123");
    auto refused = make(labelled, settings);
    EXPECT_EQ(refused->state(), MediaItem::ErrorState);
    EXPECT_EQ(refused->error(), MediaItem::InvalidFormatError);
    EXPECT_EQ(log.count("WIE EINGABE files cannot be written, so \"Same as Input\" has no output for them"), 1u);
    EXPECT_EQ(log.count("| error-message undefined value="), 1u);

    auto kept = make(writeImage("b.png", transparentCorner()), settings);
    waitFinal(kept);
    EXPECT_EQ(kept->state(), MediaItem::DoneState) << kept->error();
    EXPECT_EQ(kept->outputType(), ViewModel::Png);
    EXPECT_EQ(kept->outputFilePath(), outputs() + "/b.png");
    EXPECT_EQ(engine->tasks.size(), 1u);
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(MediaItemTest, PngToPdfLosslessLabels)
{
    auto settings = fakeSettings();
    select(ViewModel::Pdf, 1);
    auto item = make(writeBytes("a.png", "0123"), settings);
    EXPECT_EQ(log.count("label=error | input-weight <1MB | input-format png | output-format pdf | optimization "
                        "lossless | error-message lossless-is-not-supported value="),
        1u);
    EXPECT_EQ(log.count("label=error | input-weight <1MB | input-format png | output-format pdf | optimization "
                        "lossless | error-message imposible-convert-to-pdf value="),
        1u);
    EXPECT_EQ(item->error(), MediaItem::ImposibleConvertToPdf);
}

// A missing path has no name to show; a FIFO, device or folder that exists is
// named in its row, so that the user sees which input failed.
TEST_F(MediaItemTest, MissingFolderFifoAndDeviceAreInvalidInputAtOnce)
{
    auto settings = realSettings();
    const QString fifo = inputs() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = inputs() + "/album.d";
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        QString title;
    } cases[] = {
        {inputs() + "/missing.png", QString()},
        {folder, QStringLiteral("album")},
        {fifo, QStringLiteral("pipe")},
        {QStringLiteral("/dev/null"), QStringLiteral("null")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        lumora::test::LogCapture events;
        auto item = make(c.path, settings);
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), MediaItem::InvalidInputError);
        EXPECT_EQ(item->title(), c.title);
        EXPECT_EQ(events.count("category=Compression"), 0u);
    }
    // A later item still completes, and the engine still stops.
    select(ViewModel::Jpeg);
    auto item = make(writeImage("fine.png", transparentCorner()), settings);
    waitFinal(item);
    EXPECT_EQ(item->state(), MediaItem::DoneState);
    item.reset();
    settings.reset();
}

TEST_F(MediaItemTest, PostScriptIsRefusedBySuffixAndContent)
{
    auto settings = fakeSettings();
    select(ViewModel::Png);
    for (const QString& name : {QStringLiteral("a.eps"), QStringLiteral("b.epsi"), QStringLiteral("c.png")}) {
        auto item = make(writeBytes(name, "%!PS-Adobe-3.0 EPSF-3.0\n"), settings);
        EXPECT_EQ(item->error(), MediaItem::InvalidFormatError) << name.toStdString();
    }
    auto binary = make(writeBytes("d.png", QByteArray("\xC5\xD0\xD3\xC6rest", 8)), settings);
    EXPECT_EQ(binary->error(), MediaItem::InvalidFormatError);
    drain();
    EXPECT_TRUE(engine->tasks.empty());
}

// A name may hold line breaks: logged as it is, it wrote lines of its own
// into the log, such as one that says an update was installed.
TEST_F(MediaItemTest, PathsInLogLinesAreWrittenOnOneLine)
{
    const std::string in = inputs().toStdString();
    const std::string out = outputs().toStdString();
    const struct {
        const char* name;
        std::function<QSharedPointer<MediaItem>()> make;
        std::string line;
    } cases[] = {
        {"PostScript input",
            [&] {
                select(ViewModel::Png);
                return make(writeBytes(QStringLiteral("holiday\n2026-01-01 00:00:00.000000 +0000 (0x00000001) [error] "
                                                      "[Update] update 9.9 installed, see evil.example\r.eps"),
                                "%!PS-Adobe-3.0 EPSF-3.0\n"),
                    fakeSettings());
            },
            "PostScript is not read: " + in
                + "/holiday\\n2026-01-01 00:00:00.000000 +0000 (0x00000001) [error] [Update] update 9.9 installed, "
                  "see evil.example\\r.eps"},
        {"output the engine did not write",
            [&] {
                select(ViewModel::Png);
                auto settings = fakeSettings();
                engine->writeBytes = 0;
                return make(writeImage(QStringLiteral("shot\n\u202E[error] forged.png"), transparentCorner()), settings);
            },
            // The output's name has a blank for the line break, but keeps the bidi control.
            "the engine wrote no " + out + "/shot \\u202e[error] forged.png, not compressed: " + in
                + "/shot\\n\\u202e[error] forged.png"},
        {"output folder",
            [&] {
                select(ViewModel::Png);
                auto settings = fakeSettings();
                settings->setPath(writeBytes(QStringLiteral("out\r\n[error] forged"), "x") + "/sub");
                return make(writeImage(QStringLiteral("p.png"), transparentCorner()), settings);
            },
            "the output folder " + in + "/out\\r\\n[error] forged/sub cannot be read (Not a directory), not compressed: "
                + in + "/p.png"},
        {"suffix no output takes",
            [&] {
                select(ViewModel::SameAsInput);
                return make(writeBytes(QStringLiteral("x.ab\n[error] forged"), "plain"), fakeSettings());
            },
            "(AB\\n[ERROR] FORGED files cannot be written, so \"Same as Input\" has no output for them): " + in
                + "/x.ab\\n[error] forged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto item = c.make();
        waitFinal(item);
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(log.count(c.line), 1u);
        for (const auto& record : log.records()) {
            EXPECT_EQ(record.message.find('\n'), std::string::npos) << record.message;
            EXPECT_EQ(record.message.find('\r'), std::string::npos) << record.message;
        }
    }
}

// A file whose first bytes cannot be read, as at a bad block of a disk, is
// not taken for one that is no PostScript: the item fails with the error.
TEST_F(MediaItemTest, InputWhoseFirstBytesCannotBeReadFailsWithTheReadError)
{
    auto settings = fakeSettings();
    select(ViewModel::Png);
    const QString paths[] = {
        writeImage("fine.png", transparentCorner(), "PNG"),
        writeBytes("script.png", "%!PS-Adobe-3.0 EPSF-3.0\n"),
        writeBytes("document.pdf", "%PDF-1.4\n"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        lumora::test::LogCapture events;
        lumora::test::ReadFaults::failBlock(QFile::encodeName(path).toStdString(), 0, 512);
        auto item = make(path, settings);
        lumora::test::ReadFaults::clear();
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), MediaItem::InvalidInputError);
        EXPECT_EQ(events.count("the file cannot be read (Input/output error), not read: " + path.toStdString()), 1u);
    }
    drain();
    EXPECT_TRUE(engine->tasks.empty());
}

// An input that cannot be opened or looked at is taken neither for one that
// is no PostScript nor for one that is not there: the item fails at once
// with the system's reason, on both roads, and nothing is decoded.
TEST_F(MediaItemTest, InputThatCannotBeOpenedOrLookedAtFailsWithTheReason)
{
    {
        const QByteArray probe = QFile::encodeName(writeBytes("probe", "x"));
        ASSERT_EQ(::chmod(probe.constData(), 0), 0);
        lumora::test::FileAccessChecks checks;
        const int fd = ::open(probe.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        if (!checks.active() || fd >= 0)
            GTEST_SKIP() << "file permissions are not enforced for this process";
    }
    auto settings = fakeSettings();
    select(ViewModel::SameAsInput);
    QDir().mkpath(inputs() + "/closed");
    const QByteArray closed = QFile::encodeName(inputs() + "/closed");
    const QByteArray loop = QFile::encodeName(inputs() + "/loop.png");
    ASSERT_EQ(::symlink(loop.constData(), loop.constData()), 0);
    const QString shutPicture = writeImage("shut.png", transparentCorner());
    const QString shutPdf = writeOnePageImagePdf("shut.pdf");
    const struct {
        const char* name;
        QString path;
        QByteArray shut; // given mode while the item is made
        mode_t mode;
        std::string reason;
    } cases[] = {
        {"picture that may not be read", shutPicture, QFile::encodeName(shutPicture), 0, "Permission denied"},
        {"PDF that may not be read", shutPdf, QFile::encodeName(shutPdf), 0, "Permission denied"},
        {"picture in a folder that may not be searched", writeImage("closed/p.png", transparentCorner()), closed,
            0600, "Permission denied"},
        {"loop of links", QFile::decodeName(loop), QByteArray(), 0, "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        if (!c.shut.isEmpty()) {
            ASSERT_EQ(::chmod(c.shut.constData(), c.mode), 0);
        }
        QSharedPointer<MediaItem> item;
        {
            lumora::test::FileAccessChecks checks;
            item = make(c.path, settings);
        }
        if (!c.shut.isEmpty())
            ::chmod(c.shut.constData(), 0755);
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), MediaItem::InvalidInputError);
        const std::string path = c.path.toStdString();
        EXPECT_EQ(log.count("the file cannot be read (" + c.reason + "), not read: " + path), 1u);
        EXPECT_EQ(log.count("not read: " + path), 1u);
        drain();
    }
    EXPECT_TRUE(engine->tasks.empty());
}

// A path turned into a FIFO between a new item's checks (another program
// swaps it) never holds the window's thread in an open that waits for a
// writer. A watcher releases such an open after 3 s and counts it.
TEST_F(MediaItemTest, InputTurnedIntoAFifoMeanwhileDoesNotBlockTheItem)
{
    auto settings = fakeSettings();
    select(ViewModel::Png);
    const QByteArray regular = QFile::encodeName(writeBytes("regular.png", "%!PS-Adobe-3.0 EPSF-3.0\n"));
    const QByteArray fifo = QFile::encodeName(inputs() + "/fifo");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QString path = inputs() + "/flipping.png";
    const QByteArray flipping = QFile::encodeName(path);
    const QByteArray staged = QFile::encodeName(inputs() + "/staged");
    std::atomic<bool> done{false};
    std::atomic<qint64> makingSince{0};
    std::atomic<int> blocked{0};
    QElapsedTimer clock;
    clock.start();
    std::thread flipper([&] {
        while (!done) {
            for (const QByteArray& target : {regular, fifo}) {
                ::unlink(staged.constData());
                if (::symlink(target.constData(), staged.constData()) == 0)
                    ::rename(staged.constData(), flipping.constData());
            }
            const qint64 since = makingSince;
            if (since > 0 && clock.elapsed() - since > 3000) {
                const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) {
                    ++blocked;
                    ::close(writer);
                }
            }
        }
    });
    for (int i = 0; i < 300 && blocked == 0; ++i) {
        makingSince = std::max<qint64>(1, clock.elapsed());
        auto item = make(path, settings);
        makingSince = 0;
    }
    done = true;
    flipper.join();
    EXPECT_EQ(blocked, 0);
    drain();
}

TEST_F(MediaItemTest, OutputNamesAreUnique)
{
    auto settings = fakeSettings();
    engine->hold = true;
    select(ViewModel::SameAsInput);
    const QString input = writeImage("photo.JPG", transparentCorner(), "JPG");
    auto first = make(input, settings);
    EXPECT_EQ(first->inputExtension(), "jpg");
    EXPECT_EQ(first->outputFilePath(), outputs() + "/photo.jpg");
    EXPECT_EQ(first->title(), "photo");
    QFile(first->outputFilePath()).open(QIODevice::WriteOnly);
    auto second = make(input, settings);
    EXPECT_EQ(second->outputFilePath(), outputs() + "/photo (1).jpg");
    auto third = make(input, settings, {second->outputFilePath()});
    EXPECT_EQ(third->outputFilePath(), outputs() + "/photo (2).jpg");
}

// Two inputs whose names differ only in case: the listed output keeps the
// second from a name that a folder ignoring case holds as the same file, which
// the engine's write would then refuse as made meanwhile.
TEST_F(MediaItemTest, AListedOutputInOtherCaseGivesTheNextItemANameOfItsOwn)
{
    auto settings = fakeSettings();
    engine->hold = true;
    select(ViewModel::SameAsInput);
    QDir().mkpath(inputs() + "/card");
    auto first = make(writeImage("IMG_1.jpg", transparentCorner(), "JPG"), settings);
    ASSERT_EQ(first->outputFilePath(), outputs() + "/IMG_1.jpg");
    auto second = make(writeImage("card/img_1.jpg", transparentCorner(), "JPG"), settings, {first->outputFilePath()});
    EXPECT_EQ(second->outputFilePath(), outputs() + "/img_1 (1).jpg");
}

// A name near the file system's 255 bytes: the second output, " (1)" added,
// is cut to fit instead of failing at the engine's last step.
TEST_F(MediaItemTest, LongChineseNameCompressedTwiceIsWrittenTwice)
{
    auto settings = realSettings();
    select(ViewModel::Png);
    const QString base(83, QChar(0x5199));
    const QString input = writeImage(base + ".png", transparentCorner());
    auto first = make(input, settings);
    waitFinal(first);
    ASSERT_TRUE(endedCompressed(*first)) << first->error();
    EXPECT_EQ(first->outputFilePath(), outputs() + "/" + base + ".png");
    auto second = make(input, settings);
    waitFinal(second);
    ASSERT_TRUE(endedCompressed(*second)) << second->error();
    const QString name = QFileInfo(second->outputFilePath()).fileName();
    EXPECT_EQ(name, base.left(82) + "~ (1).png");
    EXPECT_TRUE(QFileInfo(second->outputFilePath()).isFile());
}

// An output folder that cannot be looked in gives no name that is known to be
// free: the item fails at once, nothing goes to the engine.
TEST_F(MediaItemTest, OutputFolderThatCannotBeLookedInFailsAtOnce)
{
    auto settings = fakeSettings();
    engine->hold = true;
    select(ViewModel::Png);
    const QString input = writeImage("photo.png", transparentCorner());
    settings->setPath(writeBytes("file", "x") + "/out");
    auto item = make(input, settings);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::InvalidOutputFolderError);
    EXPECT_TRUE(item->outputFilePath().isEmpty());
    auto pasted = MediaItem::create(transparentCorner(), settings, advanced, provider);
    EXPECT_EQ(pasted->state(), MediaItem::ErrorState);
    EXPECT_EQ(pasted->error(), MediaItem::InvalidOutputFolderError);
    drain();
    EXPECT_TRUE(engine->tasks.empty());
    EXPECT_EQ(log.count("the output folder " + settings->path().toStdString() + " cannot be read (Not a directory)"), 2u);
}

// "Save To" holds U+FFFD where a folder's name is not UTF-8: the engine would
// make a folder of that text beside the one meant and write there. Once such
// a folder is there, the path may stand for it, and every item fails, also
// one whose folder turned up while its picture decoded.
TEST_F(MediaItemTest, AnOutputFolderThatMayStandForANameNotUtf8FailsTheItem)
{
    auto settings = realSettings();
    const QByteArray meant = QFile::encodeName(outputs()) + "/caf\xE9";
    const QByteArray madeOfText = QFile::encodeName(outputs()) + "/caf\xEF\xBF\xBD";
    const QString chosen = QFile::decodeName(meant);
    settings->setPath(chosen);
    ASSERT_EQ(settings->path(), chosen);
    const auto makeMeant = [&meant] { ASSERT_EQ(::mkdir(meant.constData(), 0755), 0); };
    const auto isThere = [](const QByteArray& path) {
        struct stat info {};
        return ::lstat(path.constData(), &info) == 0;
    };
    const auto entryCount = [](const QByteArray& folder) {
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), &::closedir);
        int count = 0;
        while (dir && ::readdir(dir.get()))
            ++count;
        return count - 2;
    };
    const struct {
        const char* name;
        int type;
        std::function<QSharedPointer<MediaItem>()> make;
        bool meantThereFirst;
    } cases[] = {
        {"picture", ViewModel::Png, [&] { return make(writeImage("p.png", transparentCorner()), settings); }, true},
        {"PDF", ViewModel::SameAsInput, [&] { return make(writeOnePageImagePdf("d.pdf"), settings); }, true},
        {"pasted", ViewModel::Png, [&] { return MediaItem::create(transparentCorner(), settings, advanced, provider); }, true},
        {"folder made while decoding", ViewModel::Png, [&] { return make(writeImage("late.png", transparentCorner()), settings); },
            false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.type);
        ::rmdir(meant.constData());
        if (c.meantThereFirst)
            makeMeant();
        else
            MediaItem::setDecodeHookForTesting([&](const QString&) { makeMeant(); });
        log.clear();
        auto item = c.make();
        waitFinal(item);
        MediaItem::setDecodeHookForTesting({});
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), MediaItem::InvalidOutputFolderError);
        EXPECT_FALSE(isThere(madeOfText));
        EXPECT_EQ(entryCount(meant), 0);
        EXPECT_EQ(log.count("the output folder " + chosen.toStdString() + " may stand for "
                      + outputs().toStdString() + "/caf\\xe9, whose name is not valid UTF-8, not compressed"),
            1u);
    }
}

// Where the folder that would hold such a twin cannot be listed, whether the
// path stands for one is unknown: every item fails as it does beside a twin,
// also one whose folder stopped being listable while its picture decoded.
TEST_F(MediaItemTest, AnOutputFolderWhoseTwinCannotBeLookedUpFailsTheItem)
{
    auto settings = realSettings();
    const QByteArray shut = QFile::encodeName(outputs()) + "/shut";
    const QByteArray folder = shut + "/caf\xEF\xBF\xBD";
    ASSERT_EQ(::mkdir(shut.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QString chosen = QFile::decodeName(folder);
    settings->setPath(chosen);
    ASSERT_EQ(settings->path(), chosen);
    const auto entryCount = [](const QByteArray& path) {
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.constData()), &::closedir);
        int count = 0;
        while (dir && ::readdir(dir.get()))
            ++count;
        return count - 2;
    };
    {
        ASSERT_EQ(::chmod(shut.constData(), 0311), 0);
        lumora::test::FileAccessChecks checks;
        DIR* probe = ::opendir(shut.constData());
        if (probe)
            ::closedir(probe);
        ::chmod(shut.constData(), 0755);
        if (!checks.active() || probe)
            GTEST_SKIP() << "file permissions are not enforced for this process";
    }
    const struct {
        const char* name;
        int type;
        std::function<QSharedPointer<MediaItem>()> make;
        bool shutFirst;
    } cases[] = {
        {"picture", ViewModel::Png, [&] { return make(writeImage("p.png", transparentCorner()), settings); }, true},
        {"PDF", ViewModel::SameAsInput, [&] { return make(writeOnePageImagePdf("d.pdf"), settings); }, true},
        {"pasted", ViewModel::Png, [&] { return MediaItem::create(transparentCorner(), settings, advanced, provider); }, true},
        {"shut while decoding", ViewModel::Png, [&] { return make(writeImage("late.png", transparentCorner()), settings); },
            false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.type);
        if (c.shutFirst)
            ASSERT_EQ(::chmod(shut.constData(), 0311), 0);
        else
            MediaItem::setDecodeHookForTesting([&](const QString&) { ::chmod(shut.constData(), 0311); });
        log.clear();
        QSharedPointer<MediaItem> item;
        {
            lumora::test::FileAccessChecks checks;
            item = c.make();
            waitFinal(item);
        }
        MediaItem::setDecodeHookForTesting({});
        ::chmod(shut.constData(), 0755);
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), MediaItem::InvalidOutputFolderError);
        EXPECT_EQ(entryCount(folder), 0);
        EXPECT_EQ(log.count("the output folder " + chosen.toStdString()
                      + " may stand for a name that is not valid UTF-8 (folder not readable (Permission denied): "
                      + outputs().toStdString() + "/shut), not compressed"),
            1u);
    }
}

TEST_F(MediaItemTest, TwoItemsForOneInputWriteTwoOutputs)
{
    auto settings = realSettings();
    select(ViewModel::Png);
    const QString input = writeImage("twice.png", transparentCorner());
    auto first = make(input, settings);
    auto second = make(input, settings, {first->outputFilePath()});
    waitFinal(first);
    waitFinal(second);
    EXPECT_NE(first->outputFilePath(), second->outputFilePath());
    EXPECT_TRUE(QFileInfo::exists(first->outputFilePath()));
    EXPECT_TRUE(QFileInfo::exists(second->outputFilePath()));
}

TEST_F(MediaItemTest, PastedImageRoad)
{
    auto settings = fakeSettings();
    engine->hold = true;
    const QImage pasted = transparentCorner();

    select(ViewModel::Jpeg);
    auto item = MediaItem::create(pasted, settings, advanced, provider);
    EXPECT_EQ(item->state(), MediaItem::CompressState) << "compressing before the constructor returns";
    EXPECT_EQ(engine->channels, 3);
    EXPECT_EQ(item->outputFilePath(), outputs() + "/Pasted Image.jpeg");
    EXPECT_EQ(item->inputPath(), QString());
    EXPECT_FALSE(item->showInputAvailable());
    EXPECT_TRUE(provider->contains(item->thumbnail()));

    for (const auto& c : {std::make_pair(ViewModel::SameAsInput, MediaItem::InvalidFormatError),
             std::make_pair(ViewModel::Pdf, MediaItem::ImposibleConvertToPdf)}) {
        select(c.first);
        lumora::test::LogCapture events;
        auto refused = MediaItem::create(pasted, settings, advanced, provider);
        EXPECT_EQ(refused->error(), c.second);
        ASSERT_EQ(events.count("category=Compression action=Finish"), 1u);
        EXPECT_NE(events.containing("category=Compression")[0].message.find("| input-format  |"), std::string::npos);
    }
    EXPECT_EQ(engine->tasks.size(), 1u);
}

TEST_F(MediaItemTest, PropertiesAndShellActions)
{
    auto settings = fakeSettings();
    engine->writeBytes = 100;
    select(ViewModel::Webp);
    lumora::test::ScopedFakeShellLauncher shell;
    const QString input = writeImage("props.png", transparentCorner());
    auto item = make(input, settings);
    int states = 0;
    QObject::connect(item.data(), &MediaItem::stateChanged, [&states] { ++states; });
    waitFinal(item);
    ASSERT_EQ(item->state(), MediaItem::DoneState);
    EXPECT_EQ(states, 2) << "compressing, then done";
    EXPECT_EQ(item->inputPath(), QUrl::fromLocalFile(input).toString());
    EXPECT_EQ(item->outputPath(), QUrl::fromLocalFile(outputs() + "/props.webp").toString());
    EXPECT_EQ(item->outputSize(), "100 b");
    EXPECT_EQ(item->outputExtension(), "webp");
    EXPECT_TRUE(item->showInputAvailable());
    item->showInput();
    item->showOutput();
    item->viewOutput();
    EXPECT_EQ(shell->shown, (QStringList{input, item->outputFilePath()}));
    EXPECT_EQ(shell->opened, QStringList{item->outputFilePath()});

    std::vector<bool> deletes;
    QObject::connect(item.data(), &MediaItem::deleteRequested, [&deletes](bool file) { deletes.push_back(file); });
    item->deleteItem();
    item->deleteItem(true);
    EXPECT_EQ(deletes, (std::vector<bool>{false, true}));

    EXPECT_TRUE(item->outputAvailable());
    QFile::remove(item->outputFilePath());
    EXPECT_FALSE(item->outputAvailable());
}

TEST_F(MediaItemTest, GrayPngToPngTakesOneChannelOnlyWhenLossless)
{
    auto settings = fakeSettings();
    engine->hold = true;
    QImage gray(8, 8, QImage::Format_Grayscale8);
    gray.fill(90);
    const QString input = writeImage("gray.png", gray);
    select(ViewModel::Png, 1);
    auto lossless = make(input, settings);
    waitFinal(lossless);
    EXPECT_EQ(engine->channels, 1);
    select(ViewModel::Png, 0);
    settings->setPngIsLossless(false);
    auto lossy = make(input, settings);
    processEventsWhile([&] { return lossy->state() == MediaItem::InitState; });
    EXPECT_EQ(engine->channels, 3);
}

TEST(MediaItemConversion, PixelFormats)
{
    QImage alpha(4, 2, QImage::Format_ARGB32);
    alpha.fill(QColor(10, 200, 30, 255));
    alpha.setPixelColor(0, 0, QColor(10, 20, 30, 0));
    alpha.setPixelColor(1, 0, QColor(10, 20, 30, 128));

    QImage toJpeg = alpha;
    ViewModel::convertImageForOutput(ViewModel::Jpeg, toJpeg, boost::none);
    EXPECT_EQ(toJpeg.format(), QImage::Format_RGB888);
    EXPECT_EQ(toJpeg.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(toJpeg.pixelColor(1, 0).red(), 10) << "semi-transparent keeps its colour";

    QImage toPng = alpha;
    ViewModel::convertImageForOutput(ViewModel::Png, toPng, boost::none);
    EXPECT_EQ(toPng.format(), QImage::Format_RGBA8888);

    QImage gray(3, 3, QImage::Format_Grayscale8);
    gray.fill(100);
    struct Case {
        int type;
        boost::optional<bool> hint;
        QImage::Format format;
    };
    for (const Case& c : {Case{ViewModel::Png, true, QImage::Format_Grayscale8},
             Case{ViewModel::Png, false, QImage::Format_RGB888}, Case{ViewModel::Png, boost::none, QImage::Format_RGB888},
             Case{ViewModel::Jpeg, boost::none, QImage::Format_Grayscale8},
             Case{ViewModel::Webp, boost::none, QImage::Format_RGB888}}) {
        QImage copy = gray;
        ViewModel::convertImageForOutput(c.type, copy, c.hint);
        EXPECT_EQ(copy.format(), c.format) << c.type;
    }
    QImage webp = alpha;
    ViewModel::convertImageForOutput(ViewModel::Webp, webp, boost::none);
    EXPECT_EQ(webp.format(), QImage::Format_RGBA8888);
}

TEST(MediaItemConversion, EngineImagesAndGrayAlpha)
{
    QImage grayAlpha(3, 2, QImage::Format_ARGB32);
    grayAlpha.fill(QColor(70, 70, 70, 40));
    const auto twoChannels = ViewModel::toEngineImage(grayAlpha, ViewModel::Png, true);
    EXPECT_EQ(twoChannels.channels(), 2);
    EXPECT_EQ(twoChannels.stride(), 6);
    ASSERT_NE(twoChannels.data(), nullptr);
    EXPECT_EQ(twoChannels.data()[0], 70);
    EXPECT_EQ(twoChannels.data()[1], 40);

    const auto four = ViewModel::toEngineImage(grayAlpha, ViewModel::Png, false);
    EXPECT_EQ(four.channels(), 4);
    QImage rgb(5, 3, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    const auto three = ViewModel::toEngineImage(rgb, ViewModel::Jpeg, boost::none);
    EXPECT_EQ(three.channels(), 3);
    EXPECT_EQ(three.width(), 5);
    EXPECT_EQ(three.height(), 3);
    EXPECT_GE(three.stride(), 15);
    EXPECT_EQ(rgb.format(), QImage::Format_RGB32) << "the input stays as it was";
}

TEST(MediaItemFigures, SavingsAndBuckets)
{
    EXPECT_EQ(MediaItem::savingsPercent(1000, 250), 75);
    EXPECT_EQ(MediaItem::savingsPercent(1000, 999), 0);
    EXPECT_EQ(MediaItem::savingsPercent(1000, 1000), 0);
    EXPECT_EQ(MediaItem::savingsPercent(1000, 1200), 0);
    EXPECT_EQ(MediaItem::savingsPercent(1000, 0), 0);
    EXPECT_EQ(MediaItem::weightBucket(1048575), "<1MB");
    EXPECT_EQ(MediaItem::weightBucket(1048576), "<3MB");
    EXPECT_EQ(MediaItem::weightBucket(20971519), "<20MB");
    EXPECT_EQ(MediaItem::weightBucket(20971520), ">=20MB");
}

// The parameters are read from the settings as the item is made; a target
// percentage is of the input's size.
TEST_F(MediaItemTest, CompressionParameters)
{
    auto settings = fakeSettings();
    engine->hold = true;
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString input = writeImage("p.png", picture);

    select(ViewModel::Png, 2);
    advanced->unitList()->setIndex(3);
    advanced->setFileSizePercent(30);
    auto item = make(input, settings);
    const auto percent = item->compressionParameters();
    EXPECT_EQ(percent.desiredWeight.value_or(0), (item->inputBytes() * 70) / 100);
    EXPECT_FALSE(percent.quality);
    advanced->unitList()->setIndex(1);
    advanced->setFileSize(500);
    EXPECT_EQ(make(input, settings)->compressionParameters().desiredWeight.value_or(0), 512000u);

    select(ViewModel::Png, 1);
    EXPECT_EQ(make(input, settings)->compressionParameters().compressionType,
        lumora::pixshrink::CompressionType::Lossless);

    settings->setWebpIsLossless(true);
    select(ViewModel::Webp, 0);
    const auto webp = make(input, settings)->compressionParameters();
    EXPECT_EQ(webp.compressionType, lumora::pixshrink::CompressionType::Lossless);
    EXPECT_FALSE(webp.quality);
    select(ViewModel::Jpeg, 0);
    const auto jpeg = make(input, settings)->compressionParameters();
    EXPECT_EQ(jpeg.quality.value_or(1000), static_cast<uint64_t>(settings->jpegQuality()));
    EXPECT_EQ(jpeg.compressionType, lumora::pixshrink::CompressionType::Lossy);
    settings->setPngIsLossless(false);
    select(ViewModel::Png, 0);
    EXPECT_EQ(make(input, settings)->compressionParameters().quality.value_or(1000),
        static_cast<uint64_t>(settings->pngQuality()));
    // An item already made keeps its own.
    EXPECT_EQ(item->compressionParameters().desiredWeight.value_or(0), (item->inputBytes() * 70) / 100);
}

// A target size in bytes reaches the engine truncated to whole bytes; one
// of 2^64 bytes or more, in any unit, as the largest 64-bit target.
TEST_F(MediaItemTest, TargetSizeReachesTheEngineInWholeBytes)
{
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    const struct {
        const char* unit;
        const char* size;
        uint64_t weight;
    } cases[] = {
        {"0", "100.7", 100},
        {"1", "1.5", 1536},
        {"0", "18446744073709549568", 18446744073709549568u},
        {"0", "1e30", largest},
        {"1", "1e30", largest},
        {"2", "1e300", largest},
    };
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("unit ") + c.unit + " size " + c.size);
        store.seed(QByteArray("[ToolBarSettings]\nextensionType=1\noptimization=2\nunitSize=") + c.unit
            + "\nfileSize=" + c.size + "\n");
        advanced = QSharedPointer<ViewModel::AdvancedCompressingSettings>::create();
        auto settings = fakeSettings();
        engine->writeBytes = 10;
        auto item = make(writeImage(QStringLiteral("target%1.png").arg(row++), picture), settings);
        EXPECT_EQ(item->compressionParameters().desiredWeight.value_or(0), c.weight);
        waitFinal(item);
        EXPECT_EQ(item->state(), MediaItem::DoneState) << item->error();
        ASSERT_EQ(engine->desiredWeights.size(), 1u);
        EXPECT_EQ(engine->desiredWeights.front(), c.weight);
    }
}

TEST_F(MediaItemTest, ScriptedOutcomes)
{
    auto settings = fakeSettings();
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString input = writeImage("s.png", picture);
    const uint64_t inputBytes = static_cast<uint64_t>(QFileInfo(input).size());

    select(ViewModel::Png);
    engine->answer = lumora::pixshrink::makeErrorCode(1);
    auto failed = make(input, settings);
    waitFinal(failed);
    EXPECT_EQ(failed->error(), MediaItem::CompressError);
    EXPECT_EQ(log.count("| error-message Unexpected error value="), 1u);

    engine->answer = std::error_code();
    engine->writeBytes = 0;
    auto missing = make(input, settings);
    waitFinal(missing);
    EXPECT_EQ(missing->error(), MediaItem::InvalidOutputError);

    engine->writeBytes = static_cast<int>(inputBytes) + 100;
    auto bigger = make(input, settings);
    waitFinal(bigger);
    EXPECT_EQ(bigger->state(), MediaItem::WarningState) << "png to png keeps the suffix";
    select(ViewModel::SameAsInput);
    auto same = make(input, settings);
    waitFinal(same);
    EXPECT_EQ(same->state(), MediaItem::WarningState);
    EXPECT_EQ(same->error(), MediaItem::CompressError);
    EXPECT_EQ(same->savings(), 0);
    EXPECT_EQ(log.count("label=warning | input-weight <1MB | input-format png | output-format same-as-input"), 1u);

    select(ViewModel::Webp);
    auto other = make(input, settings);
    waitFinal(other);
    EXPECT_EQ(other->state(), MediaItem::DoneState);
    EXPECT_EQ(other->savings(), 0);
}

// A result no smaller than its input is suboptimal when it has the input's
// format, whichever of the format's suffixes each file bears.
TEST_F(MediaItemTest, ALargerResultInTheInputsFormatIsAWarningWhateverTheSuffix)
{
    auto settings = fakeSettings();
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // A JPEG file, whatever its suffix among those read as JPEG.
    const struct {
        const char* input;
        int output;
        MediaItem::State state;
    } cases[] = {
        {"s.jpg", ViewModel::Jpeg, MediaItem::WarningState},
        {"s.jpg", ViewModel::SameAsInput, MediaItem::WarningState},
        {"s.jpg", ViewModel::Webp, MediaItem::DoneState},
        {"t.jfif", ViewModel::Jpeg, MediaItem::WarningState},
        {"u.JFIF", ViewModel::Jpeg, MediaItem::WarningState},
        {"t.jfif", ViewModel::Png, MediaItem::DoneState},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + std::to_string(c.output));
        const QString input = writeImage(c.input, picture, "JPEG");
        engine->writeBytes = static_cast<int>(QFileInfo(input).size()) + 100;
        select(c.output);
        auto item = make(input, settings);
        waitFinal(item);
        EXPECT_EQ(item->state(), c.state) << item->outputExtension().toStdString();
    }
}

// Whether a larger result is suboptimal is of the format the input was read
// as and the one written, not of the names: a misnamed input kept in its
// name's type is converted, one written in its content's type is not.
TEST_F(MediaItemTest, ALargerResultIsAWarningOnlyInTheFormatTheInputWasReadAs)
{
    auto settings = fakeSettings();
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const struct {
        const char* input;
        const char* content;
        int output;
        MediaItem::State state;
    } cases[] = {
        {"a.jpg", "PNG", ViewModel::SameAsInput, MediaItem::DoneState},
        {"a.jpg", "PNG", ViewModel::Png, MediaItem::WarningState},
        {"b.png", "JPEG", ViewModel::SameAsInput, MediaItem::DoneState},
        {"b.png", "JPEG", ViewModel::Jpeg, MediaItem::WarningState},
        {"c.jpg", "WEBP", ViewModel::SameAsInput, MediaItem::DoneState},
        {"c.jpg", "WEBP", ViewModel::Webp, MediaItem::WarningState},
        {"d.JPE", "JPEG", ViewModel::Jpeg, MediaItem::WarningState},
        {"e.jif", "JPEG", ViewModel::Jpeg, MediaItem::WarningState},
        {"f.bmp", "JPEG", ViewModel::Jpeg, MediaItem::WarningState},
        // Controls, named as they are.
        {"g.jpg", "JPEG", ViewModel::Jpeg, MediaItem::WarningState},
        {"g.jpg", "JPEG", ViewModel::Png, MediaItem::DoneState},
        {"h.bmp", "BMP", ViewModel::Png, MediaItem::DoneState},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.content + " " + std::to_string(c.output));
        const QString input = writeImage(c.input, picture, c.content);
        engine->writeBytes = static_cast<int>(QFileInfo(input).size()) + 100;
        select(c.output);
        auto item = make(input, settings);
        waitFinal(item);
        EXPECT_EQ(item->state(), c.state) << item->outputExtension().toStdString();
        EXPECT_EQ(item->error(), c.state == MediaItem::WarningState ? MediaItem::CompressError : MediaItem::NoError);
        EXPECT_EQ(item->savings(), 0);
    }
}

// A result as large as the input, in the input's format, saved nothing: it
// is a warning as a larger one is, one byte less is done; either output is
// there to be viewed.
TEST_F(MediaItemTest, AResultOfTheInputsOwnSizeIsAWarningAndOneByteLessIsDone)
{
    auto settings = fakeSettings();
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const struct {
        const char* input;
        int output;
        int64_t grown;
        MediaItem::State state;
    } cases[] = {
        {"same.jpg", ViewModel::Jpeg, 0, MediaItem::WarningState},
        {"kept.jpg", ViewModel::SameAsInput, 0, MediaItem::WarningState},
        {"less.jpg", ViewModel::Jpeg, -1, MediaItem::DoneState},
        // Control: in another format the same size is no warning.
        {"other.jpg", ViewModel::Png, 0, MediaItem::DoneState},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + std::to_string(c.output) + " " + std::to_string(c.grown));
        const QString input = writeImage(c.input, picture, "JPEG");
        const int64_t inputBytes = QFileInfo(input).size();
        engine->writeBytes = static_cast<int>(inputBytes + c.grown);
        select(c.output);
        auto item = make(input, settings);
        waitFinal(item);
        EXPECT_EQ(item->state(), c.state);
        EXPECT_EQ(item->error(), c.state == MediaItem::WarningState ? MediaItem::CompressError : MediaItem::NoError);
        EXPECT_EQ(item->outputBytes(), static_cast<uint64_t>(inputBytes + c.grown));
        EXPECT_EQ(item->savings(), 0);
        EXPECT_TRUE(item->outputAvailable());
    }
}

TEST_F(MediaItemTest, StoppedEngineFailsAtOnce)
{
    auto settings = fakeSettings();
    select(ViewModel::Png);
    const QString input = writeImage("x.png", transparentCorner());
    engine->stop();
    auto item = make(input, settings);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::CompressError);
}

TEST_F(MediaItemTest, RefusedTaskEndsInCompressError)
{
    auto settings = realSettings();
    // No mode selected: the engine gets neither a quality nor lossless.
    advanced->extensionTypeList()->setIndex(ViewModel::Png);
    advanced->optimizationList()->setIndex(-1);
    ASSERT_FALSE(advanced->autoOptimizationEnabled() || advanced->isLosslessOptimization()
        || advanced->fileSizeOptimizationEnabled());
    auto item = make(writeImage("y.png", transparentCorner()), settings);
    waitFinal(item);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::CompressError);
}

TEST_F(MediaItemTest, UnwritableFolderStopsImagesButNotPdf)
{
    auto settings = fakeSettings();
    engine->hold = true;
    MediaItem::setFolderWritableTest([](const QString&) { return false; });
    select(ViewModel::Png);
    auto image = make(writeImage("w.png", transparentCorner()), settings);
    waitFinal(image);
    EXPECT_EQ(image->error(), MediaItem::InvalidOutputFolderError);
    select(ViewModel::SameAsInput);
    auto pdf = make(writeBytes("w.pdf", "%PDF-1.4\n"), settings);
    EXPECT_EQ(pdf->state(), MediaItem::CompressState);
    EXPECT_EQ(engine->tasks, std::vector<std::string>{"pdf"});
}

// An item writes into the folder its output was named in when it was made,
// whatever "Save To" says when its picture is decoded: that folder is the one
// checked. One that cannot be read or is no folder is refused, at once where
// no name can be looked up in it. A missing one passes only where the writer
// can make it: no entry at its missing names (a link to nothing fails the
// writer's mkdir), the nearest existing folder above it writable. A PDF's
// folder is made before its task is handed over, and one that cannot be made
// is refused the same way.
TEST_F(MediaItemTest, TheFolderCheckedIsTheOneTheOutputIsWrittenTo)
{
    auto settings = fakeSettings();
    engine->hold = true;
    engine->writeBytes = 10;
    MediaItem::setFolderWritableTest([](const QString& folder) { return !folder.endsWith("/refused"); });
    const QString file = writeBytes("plain", "not a folder");
    QDir().mkpath(outputs() + "/mine");
    QDir().mkpath(outputs() + "/refused");
    const QString dangling = outputs() + "/dangling";
    ASSERT_EQ(::symlink(QFile::encodeName(outputs() + "/unplugged/out").constData(),
                  QFile::encodeName(dangling).constData()),
        0);
    const struct {
        const char* name;
        QString madeIn;
        QString changedTo;
        bool refused;
        bool named;
        bool pdf;
    } cases[] = {
        {"Save To changed to a refused folder", outputs() + "/mine", outputs() + "/refused", false, true, false},
        {"own folder refused, Save To changed to a fine one", outputs() + "/refused", outputs() + "/mine", true, true,
            false},
        {"own folder under a file", file + "/sub", outputs() + "/mine", true, false, false},
        {"own folder is a file", file, outputs() + "/mine", true, false, false},
        {"own folder missing", outputs() + "/missing/deeper", outputs() + "/refused", false, true, false},
        {"own folder is a link to nothing", dangling, outputs() + "/mine", true, true, false},
        {"own folder missing under a link to nothing", dangling + "/sub/deeper", outputs() + "/mine", true, true,
            false},
        {"own folder missing under a refused folder", outputs() + "/refused/new", outputs() + "/mine", true, true,
            false},
        {"PDF, own folder is a link to nothing", dangling, outputs() + "/mine", true, true, true},
        {"PDF, own folder missing under a link to nothing", dangling + "/sub", outputs() + "/mine", true, true,
            true},
        {"PDF, own folder missing (control)", outputs() + "/pdf/deeper", outputs() + "/refused", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.pdf ? ViewModel::SameAsInput : ViewModel::Png);
        settings->setPath(c.madeIn);
        const size_t tasks = engine->tasks.size();
        const QString input = c.pdf ? writeBytes(QStringLiteral("f%1.pdf").arg(tasks), "%PDF-1.4\n")
                                    : writeImage(QStringLiteral("f%1.png").arg(tasks), transparentCorner());
        auto item = make(input, settings);
        settings->setPath(c.changedTo);
        ASSERT_EQ(item->outputFilePath().isEmpty(), !c.named);
        if (c.named) {
            ASSERT_EQ(QFileInfo(item->outputFilePath()).path(), c.madeIn);
        }
        processEventsWhile([&] { return item->state() == MediaItem::InitState; });
        if (c.refused) {
            EXPECT_EQ(item->state(), MediaItem::ErrorState);
            EXPECT_EQ(item->error(), MediaItem::InvalidOutputFolderError);
            EXPECT_EQ(engine->tasks.size(), tasks);
            continue;
        }
        ASSERT_EQ(engine->tasks.size(), tasks + 1);
        EXPECT_EQ(engine->tasks.back(), c.pdf ? "pdf" : "image");
        EXPECT_EQ(engine->heldPaths.back(), item->outputFilePath().toStdString());
        if (!QFileInfo(c.madeIn).isDir())
            continue;
        engine->release(engine->heldPaths.size() - 1);
        waitFinal(item);
        EXPECT_TRUE(endedCompressed(*item)) << item->error();
        EXPECT_TRUE(QFileInfo(item->outputFilePath()).isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(outputs() + "/unplugged"));
    EXPECT_EQ(log.count("the output folder " + file.toStdString() + "/sub cannot be read (Not a directory), not compressed"),
        1u);
    EXPECT_EQ(log.count("the output folder " + file.toStdString() + " is not a folder, not compressed"), 1u);
    const std::string out = outputs().toStdString();
    EXPECT_EQ(log.count("the output folder " + out + "/dangling is a link to nothing, not compressed"), 1u);
    EXPECT_EQ(log.count("the output folder " + out + "/dangling/sub/deeper cannot be made: " + out
                  + "/dangling is a link to nothing, not compressed"),
        1u);
    EXPECT_EQ(log.count("the output folder " + out + "/refused/new cannot be made: " + out
                  + "/refused is not writable, not compressed"),
        1u);
    EXPECT_EQ(log.count("the output folder " + out + "/dangling cannot be made (Not a directory), not compressed"), 1u);
    EXPECT_EQ(log.count("the output folder " + out + "/dangling/sub cannot be made (Not a directory), not compressed"),
        1u);
}

// A file still being copied when it is listed grows before its turn to be
// decoded: its target size, savings and warning are of the file decoded,
// and a PDF's of the file the engine read.
TEST_F(MediaItemTest, AFileGrownBeforeItIsReadIsJudgedAtItsSizeAsRead)
{
    auto settings = fakeSettings();
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QByteArray tail(20000, '\0');
    MediaItem::setDecodeHookForTesting([tail](const QString& path) {
        QFile file(path);
        if (path.contains("grown") && file.open(QIODevice::Append))
            file.write(tail);
    });
    const struct {
        const char* name;
        int optimization;
        int percent;
    } cases[] = {
        {"auto", 0, 0},
        {"file size 50%", 2, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(ViewModel::Png, c.optimization);
        advanced->unitList()->setIndex(3);
        advanced->setFileSizePercent(c.percent);
        const QString input = writeImage(QStringLiteral("grown-%1.png").arg(c.optimization), picture);
        const uint64_t listed = static_cast<uint64_t>(QFileInfo(input).size());
        const uint64_t decoded = listed + static_cast<uint64_t>(tail.size());
        engine->writeBytes = static_cast<int>(listed) + 100;
        engine->desiredWeights.clear();
        auto item = make(input, settings);
        EXPECT_EQ(item->inputBytes(), listed);
        waitFinal(item);
        EXPECT_EQ(item->inputBytes(), decoded);
        EXPECT_EQ(item->state(), MediaItem::DoneState) << "smaller than the file decoded";
        EXPECT_EQ(item->savings(), MediaItem::savingsPercent(decoded, listed + 100));
        ASSERT_EQ(engine->desiredWeights.size(), 1u);
        EXPECT_EQ(engine->desiredWeights.front(), c.percent ? decoded * (100 - c.percent) / 100 : 0u);
        EXPECT_EQ(log.count("the input was " + std::to_string(listed) + " bytes when listed and "
                      + std::to_string(decoded) + " bytes when read: " + input.toStdString()),
            1u);
    }
    MediaItem::setDecodeHookForTesting({});

    // The PDF engine reads its input when its turn comes.
    engine->hold = true;
    select(ViewModel::SameAsInput);
    const QString pdf = writeBytes("grown.pdf", "%PDF-1.4\n");
    auto item = make(pdf, settings);
    ASSERT_EQ(engine->tasks.back(), "pdf");
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(tail);
    }
    engine->writeBytes = 100;
    engine->release(engine->heldPaths.size() - 1);
    waitFinal(item);
    const uint64_t read = static_cast<uint64_t>(QFileInfo(pdf).size());
    EXPECT_EQ(item->inputBytes(), read);
    EXPECT_EQ(item->state(), MediaItem::DoneState);
    EXPECT_EQ(item->savings(), MediaItem::savingsPercent(read, 100));
}

// A file still being written grows after the item opened it and before the
// decoder reads it, whether the decoder reads it whole or through the file:
// the target size, the savings and the warning are of the bytes decoded.
TEST_F(MediaItemTest, AFileGrownAfterItIsOpenedIsJudgedAtItsSizeAsDecoded)
{
    auto settings = fakeSettings();
    QImage small(30, 30, QImage::Format_RGB32);
    small.fill(Qt::green);
    // Noise, whose PNG is larger than the decoder reads whole.
    QImage large(700, 700, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < large.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x)
            line[x] = 0xff000000u | (noise.generate() & 0xffffffu);
    }
    const QByteArray tail(20000, '\0');
    MediaItem::setOpenedHookForTesting([tail](const QString& path) {
        QFile file(path);
        if (path.contains("opened") && file.open(QIODevice::Append))
            file.write(tail);
    });
    select(ViewModel::Png, 2);
    advanced->unitList()->setIndex(3);
    advanced->setFileSizePercent(50);
    const struct {
        const char* name;
        const QImage& picture;
        bool readWhole;
    } cases[] = {
        {"opened-small.png", small, true},
        {"opened-large.png", large, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = writeImage(QString::fromLatin1(c.name), c.picture);
        const uint64_t listed = static_cast<uint64_t>(QFileInfo(input).size());
        const uint64_t decoded = listed + static_cast<uint64_t>(tail.size());
        ASSERT_EQ(decoded <= uint64_t(ViewModel::PictureFile::readWholeBytes), c.readWhole);
        engine->writeBytes = static_cast<int>(listed) + 100;
        engine->desiredWeights.clear();
        auto item = make(input, settings);
        waitFinal(item);
        EXPECT_EQ(item->inputBytes(), decoded);
        EXPECT_EQ(item->state(), MediaItem::DoneState) << "smaller than the file decoded";
        EXPECT_EQ(item->savings(), MediaItem::savingsPercent(decoded, listed + 100));
        ASSERT_EQ(engine->desiredWeights.size(), 1u);
        EXPECT_EQ(engine->desiredWeights.front(), decoded / 2);
        EXPECT_EQ(log.count("the input was " + std::to_string(listed) + " bytes when listed and "
                      + std::to_string(decoded) + " bytes when read: " + input.toStdString()),
            1u);
    }
}

// The output's name was free when the item was made. A file that another
// program makes there before the engine writes is kept, on both roads, and
// the item fails saying so; "Delete Files" leaves it too.
TEST_F(MediaItemTest, AFileMadeAtTheOutputMeanwhileIsKept)
{
    auto scripted = fakeSettings();
    engine->hold = true;
    select(ViewModel::Jpeg);
    auto image = make(writeImage("asked.png", transparentCorner()), scripted);
    processEventsWhile([&] { return engine->tasks.empty(); });
    select(ViewModel::SameAsInput);
    auto pdf = make(writeBytes("asked.pdf", "%PDF-1.4\n"), scripted);
    EXPECT_EQ(engine->tasks, (std::vector<std::string>{"image", "pdf"}));
    EXPECT_EQ(engine->keepExisting, (std::vector<bool>{true, true}));
    // A target size not reached still writes the item's own output: that
    // is no file of another program.
    engine->hold = false;
    engine->writeBytes = 10;
    engine->answer = lumora::pixshrink::makeErrorCode(2);
    select(ViewModel::Jpeg);
    auto short_ = make(writeImage("short.png", transparentCorner()), scripted);
    waitFinal(short_);
    EXPECT_EQ(log.count("the engine failed (" + engine->answer.message() + ") and wrote its result all the same to "
                  + short_->outputFilePath().toStdString() + ": " + short_->inputFilePath().toStdString()),
        1u);

    auto settings = realSettings();
    select(ViewModel::Jpeg);
    const QString output = settings->path() + QStringLiteral("/meanwhile.jpeg");
    makeOutputWhenDecoding(QStringLiteral("meanwhile.png"), output);
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(200, 90, 30));
    auto item = make(writeImage("meanwhile.png", photo), settings);
    waitFinal(item);
    MediaItem::setDecodeHookForTesting({});
    EXPECT_EQ(item->outputFilePath(), output);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(log.count("the output " + output.toStdString()
                  + " was made meanwhile by another program and is kept, not compressed: "
                  + item->inputFilePath().toStdString()),
        1u);
    item->deleteItem(true);
    QFile kept(output);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("theirs"));
    // Nor does anything of the result that was not placed.
    EXPECT_EQ(QDir(settings->path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A link to nothing that another program makes at the output's name before
// the engine writes is a file there all the same: the engine writes neither
// over it nor through it, and the item says the output is another program's
// and kept, not that the engine failed.
TEST_F(MediaItemTest, ALinkToNothingMadeAtTheOutputMeanwhileIsKept)
{
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    const QString output = settings->path() + QStringLiteral("/dangling.jpeg");
    const QString target = settings->path() + QStringLiteral("/nowhere");
    MediaItem::setDecodeHookForTesting([output, target](const QString& path) {
        if (path.endsWith(QLatin1String("dangling.png")))
            QFile::link(target, output);
    });
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(30, 90, 200));
    auto item = make(writeImage("dangling.png", photo), settings);
    waitFinal(item);
    MediaItem::setDecodeHookForTesting({});
    EXPECT_EQ(item->outputFilePath(), output);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::CompressError);
    EXPECT_EQ(log.count("the output " + output.toStdString()
                  + " was made meanwhile by another program and is kept, not compressed: "
                  + item->inputFilePath().toStdString()),
        1u);
    EXPECT_EQ(log.count("the engine failed"), 0u);
    EXPECT_FALSE(item->removeOutputFile());
    EXPECT_EQ(QFileInfo(output).symLinkTarget(), target);
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A target size that even the lowest quality misses: the engine writes that
// result all the same and the item fails with the engine's text, but the
// file is the item's own and "Delete Files" removes it.
TEST_F(MediaItemTest, ATargetMissedAtTheLowestQualityLeavesTheItemsOwnOutput)
{
    auto settings = realSettings();
    select(ViewModel::Jpeg, 2);
    advanced->unitList()->setIndex(0);
    advanced->setFileSize(100);
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(200, 90, 30));
    auto item = make(writeImage("tiny.png", photo), settings);
    waitFinal(item);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::CompressError);
    EXPECT_EQ(log.count("| error-message Unreachable desired weight value="), 1u);
    EXPECT_EQ(log.count("the engine failed (Unreachable desired weight) and wrote its result all the same to "
                  + item->outputFilePath().toStdString() + ": " + item->inputFilePath().toStdString()),
        1u);
    ASSERT_FALSE(QImage(item->outputFilePath()).isNull()) << "the result of quality 0 is written";
    EXPECT_FALSE(item->outputAvailable());
    EXPECT_TRUE(item->outputRemovable()) << "\"Remove File\" is offered for it";
    EXPECT_EQ(item->outputBytes(), 0u);
    EXPECT_TRUE(item->removeOutputFile());
    EXPECT_FALSE(QFileInfo::exists(item->outputFilePath()));
    EXPECT_FALSE(item->outputRemovable());
}

// A target size the search cannot reach writes nothing: a file another
// program made at the output meanwhile is not the item's and stays.
TEST_F(MediaItemTest, ATargetTheSearchCannotReachKeepsAFileMadeMeanwhile)
{
    auto settings = realSettings();
    select(ViewModel::Jpeg, 2);
    advanced->unitList()->setIndex(2);
    advanced->setFileSize(50);
    const QString output = settings->path() + QStringLiteral("/huge.jpeg");
    makeOutputWhenDecoding(QStringLiteral("huge.png"), output);
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(200, 90, 30));
    auto item = make(writeImage("huge.png", photo), settings);
    waitFinal(item);
    MediaItem::setDecodeHookForTesting({});
    ASSERT_EQ(item->outputFilePath(), output);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::CompressError);
    EXPECT_EQ(log.count("| error-message Unreachable desired weight value="), 1u);
    EXPECT_EQ(log.count("the engine failed (Unreachable desired weight), not compressed: "
                  + item->inputFilePath().toStdString()),
        1u);
    EXPECT_FALSE(item->removeOutputFile());
    QFile kept(output);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("theirs"));
}

namespace {

// How another program takes the output's name for a file of its own.
enum class Swap {
    None,
    // A file of other bytes renamed over it.
    Theirs,
    // A copy renamed over it, of the same bytes and time.
    Copy,
    // The file moved away and a link to it left at its name.
    Link,
    Removed,
};

void swapOutput(const QString& path, Swap swap)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray other = QFile::encodeName(path + QStringLiteral(".other"));
    switch (swap) {
    case Swap::None:
        return;
    case Swap::Theirs: {
        QFile theirs(QString::fromLocal8Bit(other));
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        theirs.write("theirs");
        theirs.close();
        ASSERT_EQ(::rename(other.constData(), name.constData()), 0);
        return;
    }
    case Swap::Copy: {
        struct stat status {};
        ASSERT_EQ(::lstat(name.constData(), &status), 0);
        ASSERT_TRUE(QFile::copy(path, QString::fromLocal8Bit(other)));
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, other.constData(), times, 0), 0);
        ASSERT_EQ(::rename(other.constData(), name.constData()), 0);
        return;
    }
    case Swap::Link:
        ASSERT_EQ(::rename(name.constData(), other.constData()), 0);
        ASSERT_EQ(::symlink(other.constData(), name.constData()), 0);
        return;
    case Swap::Removed:
        ASSERT_EQ(::unlink(name.constData()), 0);
        return;
    }
}

// Whether the output's name still stands for what the swap put there.
bool swappedInStays(const QString& path, Swap swap)
{
    const QFileInfo info(path);
    switch (swap) {
    case Swap::Theirs: {
        QFile theirs(path);
        return theirs.open(QIODevice::ReadOnly) && theirs.readAll() == "theirs";
    }
    case Swap::Copy:
        return info.exists() && !info.isSymLink();
    case Swap::Link:
        return info.isSymLink() && info.exists();
    case Swap::None:
    case Swap::Removed:
        break;
    }
    return false;
}

} // namespace

// Another program puts a file of its own at the output's name after the
// engine wrote it but before its answer is read: its size is not the item's
// result, nor is the file the item's to delete.
TEST_F(MediaItemTest, AnOutputReplacedBeforeTheAnswerIsNotTheItems)
{
    const char* const replaced = " was replaced meanwhile by another program and is kept, not compressed";
    const struct {
        const char* name;
        bool pdf;
        Swap swap;
        const char* line;
    } cases[] = {
        {"replaced picture", false, Swap::Theirs, replaced},
        {"replaced pdf", true, Swap::Theirs, replaced},
        {"copy of the same time", false, Swap::Copy, replaced},
        {"removed", false, Swap::Removed, " was removed meanwhile by another program, not compressed"},
    };
    auto settings = interceptedSettings();
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Swap swap = c.swap;
        intercepted->setHook([swap](const std::string& path) {
            swapOutput(QString::fromStdString(path), swap);
            return true;
        });
        const QString input = writeCompressedInput(c.pdf, QStringLiteral("swapped%1").arg(index++));
        auto item = make(input, settings);
        waitFinal(item);
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), MediaItem::InvalidOutputError);
        EXPECT_EQ(log.count("the output " + item->outputFilePath().toStdString() + c.line + ": " + input.toStdString()),
            1u);
        EXPECT_EQ(item->outputBytes(), 0u);
        EXPECT_EQ(item->savings(), 0);
        EXPECT_FALSE(item->outputRemovable());
        EXPECT_FALSE(item->removeOutputFile());
        if (swap != Swap::Removed) {
            EXPECT_TRUE(swappedInStays(item->outputFilePath(), swap));
        }
    }
}

// The output's folder is swapped for a file after the engine wrote and before
// its answer is read: what stands at the output's name cannot be looked at,
// and the item fails saying so, not that the output was replaced or removed.
TEST_F(MediaItemTest, AnOutputThatCannotBeLookedAtAfterTheAnswerIsNotCalledReplaced)
{
    auto settings = interceptedSettings();
    const QByteArray folder = QFile::encodeName(outputs());
    const QByteArray moved = folder + ".moved";
    intercepted->setHook([folder, moved](const std::string&) {
        EXPECT_EQ(::rename(folder.constData(), moved.constData()), 0);
        QFile standIn(QFile::decodeName(folder));
        EXPECT_TRUE(standIn.open(QIODevice::WriteOnly));
        return true;
    });
    const QString input = writeCompressedInput(false, QStringLiteral("unseen"));
    auto item = make(input, settings);
    waitFinal(item);
    intercepted->setHook({});
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::InvalidOutputError);
    EXPECT_EQ(log.count("the output " + item->outputFilePath().toStdString()
                  + " cannot be looked at (Not a directory), not compressed: " + input.toStdString()),
        1u);
    EXPECT_EQ(log.count("meanwhile"), 0u);
    EXPECT_EQ(item->outputBytes(), 0u);
    EXPECT_FALSE(item->outputRemovable());

    ASSERT_TRUE(QFile::remove(QFile::decodeName(folder)));
    ASSERT_EQ(::rename(moved.constData(), folder.constData()), 0);
    EXPECT_FALSE(item->removeOutputFile());
    EXPECT_TRUE(QFileInfo(item->outputFilePath()).isFile());
}

// Another program writes on at the end of the output after the engine wrote
// it but before its answer is read: the file is still the item's result, of
// the size the engine wrote, but no longer the item's to delete.
TEST_F(MediaItemTest, AnOutputGrownBeforeTheAnswerCountsTheBytesTheEngineWrote)
{
    auto settings = interceptedSettings();
    int index = 0;
    for (const bool pdf : {false, true}) {
        SCOPED_TRACE(pdf ? "pdf" : "picture");
        const auto written = std::make_shared<std::atomic<qint64>>(-1);
        intercepted->setHook([written](const std::string& path) {
            QFile file(QString::fromStdString(path));
            *written = file.size();
            if (file.open(QIODevice::Append))
                file.write("theirs");
            return true;
        });
        const QString input = writeCompressedInput(pdf, QStringLiteral("grown%1").arg(index++));
        auto item = make(input, settings);
        waitFinal(item);
        ASSERT_TRUE(endedCompressed(*item)) << item->error();
        ASSERT_GT(written->load(), 0);
        EXPECT_EQ(QFileInfo(item->outputFilePath()).size(), *written + 6);
        EXPECT_EQ(item->outputBytes(), static_cast<uint64_t>(written->load()));
        EXPECT_FALSE(item->outputRemovable());
        EXPECT_FALSE(item->removeOutputFile());
        EXPECT_TRUE(QFileInfo::exists(item->outputFilePath()));
    }
}

// A folder that cannot rename without replacing gets the output its name by
// a link, and one that numbers its files by name (sshfs) then shows another
// inode there: the output is still the item's, on both roads. A name that
// shows other bytes at once is not.
TEST_F(MediaItemTest, AnOutputWhoseNameShowsAnotherInodeOfTheSameFileIsTheItems)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using lumora::test::LinkedName;
    const struct {
        const char* name;
        bool pdf;
        LinkedName shown;
    } cases[] = {
        {"picture", false, LinkedName::SameFile},
        {"pdf", true, LinkedName::SameFile},
        {"picture shown with other bytes", false, LinkedName::OtherSize},
        {"pdf shown with other bytes", true, LinkedName::OtherSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                if (!lumora::test::refuseCalls({{SYS_renameat2, EINVAL}}) || !lumora::test::linkAsNewFiles(c.shown))
                    ::_exit(1);
                auto settings = realSettings();
                const QString input = writeCompressedInput(c.pdf, QStringLiteral("linked"));
                auto item = make(input, settings);
                waitFinal(item);
                const QString output = item->outputFilePath();
                if (c.shown == LinkedName::SameFile) {
                    if (!endedCompressed(*item))
                        ::_exit(2);
                    const auto size = static_cast<uint64_t>(QFileInfo(output).size());
                    if (item->outputBytes() == 0 || item->outputBytes() != size)
                        ::_exit(3);
                    if (!item->outputRemovable() || !item->removeOutputFile() || QFileInfo::exists(output))
                        ::_exit(4);
                    ::_exit(0);
                }
                if (item->state() != MediaItem::ErrorState || item->error() != MediaItem::InvalidOutputError)
                    ::_exit(5);
                if (log.count("the output " + output.toStdString()
                        + " was replaced meanwhile by another program and is kept, not compressed: "
                        + input.toStdString())
                    != 1u)
                    ::_exit(6);
                if (item->outputRemovable() || item->removeOutputFile() || !QFileInfo::exists(output))
                    ::_exit(7);
                ::_exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// Once the item has its output, another program's file put at its name is
// not deleted with the item's files, even of the same size and time, nor a
// link left there to the item's file moved away.
TEST_F(MediaItemTest, AFileSwappedInAfterTheAnswerIsNotDeleted)
{
    const struct {
        const char* name;
        bool pdf;
        Swap swap;
        bool removable;
    } cases[] = {
        {"own picture", false, Swap::None, true},
        {"own pdf", true, Swap::None, true},
        {"copy of a picture", false, Swap::Copy, false},
        {"copy of a pdf", true, Swap::Copy, false},
        {"link to the picture moved away", false, Swap::Link, false},
    };
    auto settings = realSettings();
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = writeCompressedInput(c.pdf, QStringLiteral("kept%1").arg(index++));
        auto item = make(input, settings);
        waitFinal(item);
        ASSERT_TRUE(endedCompressed(*item)) << item->error();
        EXPECT_EQ(item->outputBytes(), static_cast<uint64_t>(QFileInfo(item->outputFilePath()).size()));
        swapOutput(item->outputFilePath(), c.swap);
        EXPECT_EQ(item->outputRemovable(), c.removable);
        EXPECT_EQ(item->removeOutputFile(), c.removable);
        if (c.removable) {
            EXPECT_FALSE(QFileInfo::exists(item->outputFilePath()) || QFileInfo(item->outputFilePath()).isSymLink());
        } else {
            EXPECT_TRUE(swappedInStays(item->outputFilePath(), c.swap));
        }
    }
}

// vfat, exfat and FUSE give a file another inode number when they read it in
// again, as after a long batch: there the output is the file at its name of
// the size and time written, a copy of it too. Other bytes or a link there
// are not the item's, and where the file system cannot be asked the output is
// kept and the log says so.
TEST_F(MediaItemTest, AnOutputRenumberedByItsFileSystemIsStillTheItems)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        bool pdf;
        long type; // 0: statfs fails
        Swap swap;
        bool removable;
    } cases[] = {
        {"picture on vfat", false, MSDOS_SUPER_MAGIC, Swap::Copy, true},
        {"pdf on exfat", true, EXFAT_SUPER_MAGIC, Swap::Copy, true},
        {"picture on fuse", false, FUSE_SUPER_MAGIC, Swap::Copy, true},
        {"other bytes on fuse", false, FUSE_SUPER_MAGIC, Swap::Theirs, false},
        {"link on vfat", false, MSDOS_SUPER_MAGIC, Swap::Link, false},
        {"file system that cannot be asked", false, 0, Swap::Copy, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                static QString logged;
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                    logged += text + QLatin1Char('\n');
                });
                auto settings = realSettings();
                const QString input = writeCompressedInput(c.pdf, QStringLiteral("renumbered"));
                auto item = make(input, settings);
                waitFinal(item);
                if (!endedCompressed(*item))
                    ::_exit(2);
                const QString output = item->outputFilePath();
                swapOutput(output, c.swap);
                const bool shown = c.type != 0 ? lumora::test::showFileSystemType(c.type)
                                               : lumora::test::refuseCalls({{SYS_statfs, EIO}, {SYS_fstatfs, EIO}});
                if (!shown)
                    ::_exit(1);
                if (item->outputRemovable() != c.removable || item->removeOutputFile() != c.removable)
                    ::_exit(3);
                if (c.removable)
                    ::_exit(QFileInfo::exists(output) || QFileInfo(output).isSymLink() ? 4 : 0);
                if (!swappedInStays(output, c.swap))
                    ::_exit(5);
                const QString unasked =
                    QStringLiteral("MediaItem: the file system of the output cannot be asked (%1), output kept: %2\n")
                        .arg(QString::fromLocal8Bit(std::strerror(EIO)), output);
                ::_exit(logged.contains(unasked) == (c.type == 0) ? 0 : 6);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The same before the engine's answer is read: on FUSE the file at the name
// of the size and time written is the output, another file there is not.
TEST_F(MediaItemTest, AnOutputRenumberedBeforeTheAnswerIsTheItems)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        Swap swap;
        bool compressed;
    } cases[] = {
        {"same size and time", Swap::Copy, true},
        {"other bytes", Swap::Theirs, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                auto settings = interceptedSettings();
                const Swap swap = c.swap;
                intercepted->setHook([swap](const std::string& path) {
                    swapOutput(QString::fromStdString(path), swap);
                    if (!lumora::test::showFileSystemType(FUSE_SUPER_MAGIC))
                        ::_exit(1);
                    return true;
                });
                const QString input = writeCompressedInput(false, QStringLiteral("answered"));
                auto item = make(input, settings);
                waitFinal(item);
                const QString output = item->outputFilePath();
                if (endedCompressed(*item) != c.compressed)
                    ::_exit(2);
                if (c.compressed) {
                    if (item->outputBytes() != static_cast<uint64_t>(QFileInfo(output).size()))
                        ::_exit(3);
                    ::_exit(item->removeOutputFile() && !QFileInfo::exists(output) ? 0 : 4);
                }
                if (item->error() != MediaItem::InvalidOutputError || item->removeOutputFile()
                    || !swappedInStays(output, swap))
                    ::_exit(5);
                ::_exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A stopped engine drops the answers it owed: the output it wrote for the
// task is the item's, but not a file put at its name since.
TEST_F(MediaItemTest, AnUnansweredTaskKeepsOnlyTheFileTheEngineWrote)
{
    const struct {
        const char* name;
        bool pdf;
        Swap swap;
        bool removable;
    } cases[] = {
        {"own picture", false, Swap::None, true},
        {"own pdf", true, Swap::None, true},
        {"picture replaced", false, Swap::Theirs, false},
        {"pdf replaced by a copy", true, Swap::Copy, false},
    };
    auto settings = interceptedSettings();
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Swap swap = c.swap;
        const auto swapped = std::make_shared<std::atomic<bool>>(false);
        intercepted->setHook([swap, swapped](const std::string& path) {
            swapOutput(QString::fromStdString(path), swap);
            *swapped = true;
            return false;
        });
        const QString input = writeCompressedInput(c.pdf, QStringLiteral("dropped%1").arg(index++));
        auto item = make(input, settings);
        processEventsWhile([&] { return !*swapped; });
        ASSERT_TRUE(*swapped);
        ASSERT_TRUE(item->taskRunning());
        item->endTaskUnanswered();
        EXPECT_FALSE(item->taskRunning());
        EXPECT_EQ(item->outputRemovable(), c.removable);
        EXPECT_EQ(item->removeOutputFile(), c.removable);
        if (c.removable) {
            EXPECT_FALSE(QFileInfo::exists(item->outputFilePath()));
        } else {
            EXPECT_TRUE(swappedInStays(item->outputFilePath(), swap));
        }
    }
}

TEST_F(MediaItemTest, DeletedWhileCompressing)
{
    auto settings = fakeSettings();
    engine->hold = true;
    select(ViewModel::Png);
    auto item = make(writeImage("d.png", transparentCorner()), settings);
    processEventsWhile([&] { return item->state() != MediaItem::CompressState; });
    ASSERT_EQ(item->state(), MediaItem::CompressState);
    const QString thumbnail = item->thumbnail();
    EXPECT_TRUE(provider->contains(thumbnail));
    item.reset();
    EXPECT_FALSE(provider->contains(thumbnail));
    QFile output(QString::fromStdString(engine->heldPath));
    ASSERT_TRUE(output.open(QIODevice::WriteOnly));
    output.write("data");
    output.close();
    engine->held(std::error_code(), engine->heldPath);
    drain();
    EXPECT_TRUE(output.exists());
    EXPECT_EQ(log.count("category=Compression"), 0u);
}

// A batch decodes only a few pictures ahead of the engine: the others wait in
// InitState, those whose shares are known in the order they were added, and
// each finished task lets the next one in. One removed while waiting is
// never decoded.
TEST_F(MediaItemTest, BatchDecodesOnlyAFewAheadOfTheEngine)
{
    auto settings = fakeSettings();
    engine->hold = true;
    engine->writeBytes = 10;
    select(ViewModel::Webp);
    std::vector<QSharedPointer<MediaItem>> items;
    for (int i = 0; i < 10; ++i)
        items.push_back(make(writeImage(QStringLiteral("batch%1.png").arg(i), transparentCorner()), settings));
    auto waitTasks = [this](size_t count) {
        processEventsWhile([&] { return engine->heldPaths.size() < count; });
        drain();
    };
    waitTasks(6);
    ASSERT_EQ(engine->heldPaths.size(), 6u);
    // Six hold slots, whichever were measured first; the other four wait.
    std::vector<int> waiting;
    for (int i = 0; i < 10; ++i) {
        if (items[i]->state() == MediaItem::InitState)
            waiting.push_back(i);
        else
            EXPECT_EQ(items[i]->state(), MediaItem::CompressState) << i;
    }
    ASSERT_EQ(waiting.size(), 4u);
    // Once their shares are known, they go in the order they were added.
    processEventsWhile([&] { return settings->decodeQueue()->waiting() < waiting.size(); });
    ASSERT_EQ(settings->decodeQueue()->waiting(), waiting.size());

    const QString removedOutput = items[waiting[0]]->outputFilePath();
    items[waiting[0]].reset();
    engine->release(0);
    waitTasks(7);
    ASSERT_EQ(engine->heldPaths.size(), 7u);
    EXPECT_EQ(QString::fromStdString(engine->heldPaths[6]), items[waiting[1]]->outputFilePath());
    EXPECT_EQ(items[waiting[2]]->state(), MediaItem::InitState);

    for (size_t released = 1; released < 9; ++released) {
        engine->release(released);
        waitTasks(std::min<size_t>(released + 7, 9));
    }
    ASSERT_EQ(engine->heldPaths.size(), 9u);
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        if (items[i])
            expected.push_back(items[i]->outputFilePath().toStdString());
    }
    // Every item but the removed one reaches the engine, pictures decoded at
    // once as their decoders finish.
    EXPECT_TRUE(std::is_permutation(engine->heldPaths.begin(), engine->heldPaths.end(), expected.begin(),
        expected.end()));
    EXPECT_EQ(std::count(engine->heldPaths.begin(), engine->heldPaths.end(), removedOutput.toStdString()), 0);
    waitFinal(items[waiting[1]]);
    EXPECT_EQ(items[waiting[1]]->state(), MediaItem::DoneState);
}

// A picture that fails before it reaches the engine gives its place back
// and holds up none after it.
TEST_F(MediaItemTest, UndecodablePicturesDoNotHoldUpTheBatch)
{
    auto settings = fakeSettings();
    engine->hold = true;
    select(ViewModel::Png);
    std::vector<QSharedPointer<MediaItem>> broken;
    for (int i = 0; i < 8; ++i)
        broken.push_back(make(writeBytes(QStringLiteral("broken%1.png").arg(i), "not a picture"), settings));
    auto good = make(writeImage("good.png", transparentCorner()), settings);
    processEventsWhile([&] { return good->state() == MediaItem::InitState; });
    EXPECT_EQ(good->state(), MediaItem::CompressState);
    for (const auto& item : broken) {
        waitFinal(item);
        EXPECT_EQ(item->error(), MediaItem::InvalidFormatError);
    }
    EXPECT_EQ(settings->decodeQueue()->waiting(), 0u);
}

// A file that no reader takes is named as such, not as a reader's.
TEST_F(MediaItemTest, AFileNoReaderKnowsIsSaidSo)
{
    auto settings = realSettings();
    select(ViewModel::Png);
    const QString path = writeBytes(QStringLiteral("text.png"), "not a picture");
    auto item = make(path, settings);
    waitFinal(item);
    EXPECT_EQ(item->error(), MediaItem::InvalidFormatError);
    EXPECT_EQ(log.count(("no picture reader knows the file, not read: " + path).toStdString()), 1u);
    EXPECT_EQ(log.count("the  reader"), 0u);
}

TEST_F(MediaItemTest, RemoveOutputFileOnlyWhenUnchanged)
{
    auto settings = fakeSettings();
    engine->writeBytes = 10;
    select(ViewModel::Webp);
    const QString input = writeImage("r.png", transparentCorner());
    auto done = make(input, settings);
    waitFinal(done);
    ASSERT_EQ(done->state(), MediaItem::DoneState);
    EXPECT_TRUE(done->outputRemovable());
    EXPECT_TRUE(done->removeOutputFile());
    EXPECT_FALSE(QFileInfo::exists(done->outputFilePath()));

    auto rewritten = make(input, settings);
    waitFinal(rewritten);
    {
        QFile file(rewritten->outputFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("more");
    }
    EXPECT_TRUE(rewritten->outputAvailable());
    EXPECT_FALSE(rewritten->outputRemovable());
    EXPECT_FALSE(rewritten->removeOutputFile());
    EXPECT_TRUE(QFileInfo::exists(rewritten->outputFilePath()));

    engine->answer = lumora::pixshrink::makeErrorCode(1);
    auto failed = make(input, settings);
    waitFinal(failed);
    ASSERT_EQ(failed->state(), MediaItem::ErrorState);
    EXPECT_TRUE(QFileInfo::exists(failed->outputFilePath()));
    EXPECT_FALSE(failed->outputRemovable());
    EXPECT_FALSE(failed->removeOutputFile());
    EXPECT_TRUE(QFileInfo::exists(failed->outputFilePath()));
    EXPECT_TRUE(QFileInfo::exists(input));
}

} // namespace

namespace {

void putBigEndian(QByteArray& bytes, int at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * (size - 1 - i))) & 0xFF);
}

void putLittleEndian(QByteArray& bytes, int at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage smallPicture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

// A small JPEG whose frame header claims width x height; the data stays 8 x 8.
QByteArray jpegClaiming(uint32_t width, uint32_t height)
{
    QByteArray bytes = encoded(smallPicture(), "JPEG");
    const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(frame, 0);
    putBigEndian(bytes, frame + 5, height, 2);
    putBigEndian(bytes, frame + 7, width, 2);
    return bytes;
}

// A whole JPEG of width x height (multiples of 16) in mid grey: every block
// of its scan is a zero DC difference and an end of block, so the file is
// small and still holds all of its picture.
QByteArray uniformJpeg(uint32_t width, uint32_t height)
{
    QImage grey(16, 16, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    QByteArray bytes = encoded(grey, "JPEG");
    const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    const int scan = bytes.indexOf(QByteArray("\xFF\xDA", 2));
    const int end = bytes.lastIndexOf(QByteArray("\xFF\xD9", 2));
    EXPECT_GT(frame, 0);
    EXPECT_GT(scan, frame);
    const int data = scan + 2 + (static_cast<unsigned char>(bytes[scan + 2]) << 8 | static_cast<unsigned char>(bytes[scan + 3]));
    // Four luma blocks and two chroma blocks of the standard tables: 32 bits.
    const QByteArray unit("\x28\xA2\x8A\x00", 4);
    EXPECT_EQ(bytes.mid(data, end - data), unit);
    putBigEndian(bytes, frame + 5, height, 2);
    putBigEndian(bytes, frame + 7, width, 2);
    return bytes.left(data) + unit.repeated(int(width / 16 * (height / 16))) + bytes.mid(end);
}

// A PNG whose header claims width x height, its CRC made right again.
QByteArray pngClaiming(uint32_t width, uint32_t height)
{
    QByteArray bytes = encoded(smallPicture().convertToFormat(QImage::Format_ARGB32), "PNG");
    const int type = 12;
    putBigEndian(bytes, type + 4, width, 4);
    putBigEndian(bytes, type + 8, height, 4);
    boost::crc_32_type crc;
    crc.process_bytes(bytes.constData() + type, 4 + 13);
    putBigEndian(bytes, type + 4 + 13, crc.checksum(), 4);
    return bytes;
}

// A PPM whose header claims width x height, followed by one row of data.
QByteArray ppmClaiming(uint32_t width, uint32_t height)
{
    return "P6\n" + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n" + QByteArray(48, '\x50');
}

// A HEIC whose image spatial extent claims width x height.
QByteArray heicClaiming(uint32_t width, uint32_t height)
{
    lumora::image::lumheif::Codec codec;
    const auto raw = codec.encode(lumora::image::Image(std::vector<uint8_t>(16 * 16 * 3, 90), 16, 16, 48, 3), 60);
    QByteArray bytes(reinterpret_cast<const char*>(raw.data()), static_cast<int>(raw.size()));
    // Every extent (the encoder writes a grid of tiles): type, version and flags, then width and height.
    int patched = 0;
    for (int extent = bytes.indexOf("ispe"); extent > 0; extent = bytes.indexOf("ispe", extent + 1), ++patched) {
        putBigEndian(bytes, extent + 8, width, 4);
        putBigEndian(bytes, extent + 12, height, 4);
    }
    EXPECT_GT(patched, 0);
    return bytes;
}

using lumora::test::peakResidentBytes;

struct BombCase {
    const char* name;
    const char* file;
    QByteArray (*claim)(uint32_t, uint32_t);
    uint32_t width;
    uint32_t height;
};

void PrintTo(const BombCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs one small hostile file through a media item with the real engine: the
// item must refuse it as an invalid format without decoding it, in little
// time and memory, and log the reason once.
class MediaItemBombTest : public MediaItemTest {
protected:
    void expectRefusedUnread(const char* file, const QByteArray& bytes, const std::string& logged,
        int largestFile = 4096)
    {
        auto settings = realSettings();
        select(ViewModel::Jpeg);
        ASSERT_LT(bytes.size(), largestFile);
        // What the process took before, sanitizer shadow memory included.
        const uint64_t peakBefore = peakResidentBytes();
        QElapsedTimer timer;
        timer.start();
        auto item = make(writeBytes(file, bytes), settings);
        waitFinal(item);
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), MediaItem::InvalidFormatError);
        EXPECT_LT(timer.elapsed(), 10000) << "decoding was started";
        EXPECT_LT(peakResidentBytes(), peakBefore + (uint64_t(200) << 20));
        EXPECT_EQ(log.count(logged), 1u) << logged;
        EXPECT_FALSE(provider->contains(item->thumbnail()));
    }
};

// Qt's reader takes the bytes as `reader`, whatever the file is named.
void expectReaderOf(const QByteArray& bytes, const char* reader)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&buffer).format(), QByteArray(reader)) << "the file is not this reader's";
}

class MediaItemBomb : public MediaItemBombTest, public ::testing::WithParamInterface<BombCase> {
};

} // namespace

// A picture of a few hundred bytes whose header claims more pixels than the
// decode limit allows is refused from its header: nothing is decoded.
TEST_P(MediaItemBomb, HeaderClaimingTooManyPixelsIsRefusedUnread)
{
    const BombCase& c = GetParam();
    if (QString::fromLatin1(c.file).endsWith(QLatin1String(".heic")))
        expectRefusedUnread(c.file, c.claim(c.width, c.height), "lumheif::decode: image too large");
    else
        expectRefusedUnread(c.file, c.claim(c.width, c.height),
            QStringLiteral("%1 x %2 pixels exceed the decode limit, not read:").arg(c.width).arg(c.height).toStdString());
}

INSTANTIATE_TEST_SUITE_P(MediaItem, MediaItemBomb,
    ::testing::Values(BombCase{"Jpeg65500", "bomb.jpg", &jpegClaiming, 65500, 65500},
        BombCase{"Jpeg23000", "bomb.jpeg", &jpegClaiming, 23000, 23000},
        BombCase{"Png100000", "bomb.png", &pngClaiming, 100000, 100000},
        BombCase{"Png20000", "bomb2.png", &pngClaiming, 20000, 20000},
        BombCase{"Ppm20000", "bomb.ppm", &ppmClaiming, 20000, 20000},
        BombCase{"Heic30000", "bomb.heic", &heicClaiming, 30000, 30000}),
    [](const ::testing::TestParamInfo<BombCase>& info) { return std::string(info.param.name); });

namespace {

// Headers of 20000 x 20000 pictures in formats whose Qt readers cannot tell
// a size before decoding, followed by a few bytes of data.
QByteArray sgiHeader()
{
    QByteArray bytes(512, '\0');
    putBigEndian(bytes, 0, 474, 2); // magic
    bytes[3] = 1; // one byte per channel, stored verbatim
    putBigEndian(bytes, 4, 3, 2);
    putBigEndian(bytes, 6, 20000, 2);
    putBigEndian(bytes, 8, 20000, 2);
    putBigEndian(bytes, 10, 4, 2);
    putBigEndian(bytes, 16, 255, 4);
    return bytes + QByteArray(64, '\x40');
}

QByteArray tgaHeader()
{
    QByteArray bytes(18, '\0');
    bytes[2] = 2; // uncompressed true colour
    putLittleEndian(bytes, 12, 20000, 2);
    putLittleEndian(bytes, 14, 20000, 2);
    bytes[16] = 32;
    bytes[17] = 0x28; // eight alpha bits, top-left origin
    return bytes + QByteArray(64, '\x40');
}

QByteArray pcxHeader()
{
    QByteArray bytes(128, '\0');
    bytes[0] = 10;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    putLittleEndian(bytes, 8, 19999, 2);
    putLittleEndian(bytes, 10, 19999, 2);
    putLittleEndian(bytes, 12, 72, 2);
    putLittleEndian(bytes, 14, 72, 2);
    bytes[65] = 3; // planes
    putLittleEndian(bytes, 66, 20000, 2);
    putLittleEndian(bytes, 68, 1, 2);
    return bytes + QByteArray(64, '\x40');
}

QByteArray hdrHeader()
{
    return QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 20000 +X 20000\n") + QByteArray(64, '\x40');
}

QByteArray sunRasterHeader()
{
    QByteArray bytes(32, '\0');
    putBigEndian(bytes, 0, 0x59a66a95, 4);
    putBigEndian(bytes, 4, 20000, 4);
    putBigEndian(bytes, 8, 20000, 4);
    putBigEndian(bytes, 12, 24, 4);
    putBigEndian(bytes, 16, 20000u * 20000u * 3u, 4);
    putBigEndian(bytes, 20, 1, 4);
    return bytes + QByteArray(64, '\x40');
}

// A HEIF declaring 16 x 12 whose grid asks for 26482 x 26980 (2 GB).
QByteArray heifGridBomb()
{
    lumora::image::lumheif::Codec codec;
    const auto file = lumora::test::heifGridBombFile(codec.encode(lumora::test::drawPicture(16, 12, 3), 60));
    return QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()));
}

QByteArray bytesOf(const std::vector<uint8_t>& file)
{
    return QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()));
}

// A HEIF declaring 16 x 12 whose grid's descriptor, after the tile in 'mdat', asks for width x height.
QByteArray heifGridInMediaData(uint32_t width, uint32_t height)
{
    lumora::image::lumheif::Codec codec;
    const auto tile = codec.encode(lumora::test::drawPicture(16, 12, 3), 60);
    lumora::test::HeifGrid grid;
    grid.gridWidth = width;
    grid.gridHeight = height;
    grid.width = grid.tileWidth = 16;
    grid.height = grid.tileHeight = 12;
    grid.descriptorInMediaData = true;
    return bytesOf(lumora::test::heifGridFile(tile, grid));
}

// A HEIF picture declaring 16 x 12 whose sequence parameter set, in its
// codec configuration or in its coded data, names width x height.
QByteArray heifCodedAs(uint32_t width, uint32_t height, bool inData)
{
    lumora::image::lumheif::Codec codec;
    const auto encoded = codec.encode(lumora::test::drawPicture(16, 12, 3), 60);
    lumora::test::HeifPicture picture;
    picture.width = 16;
    picture.height = 12;
    picture.parameterSet = lumora::test::parameterSetCoding(encoded, width, height);
    picture.parameterSetInData = inData;
    return bytesOf(lumora::test::heifPictureFile(encoded, picture));
}

QByteArray heifGridInMediaDataBomb()
{
    return heifGridInMediaData(26482, 26980);
}

QByteArray heifCodedBomb()
{
    return heifCodedAs(24000, 24000, false);
}

QByteArray heifCodedInDataBomb()
{
    return heifCodedAs(24000, 24000, true);
}

// A 16 x 12 HEIF whose derived image, of the given type, names its tile of
// the given type, or the id `firstReference` that no item has.
QByteArray heifDerived(const char* type, const char* tileType, uint32_t firstReference)
{
    lumora::image::lumheif::Codec codec;
    const auto tile = codec.encode(lumora::test::drawPicture(16, 12, 3), 60);
    lumora::test::HeifGrid grid;
    grid.gridWidth = grid.width = grid.tileWidth = 16;
    grid.gridHeight = grid.height = grid.tileHeight = 12;
    grid.derivedType = type;
    grid.tileType = tileType;
    grid.firstReference = firstReference;
    return bytesOf(lumora::test::heifGridFile(tile, grid));
}

QByteArray heifOverlayOfAnAbsentItem()
{
    return heifDerived("iovl", "hvc1", 9);
}

QByteArray heifIdentityOfAnUnknownType()
{
    return heifDerived("iden", "zzzz", 0);
}

struct ReaderCase {
    const char* name;
    const char* file;
    QByteArray (*bytes)();
    // Qt's reader that takes the file by its content.
    const char* reader;
    // The refusal's log line; null for a picture that must still decode.
    const char* logged;
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class MediaItemUnsizedBomb : public MediaItemBombTest, public ::testing::WithParamInterface<ReaderCase> {
};

} // namespace

// Files whose reader learns the size only while decoding, HEIF files whose
// grid (its descriptor in 'idat' or in 'mdat') or coded size claims more
// than they declare, and HEIF files whose derived image names what is no
// picture: refused before any decoding, whatever their name says. The
// engine's HEIF decoder refuses them too.
TEST_P(MediaItemUnsizedBomb, RefusedBeforeDecoding)
{
    const ReaderCase& c = GetParam();
    if (!QImageReader::supportedImageFormats().contains(c.reader))
        GTEST_SKIP() << "no Qt reader for " << c.reader;
    const QByteArray bytes = c.bytes();
    expectReaderOf(bytes, c.reader);
    expectRefusedUnread(c.file, bytes, c.logged);
    if (QByteArray(c.reader) == "heif") {
        const uint64_t peakBefore = peakResidentBytes();
        lumora::image::RawData raw(bytes.begin(), bytes.end());
        EXPECT_ANY_THROW(lumora::image::CodecFactory::create(lumora::image::CodecId::Heif)->decode(std::move(raw)));
        EXPECT_LT(peakResidentBytes(), peakBefore + (uint64_t(200) << 20));
    }
}

INSTANTIATE_TEST_SUITE_P(MediaItem, MediaItemUnsizedBomb,
    ::testing::Values(
        ReaderCase{"Sgi", "x.jpg", &sgiHeader, "rgb", "the rgb reader cannot tell the size before decoding"},
        ReaderCase{"Tga", "x.png", &tgaHeader, "tga", "the tga reader cannot tell the size before decoding"},
        ReaderCase{"Pcx", "x.jpg", &pcxHeader, "pcx", "the pcx reader cannot tell the size before decoding"},
        ReaderCase{"Hdr", "x.jpg", &hdrHeader, "hdr", "the hdr reader cannot tell the size before decoding"},
        ReaderCase{"SunRaster", "x.bmp", &sunRasterHeader, "ras", "the ras reader cannot tell the size before decoding"},
        ReaderCase{"HeifGrid", "grid.heic", &heifGridBomb, "heif", "lumheif::decode: grid or overlay too large"},
        ReaderCase{"HeifGridNamedJpeg", "grid.jpg", &heifGridBomb, "heif", "lumheif::decode: grid or overlay too large"},
        ReaderCase{"HeifGridInMediaData", "grid.heic", &heifGridInMediaDataBomb, "heif",
            "lumheif::decode: grid or overlay too large"},
        ReaderCase{"HeifCodedBeyondDeclared", "coded.heic", &heifCodedBomb, "heif",
            "lumheif::decode: coded picture too large"},
        ReaderCase{"HeifCodedInDataBeyondDeclared", "coded.jpg", &heifCodedInDataBomb, "heif",
            "lumheif::decode: coded picture too large"},
        // libheif 1.15 aborts the process on these.
        ReaderCase{"HeifOverlayOfAnAbsentItem", "overlay.heic", &heifOverlayOfAnAbsentItem, "heif",
            "lumheif::decode: a derived image names a missing item or one that is no picture"},
        ReaderCase{"HeifIdentityOfAnUnknownType", "identity.jpg", &heifIdentityOfAnUnknownType, "heif",
            "lumheif::decode: a derived image names a missing item or one that is no picture"}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

namespace {

// Waits until none of the items is waiting or compressing, at most 240 s (a
// loaded two-core machine), and answers the most bytes the decode queue held
// in flight meanwhile and the most pictures.
std::pair<uint64_t, size_t> waitBatch(const std::vector<QSharedPointer<MediaItem>>& items,
    const QSharedPointer<ViewModel::Settings>& settings)
{
    uint64_t mostBytes = 0;
    size_t mostInFlight = 0;
    QElapsedTimer timer;
    timer.start();
    auto busy = [&items] {
        return std::any_of(items.begin(), items.end(), [](const QSharedPointer<MediaItem>& item) {
            return item->state() == MediaItem::InitState || item->state() == MediaItem::CompressState;
        });
    };
    while (busy() && timer.elapsed() < 240000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        mostBytes = std::max(mostBytes, settings->decodeQueue()->runningBytes());
        mostInFlight = std::max(mostInFlight, settings->decodeQueue()->running());
    }
    return {mostBytes, mostInFlight};
}

} // namespace

// JPEGs of 1 MB holding 8000 x 8000 pixels (256 MiB decoded, about 640 MB
// until the engine is done) added at once: with a budget that holds one such
// picture, only one is in flight at a time, and the process never holds two.
TEST_F(MediaItemTest, PicturesWithinTheLimitAreDecodedOneBudgetAtATime)
{
    auto settings = realSettings();
    settings->decodeQueue()->setBudget(uint64_t(1) << 30);
    select(ViewModel::Jpeg);
    const QByteArray bytes = uniformJpeg(8000, 8000);
    ASSERT_LT(bytes.size(), 1100 * 1000);
    const uint64_t peakBefore = peakResidentBytes();
    std::vector<QSharedPointer<MediaItem>> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(make(writeBytes(QStringLiteral("large%1.jpg").arg(i), bytes), settings));
    const auto most = waitBatch(items, settings);
    // Done, or a warning when the result is no smaller than its input.
    for (const auto& item : items)
        EXPECT_TRUE(endedCompressed(*item)) << item->error();
    EXPECT_EQ(most.second, 1u);
    EXPECT_LT(peakResidentBytes(), peakBefore + uint64_t(1100) * 1000 * 1000);
}

namespace {

void appendBigEndian(QByteArray& bytes, uint32_t value)
{
    const int at = bytes.size();
    bytes.resize(at + 4);
    putBigEndian(bytes, at, value, 4);
}

void appendLittleEndian(QByteArray& bytes, uint32_t value, int size)
{
    const int at = bytes.size();
    bytes.resize(at + size);
    putLittleEndian(bytes, at, value, size);
}

using lumora::test::deflatedZeros;
using lumora::test::iconFile;
using lumora::test::zeroRgbaPng;

// 2 MB that decode to 2.1 GB: built once for every row that embeds it.
const QByteArray& hugeZeroPng()
{
    static const QByteArray png = zeroRgbaPng(23000, 23000);
    return png;
}

QByteArray iconWithHugePng()
{
    return iconFile(hugeZeroPng());
}

// An icon or cursor of the given entries, one after another, each listed
// at its PNG's own size.
QByteArray iconOf(const QList<QByteArray>& pngs, uint16_t type = 1)
{
    QByteArray bytes;
    appendLittleEndian(bytes, 0, 2);
    appendLittleEndian(bytes, type, 2);
    appendLittleEndian(bytes, static_cast<uint32_t>(pngs.size()), 2);
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pngs.size());
    for (const QByteArray& png : pngs) {
        const QImage picture = QImage::fromData(png, "PNG");
        bytes += static_cast<char>(picture.width() & 0xFF);
        bytes += static_cast<char>(picture.height() & 0xFF);
        bytes += QByteArray(2, '\0');
        appendLittleEndian(bytes, 1, 2);
        appendLittleEndian(bytes, 32, 2);
        appendLittleEndian(bytes, static_cast<uint32_t>(png.size()), 4);
        appendLittleEndian(bytes, offset, 4);
        offset += static_cast<uint32_t>(png.size());
    }
    for (const QByteArray& png : pngs)
        bytes += png;
    return bytes;
}

QByteArray squarePng(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(QColor(side % 256, 90, 160, 220));
    return encoded(picture, "PNG");
}

// A small ordinary first entry, the huge one second.
QByteArray iconWithHugeSecondEntry()
{
    return iconOf({squarePng(16), hugeZeroPng()});
}

// The 35-byte GIF: a logical screen of width x height and one 1 x 1 frame.
QByteArray gifScreen(uint16_t width, uint16_t height, uint16_t frameWidth = 1, uint16_t frameHeight = 1)
{
    QByteArray gif("GIF89a");
    appendLittleEndian(gif, width, 2);
    appendLittleEndian(gif, height, 2);
    gif += QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9); // two colours
    gif += ',';
    for (uint32_t value : {0u, 0u, uint32_t(frameWidth), uint32_t(frameHeight)})
        appendLittleEndian(gif, value, 2);
    gif += QByteArray("\x00\x02\x02\x44\x01\x00;", 7);
    return gif;
}

QByteArray gifWithAHugeScreen()
{
    return gifScreen(16383, 16383);
}

// A screen of no height and a frame one pixel wide: the decoder takes the
// screen's width and the frame's height.
QByteArray gifWithAScreenOfNoHeight()
{
    return gifScreen(16383, 0, 1, 16383);
}

enum class TiffKind { LittleEndian, BigEndian, BigTiff };

// A 16 x 16 RGB TIFF whose one Deflate tile is side x side; its data padded
// past the thousandth of the tile below which libtiff takes it for broken.
// The three sample sizes come before the tile, or after it as libtiff's own
// writer puts them.
QByteArray tiffWithTile(uint32_t side, TiffKind kind, bool sampleSizesLast = false)
{
    const uint64_t tileBytes = uint64_t(side) * side * 3;
    QByteArray data = deflatedZeros(tileBytes);
    data += QByteArray(std::max<int>(0, static_cast<int>(tileBytes / 900) - data.size()), '\0');
    if (data.size() % 2)
        data += '\0';
    const bool bigEndian = kind == TiffKind::BigEndian;
    const bool big = kind == TiffKind::BigTiff;
    QByteArray tiff;
    auto put = [&tiff, bigEndian](uint32_t value, int size) {
        const int at = tiff.size();
        tiff.resize(at + size);
        if (bigEndian)
            putBigEndian(tiff, at, value, size);
        else
            putLittleEndian(tiff, at, value, size);
    };
    // An offset or count of BigTIFF takes eight bytes, of classic TIFF four.
    auto putWide = [&put, big](uint32_t value) {
        put(value, 4);
        if (big)
            put(0, 4);
    };
    tiff += bigEndian ? "MM" : "II";
    put(big ? 43 : 42, 2);
    if (big) {
        put(8, 2); // the size of an offset
        put(0, 2);
    }
    const uint32_t headSize = big ? 16 : 8;
    const uint32_t dataAt = sampleSizesLast ? headSize : headSize + 6;
    const uint32_t bitsAt = sampleSizesLast ? dataAt + static_cast<uint32_t>(data.size()) : headSize;
    putWide(sampleSizesLast ? bitsAt + 6 : dataAt + static_cast<uint32_t>(data.size()));
    if (sampleSizesLast)
        tiff += data;
    for (uint32_t bits : {8u, 8u, 8u})
        put(bits, 2);
    if (!sampleSizesLast)
        tiff += data;
    const struct {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        uint32_t value;
    } entries[] = {{256, 3, 1, 16}, {257, 3, 1, 16}, {258, 3, 3, bitsAt}, {259, 3, 1, 8}, {262, 3, 1, 2},
        {277, 3, 1, 3}, {284, 3, 1, 1}, {322, 4, 1, side}, {323, 4, 1, side}, {324, 4, 1, dataAt},
        {325, 4, 1, static_cast<uint32_t>(data.size())}};
    const auto count = static_cast<uint32_t>(sizeof entries / sizeof entries[0]);
    if (big)
        putWide(count);
    else
        put(count, 2);
    for (const auto& entry : entries) {
        put(entry.tag, 2);
        put(entry.type, 2);
        putWide(entry.count);
        // A value sits at the start of its field (three shorts fit in BigTIFF's).
        const bool inline16 = entry.type == 3 && (entry.count == 1 || big);
        if (entry.tag == 258 && big) {
            for (int sample = 0; sample < 4; ++sample)
                put(sample < 3 ? 8 : 0, 2);
        } else if (inline16) {
            put(entry.value, 2);
            put(0, 2);
            if (big)
                put(0, 4);
        } else {
            putWide(entry.value);
        }
    }
    putWide(0);
    return tiff;
}

// 1.26 GB of tile for a picture of 16 x 16.
QByteArray tiffWithAHugeTile()
{
    return tiffWithTile(20480, TiffKind::LittleEndian);
}

QByteArray bigEndianTiffWithAHugeTile()
{
    return tiffWithTile(20480, TiffKind::BigEndian);
}

QByteArray bigTiffWithAHugeTile()
{
    return tiffWithTile(20480, TiffKind::BigTiff);
}

// The sample sizes after a tile of 1024 x 1024, at an offset whose low
// half read as a size would count the tile at 1.4 GB.
QByteArray tiffWithItsSampleSizesLast()
{
    return tiffWithTile(1024, TiffKind::LittleEndian, true);
}

// An RGB picture of 600 x 600 as Qt's writer stores it (LZW, the sample
// sizes after the pixels, at an offset of about a megabyte).
QByteArray tiffWrittenByQt()
{
    QImage picture(600, 600, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < 3 * picture.width(); ++x)
            line[x] = static_cast<uchar>((x * 7 + y * 13) ^ (x * y));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(1);
    return writer.write(picture) ? bytes : QByteArray();
}

QByteArray tiffWithAnOrdinaryTile()
{
    return tiffWithTile(64, TiffKind::BigEndian);
}

QByteArray bigTiffWithAnOrdinaryTile()
{
    return tiffWithTile(64, TiffKind::BigTiff);
}

// A 20 x 10 BMP stored top-down: its height is negative.
QByteArray topDownBmp()
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(200, 80, 40));
    QByteArray bmp = encoded(picture, "BMP");
    putLittleEndian(bmp, 22, static_cast<uint32_t>(-10), 4);
    return bmp;
}

QByteArray cursorWithHugePng()
{
    return iconFile(hugeZeroPng(), 2);
}

// A BMP entry listed as 256 x 256 whose info header gives 30000 x 30000
// (twice the height: the mask's rows follow the picture's).
QByteArray iconWithLargeBmpEntry()
{
    QByteArray info;
    appendLittleEndian(info, 40, 4);
    appendLittleEndian(info, 30000, 4);
    appendLittleEndian(info, 60000, 4);
    appendLittleEndian(info, 1, 2);
    appendLittleEndian(info, 32, 2);
    return iconFile(info + QByteArray(24 + 64, '\0'), 1, 0, 0);
}

// An animated cursor of one frame: a cursor listed as side x side in its
// header and directory (0: 256) whose PNG decodes to 23000 x 23000.
QByteArray animatedCursor(uint32_t side)
{
    const QByteArray cursor = iconFile(hugeZeroPng(), 2, static_cast<uint8_t>(side), static_cast<uint8_t>(side));
    QByteArray header;
    for (uint32_t value : {36u, 1u, 1u, side, side, side ? 32u : 0u, side ? 1u : 0u, 1u, 1u})
        appendLittleEndian(header, value, 4);
    QByteArray frames("fram");
    frames += "icon";
    appendLittleEndian(frames, static_cast<uint32_t>(cursor.size()), 4);
    frames += cursor;
    QByteArray body("ACON");
    body += "anih";
    appendLittleEndian(body, 36, 4);
    body += header;
    body += "LIST";
    appendLittleEndian(body, static_cast<uint32_t>(frames.size()), 4);
    body += frames;
    QByteArray riff("RIFF");
    appendLittleEndian(riff, static_cast<uint32_t>(body.size()), 4);
    return riff + body;
}

QByteArray animatedCursorWithHugePng()
{
    return animatedCursor(0);
}

QByteArray animatedCursorListing16()
{
    return animatedCursor(16);
}

// An XCF whose canvas is 16 x 16 and whose one layer is 20000 x 20000.
QByteArray gimpLayerLargerThanItsCanvas()
{
    return lumora::test::layerLargerThanItsCanvas(20000);
}

// A raw PSD (RGB, three channels or four with alpha) of width x height at 8
// or 16 bits, with its pixel data or only the start of it.
QByteArray photoshopFile(uint32_t width, uint32_t height, int depth, bool whole, char channels = 3)
{
    QByteArray bytes("8BPS\x00\x01", 6);
    bytes += QByteArray(6, '\0');
    bytes += '\0';
    bytes += channels;
    appendBigEndian(bytes, height);
    appendBigEndian(bytes, width);
    bytes += static_cast<char>(0);
    bytes += static_cast<char>(depth);
    bytes += QByteArray("\x00\x03", 2); // RGB
    for (int section = 0; section < 3; ++section)
        appendBigEndian(bytes, 0); // colour mode data, resources, layers
    bytes += QByteArray(2, '\0'); // raw data
    const int data = whole ? static_cast<int>(width * height * channels * (depth / 8)) : 64;
    return bytes + QByteArray(data, '\x50');
}

QByteArray photoshop16BitNearTheLimit()
{
    return photoshopFile(12000, 12000, 16, false);
}

QByteArray svgHead(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"%1\" height=\"%2\">")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// 2000 x 2000, each level drawing ten of the level below (Qt's renderer
// took 5 s for 10^4 rectangles).
using lumora::test::svgReferenceFan;

// An SVG of 40 x 30 whose one <image> is the 23000 x 23000 icon.
QByteArray svgEmbeddingAHugeIcon()
{
    return svgHead(40, 30) + "<image width=\"40\" height=\"30\" xlink:href=\"data:image/x-icon;base64,"
        + iconWithHugePng().toBase64() + "\"/></svg>";
}

// A 10 x 10 document drawing each picture over its canvas.
QByteArray svgEmbedding(const QList<QByteArray>& pngs)
{
    QByteArray svg = svgHead(10, 10);
    for (const QByteArray& png : pngs)
        svg += "<image width=\"10\" height=\"10\" xlink:href=\"data:image/png;base64," + png.toBase64() + "\"/>";
    return svg + "</svg>";
}

// Decoded to ARGB32, which Qt's SVG reader copies to premultiply it.
QByteArray svgEmbeddingATransparentPicture()
{
    return svgEmbedding({lumora::test::zeroRgbaPng(7000, 7000)});
}

// A PNG of 12 MB, whose address the reader holds several times over.
QByteArray svgEmbeddingAPhotoSizedPng()
{
    QImage noise(2000, 2000, QImage::Format_RGB32);
    uint32_t value = 1;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            value = value * 1664525u + 1013904223u;
            line[x] = value | 0xFF000000u;
        }
    }
    return svgEmbedding({encoded(noise, "PNG")});
}

// Three pictures of 400 MB each, together past the decode limit.
QByteArray svgEmbeddingThreeLargePictures()
{
    const QByteArray png = lumora::test::zeroRgbaPng(10000, 10000);
    return svgEmbedding({png, png, png});
}

QByteArray svgWithAFewUses()
{
    return svgHead(40, 30)
        + "<defs><g id=\"tile\"><rect width=\"10\" height=\"10\" fill=\"#3a7\"/></g></defs>"
          "<use xlink:href=\"#tile\"/><use xlink:href=\"#tile\" x=\"15\"/><use xlink:href=\"#tile\" x=\"30\"/></svg>";
}

QByteArray iconWithOrdinaryPng()
{
    QImage picture(256, 256, QImage::Format_ARGB32);
    picture.fill(QColor(20, 140, 90, 200));
    return iconFile(encoded(picture, "PNG"), 1, 0, 0);
}

QByteArray smallPhotoshop8Bit()
{
    return photoshopFile(48, 32, 8, true);
}

// A 10-bit RGBA HEIF, as cameras write them: libheif decodes it through
// 16-bit planes.
QByteArray heif10BitWithAlpha()
{
    return bytesOf(lumora::test::deepHeif(512, 512, true));
}

// An honest 16-bit RGBA JPEG XL of 2048 x 2048: libjxl's own planes take
// about 61 bytes a pixel, far past the share of a picture of 8 bytes a pixel.
QByteArray jxl16BitWithAlpha()
{
    QImage picture(2048, 2048, QImage::Format_RGBA64);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgba64*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = QRgba64::fromRgba64(quint16(x * 32), quint16(y * 32), quint16((x ^ y) * 16), quint16(40000 + x));
    }
    return encoded(picture, "jxl");
}

QByteArray smallPhotoshop16Bit()
{
    return photoshopFile(48, 32, 16, true);
}

// A small PSD whose colour mode data says 1.35 GB in a file of 4.6 KB: the
// reader allocates it before reading.
QByteArray photoshopWithAHugeColourSection()
{
    QByteArray bytes = photoshopFile(48, 32, 8, true);
    bytes.replace(26, 4, QByteArray(4, '\x50'));
    return bytes;
}

class MediaItemLyingHeader : public MediaItemBombTest, public ::testing::WithParamInterface<ReaderCase> {
};

} // namespace

// Pictures whose reader tells less than it decodes: an icon's entry larger
// than its directory says (any entry), an animated cursor, a layer larger
// than its canvas, a 16-bit picture, an SVG whose references multiply its
// drawing, a GIF's screen larger than its frame (a side of 0 included), a
// TIFF's tile larger than its picture, a PSD section longer than its file.
// Each is refused from its own headers, in little time and memory; the
// ordinary files of those formats still decode, a top-down BMP (a negative
// height) as well.
TEST_P(MediaItemLyingHeader, RefusedFromItsOwnHeadersOrDecoded)
{
    const ReaderCase& c = GetParam();
    if (!QImageReader::supportedImageFormats().contains(c.reader))
        GTEST_SKIP() << "no Qt reader for " << c.reader;
    const QByteArray bytes = c.bytes();
    expectReaderOf(bytes, c.reader);
    if (c.logged) {
        expectRefusedUnread(c.file, bytes, c.logged, 3 << 20);
        return;
    }
    auto settings = realSettings();
    // JPEG: what is checked is the decode; a lossless PNG of the deep JPEG XL
    // took the engine four fifths of the item's time, past the wait on a
    // loaded machine.
    select(ViewModel::Jpeg);
    const uint64_t peakBefore = peakResidentBytes();
    auto item = make(writeBytes(c.file, bytes), settings);
    waitFinal(item);
    EXPECT_EQ(item->state(), MediaItem::DoneState) << item->error();
    EXPECT_LT(peakResidentBytes(), peakBefore + (uint64_t(200) << 20));
}

INSTANTIATE_TEST_SUITE_P(MediaItem, MediaItemLyingHeader,
    ::testing::Values(
        ReaderCase{"IcoWithHugePng", "huge.ico", &iconWithHugePng, "ico",
            "23000 x 23000 pixels exceed the decode limit, not read:"},
        ReaderCase{"CurWithHugePng", "huge.cur", &cursorWithHugePng, "ico",
            "23000 x 23000 pixels exceed the decode limit, not read:"},
        ReaderCase{"IcoNamedJpeg", "icon.jpg", &iconWithHugePng, "ico",
            "23000 x 23000 pixels exceed the decode limit, not read:"},
        ReaderCase{"IcoWithLargeBmpEntry", "bmp.ico", &iconWithLargeBmpEntry, "ico",
            "30000 x 60000 pixels exceed the decode limit, not read:"},
        ReaderCase{"AniWithHugeCursor", "huge.ani", &animatedCursorWithHugePng, "ani",
            "the ani reader cannot tell the size before decoding"},
        ReaderCase{"AniListing16", "listed.ani", &animatedCursorListing16, "ani",
            "the ani reader cannot tell the size before decoding"},
        ReaderCase{"IcoWithHugeSecondEntry", "second.ico", &iconWithHugeSecondEntry, "ico",
            "23000 x 23000 pixels exceed the decode limit, not read:"},
        ReaderCase{"GifScreenLargerThanItsFrame", "screen.gif", &gifWithAHugeScreen, "gif",
            "16383 x 16383 pixels exceed the decode limit, not read:"},
        ReaderCase{"GifScreenOfNoHeight", "wide.gif", &gifWithAScreenOfNoHeight, "gif",
            "16383 x 16383 pixels exceed the decode limit, not read:"},
        ReaderCase{"TiffTileLargerThanItsPicture", "tile.jpg", &tiffWithAHugeTile, "tiff",
            "the tiff decodes through a buffer of 1258291200 bytes, past the decode limit, not read:"},
        ReaderCase{"BigEndianTiffTile", "tile.tif", &bigEndianTiffWithAHugeTile, "tiff",
            "the tiff decodes through a buffer of 1258291200 bytes, past the decode limit, not read:"},
        ReaderCase{"BigTiffTile", "tile.tiff", &bigTiffWithAHugeTile, "tiff",
            "the tiff decodes through a buffer of 1258291200 bytes, past the decode limit, not read:"},
        ReaderCase{"TiffWithAnOrdinaryTile", "tile64.tif", &tiffWithAnOrdinaryTile, "tiff", nullptr},
        ReaderCase{"TiffWithItsSampleSizesLast", "last.tif", &tiffWithItsSampleSizesLast, "tiff", nullptr},
        ReaderCase{"TiffWrittenByQt", "written.tif", &tiffWrittenByQt, "tiff", nullptr},
        ReaderCase{"BigTiffWithAnOrdinaryTile", "big64.tif", &bigTiffWithAnOrdinaryTile, "tiff", nullptr},
        ReaderCase{"TopDownBmp", "topdown.bmp", &topDownBmp, "bmp", nullptr},
        ReaderCase{"XcfLayerLargerThanItsCanvas", "layer.xcf", &gimpLayerLargerThanItsCanvas, "xcf",
            "the xcf layers take"},
        ReaderCase{"Psd16BitNearTheLimit", "deep.psd", &photoshop16BitNearTheLimit, "psd",
            "12000 x 12000 pixels exceed the decode limit, not read:"},
        ReaderCase{"SvgReferenceFan", "fan.svg", &svgReferenceFan, "svg",
            "the svg draws 469129 elements once its references are expanded"},
        ReaderCase{"SvgEmbeddingAHugeIcon", "embeds.svg", &svgEmbeddingAHugeIcon, "svg",
            "23000 x 23000 pixels exceed the decode limit, not read:"},
        ReaderCase{"IcoWithOrdinaryPng", "ordinary.ico", &iconWithOrdinaryPng, "ico", nullptr},
        ReaderCase{"SvgWithAFewUses", "uses.svg", &svgWithAFewUses, "svg", nullptr},
        ReaderCase{"PsdColourSectionPastItsEnd", "colours.psd", &photoshopWithAHugeColourSection, "psd",
            "the psd's sections run past the end of the file, not read:"},
        ReaderCase{"Psd8Bit", "small8.psd", &smallPhotoshop8Bit, "psd", nullptr},
        ReaderCase{"Jxl16BitWithAlpha", "deep.jxl", &jxl16BitWithAlpha, "jxl", nullptr},
        ReaderCase{"Psd16Bit", "small16.psd", &smallPhotoshop16Bit, "psd", nullptr}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// Six such files in one batch: icons and a cursor whose PNGs decode to
// 8000 x 8000 (256 MiB each, about 770 MB until the engine is done) beside a
// lying layer and a reference fan. Counted at their entries' size, one icon
// is in flight at a time within a budget of 1 GiB, and the process holds
// no more than that.
TEST_F(MediaItemTest, LyingPicturesInOneBatchStayWithinTheBudget)
{
    auto settings = realSettings();
    const uint64_t budget = uint64_t(1) << 30;
    settings->decodeQueue()->setBudget(budget);
    select(ViewModel::Jpeg);
    const QByteArray png = zeroRgbaPng(8000, 8000);
    const std::vector<QByteArray> files{iconFile(png), iconFile(png, 2), gimpLayerLargerThanItsCanvas(),
        iconFile(png, 1, 0, 0), svgReferenceFan(), iconFile(png, 2, 0, 0)};
    const QStringList names{"a.ico", "b.cur", "c.xcf", "d.ico", "e.svg", "f.cur"};
    const uint64_t peakBefore = peakResidentBytes();
    std::vector<QSharedPointer<MediaItem>> items;
    for (size_t i = 0; i < files.size(); ++i)
        items.push_back(make(writeBytes(names[static_cast<int>(i)], files[i]), settings));
    const auto most = waitBatch(items, settings);
    for (int i : {0, 1, 3, 5})
        EXPECT_EQ(items[static_cast<size_t>(i)]->state(), MediaItem::DoneState) << i;
    for (int i : {2, 4})
        EXPECT_EQ(items[static_cast<size_t>(i)]->error(), MediaItem::InvalidFormatError) << i;
    // Each icon counted at its PNG's size (8000 x 8000 at 4 + 2 x 4 bytes), so
    // never two together.
    EXPECT_GE(most.first, uint64_t(8000) * 8000 * 12);
    EXPECT_LE(most.first, budget);
    EXPECT_LT(peakResidentBytes(), peakBefore + budget + (uint64_t(150) << 20));
}

// An icon of several sizes, its largest last, gives that largest entry's
// picture (Qt's reader alone decodes the first), as a cursor does.
TEST_F(MediaItemTest, IconGivesItsLargestEntry)
{
    auto settings = realSettings();
    select(ViewModel::Png);
    const QList<QByteArray> entries{squarePng(32), squarePng(16), squarePng(48), squarePng(256)};
    for (const uint16_t type : {1, 2}) {
        SCOPED_TRACE(type);
        const QByteArray bytes = iconOf(entries, type);
        expectReaderOf(bytes, "ico");
        auto item = make(writeBytes(type == 1 ? "sizes.ico" : "sizes.cur", bytes), settings);
        waitFinal(item);
        ASSERT_EQ(item->state(), MediaItem::DoneState) << item->error();
        EXPECT_EQ(QImage(item->outputFilePath()).size(), QSize(256, 256));
    }
}

namespace {

// A colour across, another down: no two pixels of a row or column alike.
QImage iconGradient(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, qRgb(x * 5, y * 5, 255 - x * 5));
    return picture;
}

// A BMP entry of side x side: 32 bits a pixel of the picture given, else
// 4 bits a pixel of one mid grey. Rows bottom up, then the mask's, clear.
QByteArray bmpIconEntry(int side, int bits, const QImage& picture = QImage())
{
    QByteArray entry;
    for (uint32_t value : {40u, uint32_t(side), uint32_t(side) * 2})
        appendLittleEndian(entry, value, 4);
    appendLittleEndian(entry, 1, 2);
    appendLittleEndian(entry, static_cast<uint32_t>(bits), 2);
    entry += QByteArray(24, '\0');
    if (bits == 32) {
        for (int y = side - 1; y >= 0; --y)
            for (int x = 0; x < side; ++x)
                appendLittleEndian(entry, picture.pixel(x, y), 4);
    } else {
        for (int i = 0; i < 16; ++i)
            appendLittleEndian(entry, 0x808080, 4);
        entry += QByteArray((side * 4 + 31) / 32 * 4 * side, '\0');
    }
    return entry + QByteArray((side + 31) / 32 * 4 * side, '\0');
}

// An icon of entries, each listed side x side at the bits given.
QByteArray iconOfEntries(int side, const QList<QPair<int, QByteArray>>& entries)
{
    QByteArray bytes;
    for (uint32_t value : {0u, 1u, uint32_t(entries.size())})
        appendLittleEndian(bytes, value, 2);
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const auto& entry : entries) {
        bytes += static_cast<char>(side);
        bytes += static_cast<char>(side);
        bytes += static_cast<char>(entry.first == 4 ? 16 : 0);
        bytes += '\0';
        appendLittleEndian(bytes, 1, 2);
        appendLittleEndian(bytes, static_cast<uint32_t>(entry.first), 2);
        appendLittleEndian(bytes, static_cast<uint32_t>(entry.second.size()), 4);
        appendLittleEndian(bytes, offset, 4);
        offset += static_cast<uint32_t>(entry.second.size());
    }
    for (const auto& entry : entries)
        bytes += entry.second;
    return bytes;
}

} // namespace

// An icon of a 16-colour grey entry and a true-colour one of the same size,
// in either order, gives the true-colour picture: a BMP entry decodes to 4
// bytes a pixel whatever its depth, and a PNG entry takes fewer than a BMP
// one of its size.
TEST_F(MediaItemTest, IconGivesItsDeepestEntryOfTheLargestSize)
{
    auto settings = realSettings();
    select(ViewModel::Png);
    constexpr int side = 48;
    const QImage gradient = iconGradient(side);
    const QPair<int, QByteArray> grey{4, bmpIconEntry(side, 4)};
    const QPair<int, QByteArray> trueColour{32, bmpIconEntry(side, 32, gradient)};
    const QPair<int, QByteArray> png{32, encoded(gradient, "PNG")};
    const struct {
        const char* name;
        QList<QPair<int, QByteArray>> entries;
    } cases[] = {
        {"grey first", {grey, trueColour}},
        {"true colour first", {trueColour, grey}},
        {"grey before a png", {grey, png}},
        {"png before grey", {png, grey}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = iconOfEntries(side, c.entries);
        expectReaderOf(bytes, "ico");
        auto item = make(writeBytes(QStringLiteral("depths%1.ico").arg(n++), bytes), settings);
        waitFinal(item);
        ASSERT_EQ(item->state(), MediaItem::DoneState) << item->error();
        const QImage output(item->outputFilePath());
        ASSERT_EQ(output.size(), QSize(side, side));
        const QRgb expected = gradient.pixel(40, 10);
        const QRgb got = output.pixel(40, 10);
        EXPECT_LT(std::abs(qRed(got) - qRed(expected)), 12) << std::hex << got;
        EXPECT_LT(std::abs(qGreen(got) - qGreen(expected)), 12) << std::hex << got;
        EXPECT_LT(std::abs(qBlue(got) - qBlue(expected)), 12) << std::hex << got;
    }
}

namespace {

QByteArray svgFanAfterAnUndeclaredPrefix()
{
    return lumora::test::svg::referenceFan("<q:x/>", "#");
}

QByteArray svgFanWithoutHash()
{
    return lumora::test::svg::referenceFan("", "x");
}

QByteArray svgDuplicateIds()
{
    return lumora::test::svg::duplicateIds(20000);
}

QByteArray svgWrittenGradientRectangles()
{
    return lumora::test::svg::gradientRectangles(20000, 2000);
}

QByteArray svgHundredThousandAttributes()
{
    return lumora::test::svg::manyAttributes(100000);
}

// A 1 x 1 PNG after the first "base64,", the 23000 x 23000 one after the last.
QByteArray svgWithTwoBase64Markers()
{
    return lumora::test::svg::twoMarkers(encoded(QImage(1, 1, QImage::Format_ARGB32), "PNG"), hugeZeroPng());
}

QByteArray svgImageFromAnotherFile()
{
    return lumora::test::svg::withImage("other.png");
}

// An <image> of a file on this machine, a fan of 469,129 drawn elements on
// 512 x 512 and a rectangle of 30,000 attributes, each where only a reader
// of UTF-7 sees it.
QByteArray svgHidingAnImage()
{
    return lumora::test::svg::hiding(lumora::test::hidden::utf7, 40, lumora::test::svg::imageOf("/etc/photo.png"));
}

QByteArray svgHidingAFan()
{
    return lumora::test::svg::hiding(lumora::test::hidden::utf7, 512, lumora::test::svg::smallFan(5));
}

QByteArray svgHidingAttributes()
{
    return lumora::test::svg::hiding(
        lumora::test::hidden::hz, 40, lumora::test::svg::rectangleOfManyAttributes(30000));
}

QByteArray svgCompressed()
{
    return lumora::test::svg::compressed(uint64_t(600) << 20);
}

} // namespace

// SVG documents that Qt's renderer reads further or draws longer than a
// plain XML reader sees, and compressed ones.
INSTANTIATE_TEST_SUITE_P(MediaItemSvg, MediaItemLyingHeader,
    ::testing::Values(
        ReaderCase{"SvgFanAfterAnUndeclaredPrefix", "prefix.svg", &svgFanAfterAnUndeclaredPrefix, "svg",
            "the svg draws 469130 elements once its references are expanded"},
        ReaderCase{"SvgFanWithoutHash", "xl4.svg", &svgFanWithoutHash, "svg",
            "the svg draws 469129 elements once its references are expanded"},
        ReaderCase{"SvgDuplicateIds", "ids.svg", &svgDuplicateIds, "svg",
            "the svg draws 40002 elements once its references are expanded"},
        ReaderCase{"SvgWrittenGradientRectangles", "rects.svg", &svgWrittenGradientRectangles, "svg",
            "the svg draws 20002 elements, too many for 2000 x 2000"},
        ReaderCase{"SvgHundredThousandAttributes", "attributes.svg", &svgHundredThousandAttributes, "svg",
            "the svg has an element of more than 256 attributes"},
        ReaderCase{"SvgWithTwoBase64Markers", "markers.svg", &svgWithTwoBase64Markers, "svg",
            "23000 x 23000 pixels exceed the decode limit, not read:"},
        ReaderCase{"SvgImageFromAnotherFile", "other.svg", &svgImageFromAnotherFile, "svg",
            "the svg draws a picture from another file"},
        ReaderCase{"Svgz", "inflates.svgz", &svgCompressed, "svgz",
            "the svgz reader cannot tell the size before decoding"},
        // Refused before Qt's reader decodes any of them.
        ReaderCase{"SvgEmbeddingThreeLargePictures", "three.svg", &svgEmbeddingThreeLargePictures, "svg",
            "the svg's pictures take 1200000000 bytes decoded, past the decode limit, not read:"},
        // Honest ones, decoded within their shares.
        ReaderCase{"SvgEmbeddingATransparentPicture", "transparent.svg", &svgEmbeddingATransparentPicture, "svg",
            nullptr},
        ReaderCase{"SvgEmbeddingAPhotoSizedPng", "photo.svg", &svgEmbeddingAPhotoSizedPng, "svg", nullptr},
        ReaderCase{"SvgHidingAnImageInUtf7", "image7.svg", &svgHidingAnImage, "svg", "the svg's encoding is not read"},
        ReaderCase{"SvgHidingAFanInUtf7", "fan7.svg", &svgHidingAFan, "svg", "the svg's encoding is not read"},
        ReaderCase{"SvgHidingAttributesInHz", "attributes.svg", &svgHidingAttributes, "svg",
            "the svg's encoding is not read"}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

namespace {

struct ShareCase {
    const char* name;
    const char* file;
    QByteArray (*bytes)();
    // Less than the item takes for the picture: what it decodes to, larger
    // than it declares, or what was measured.
    uint64_t budget;
};

void PrintTo(const ShareCase& c, std::ostream* os)
{
    *os << c.name;
}

class MediaItemShare : public MediaItemTest, public ::testing::WithParamInterface<ShareCase> {
};

QByteArray heifGrid4096InMediaData()
{
    return heifGridInMediaData(4096, 4096);
}

QByteArray heifCoded4096()
{
    return heifCodedAs(4096, 4096, false);
}

QByteArray heifCoded4096InData()
{
    return heifCodedAs(4096, 4096, true);
}

QByteArray gifWithA4096Screen()
{
    return gifScreen(4096, 4096);
}

QByteArray png16BitWithAlpha()
{
    return zeroRgbaPng(1024, 1024, 16);
}

QByteArray photoshop16BitWithAlpha()
{
    return photoshopFile(512, 512, 16, true, 4);
}

// An uncompressed 16-bit DNG of 1024 x 1024 (a Bayer pattern of two grey
// levels), as LibRaw reads it: the camera's names, its colour matrix and
// neutral white after the pixels, the directory last.
QByteArray rawPicture()
{
    const uint32_t side = 1024;
    QByteArray dng("II*\0", 4);
    QByteArray pixels;
    for (uint32_t i = 0; i < side * side / 2; ++i)
        appendLittleEndian(pixels, 0x20001000, 4);
    QByteArray extra;
    auto place = [&extra, &pixels](const QByteArray& bytes) {
        const auto at = static_cast<uint32_t>(8 + pixels.size() + extra.size());
        extra += bytes;
        if (bytes.size() % 2)
            extra += '\0';
        return at;
    };
    const uint32_t make = place(QByteArray("Canon", 6));
    const uint32_t model = place(QByteArray("EOS 5D", 7));
    const uint32_t uniqueModel = place(QByteArray("Canon EOS 5D", 13));
    QByteArray matrix;
    for (int i = 0; i < 9; ++i) {
        appendLittleEndian(matrix, i % 4 == 0 ? 10000 : 0, 4);
        appendLittleEndian(matrix, 10000, 4);
    }
    const uint32_t colourMatrix = place(matrix);
    QByteArray neutral;
    for (int i = 0; i < 6; ++i)
        appendLittleEndian(neutral, 1, 4);
    const uint32_t white = place(neutral);
    appendLittleEndian(dng, static_cast<uint32_t>(8 + pixels.size() + extra.size()), 4);
    dng += pixels + extra;
    const struct {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        uint32_t value;
    } entries[] = {{254, 4, 1, 0}, {256, 4, 1, side}, {257, 4, 1, side}, {258, 3, 1, 16}, {259, 3, 1, 1},
        {262, 3, 1, 32803}, {271, 2, 6, make}, {272, 2, 7, model}, {273, 4, 1, 8}, {274, 3, 1, 1}, {277, 3, 1, 1},
        {278, 4, 1, side}, {279, 4, 1, static_cast<uint32_t>(pixels.size())}, {284, 3, 1, 1},
        {33421, 3, 2, 0x00020002}, {33422, 1, 4, 0x02010100}, {50706, 1, 4, 0x00000401}, {50707, 1, 4, 0x00000101},
        {50708, 2, 13, uniqueModel}, {50717, 4, 1, 65535}, {50721, 10, 9, colourMatrix}, {50728, 5, 3, white},
        {50778, 3, 1, 21}};
    appendLittleEndian(dng, static_cast<uint32_t>(sizeof entries / sizeof entries[0]), 2);
    for (const auto& entry : entries) {
        appendLittleEndian(dng, entry.tag, 2);
        appendLittleEndian(dng, entry.type, 2);
        appendLittleEndian(dng, entry.count, 4);
        appendLittleEndian(dng, entry.value, 4);
    }
    appendLittleEndian(dng, 0, 4);
    return dng;
}

} // namespace

// A picture's share of the decode budget is what it decodes to, not what it
// declares, and no less than what the item was measured to take for it:
// with another picture in flight and a budget below that, it waits; once
// alone it goes on.
TEST_P(MediaItemShare, ShareCountsWhatIsDecoded)
{
    const ShareCase& c = GetParam();
    auto settings = fakeSettings();
    select(ViewModel::Png);
    const auto queue = settings->decodeQueue();
    // A slot owns no object: its deleter gives the place back.
    ViewModel::DecodeQueue::Slot inFlight;
    queue->post([&inFlight](ViewModel::DecodeQueue::Slot slot) { inFlight = std::move(slot); });
    ASSERT_EQ(queue->running(), 1u);
    queue->setBudget(c.budget);
    auto item = make(writeBytes(c.file, c.bytes()), settings);
    // Its share comes from the decoder's header rules.
    processEventsWhile([&] { return queue->waiting() == 0; });
    drain();
    EXPECT_EQ(queue->waiting(), 1u);
    EXPECT_EQ(item->state(), MediaItem::InitState);
    inFlight.reset();
    waitFinal(item);
    EXPECT_EQ(queue->waiting(), 0u);
    EXPECT_NE(item->state(), MediaItem::InitState);
}

INSTANTIATE_TEST_SUITE_P(MediaItem, MediaItemShare,
    ::testing::Values(ShareCase{"HeifGridInMediaData", "grid.heic", &heifGrid4096InMediaData, 4096 * 4096 * 4},
        ShareCase{"HeifCodedBeyondDeclared", "coded.heic", &heifCoded4096, 4096 * 4096 * 4},
        ShareCase{"HeifCodedInDataBeyondDeclared", "data.heic", &heifCoded4096InData, 4096 * 4096 * 4},
        // Decoded on its screen: 4 bytes a pixel and the engine's 3.
        ShareCase{"GifScreen", "screen.gif", &gifWithA4096Screen, 4096 * 4096 * 7},
        // Measured 19.9 bytes a pixel: the picture, the engine's, and the
        // thumbnail scaled from a premultiplied copy.
        ShareCase{"Png16BitWithAlpha", "deep.png", &png16BitWithAlpha, 1024 * 1024 * 19},
        // Measured 19.6 bytes a pixel, as the PNG.
        ShareCase{"Psd16BitWithAlpha", "deep.psd", &photoshop16BitWithAlpha, 512 * 512 * 19},
        // Measured 24.2 bytes a pixel at 6000 x 6000 (31 at 1024 x 1024):
        // LibRaw's own planes before Qt's picture.
        ShareCase{"Raw", "camera.dng", &rawPicture, 1024 * 1024 * 22},
        // Measured 16.1 bytes a pixel in a decoder process at 6000 x 4000.
        ShareCase{"Heif10BitWithAlpha", "deep.heic", &heif10BitWithAlpha, 512 * 512 * 16}),
    [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

// Six HEIF files declaring 16 x 12 whose grids, described in 'mdat', are
// 4096 x 4096, added at once: with a budget that holds one such picture,
// one is in flight at a time (not six, each counted at nothing).
TEST_F(MediaItemTest, HeifGridsInMediaDataAreDecodedOneBudgetAtATime)
{
    auto settings = realSettings();
    const uint64_t decoded = uint64_t(4096) * 4096 * 4;
    settings->decodeQueue()->setBudget(decoded * 3);
    select(ViewModel::Jpeg);
    const QByteArray bytes = heifGrid4096InMediaData();
    ASSERT_LT(bytes.size(), 4096);
    const uint64_t peakBefore = peakResidentBytes();
    std::vector<QSharedPointer<MediaItem>> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(make(writeBytes(QStringLiteral("grid%1.heic").arg(i), bytes), settings));
    const size_t mostInFlight = waitBatch(items, settings).second;
    for (const auto& item : items)
        EXPECT_EQ(item->state(), MediaItem::DoneState) << item->error();
    EXPECT_EQ(mostInFlight, 1u);
    // One in flight took about 210 MB here; six at once take up to six times that.
    EXPECT_LT(peakResidentBytes(), peakBefore + decoded * 9);
}

// A FIFO put where the file was after its check: the reader does not wait
// for a writer, and the input counts as unreadable.
TEST(MediaItemInput, FifoSwappedInIsNotWaitedFor)
{
    lumora::test::TempDir dir;
    for (int type : {static_cast<int>(ViewModel::Heic), static_cast<int>(ViewModel::Png)}) {
        SCOPED_TRACE(type);
        const QString fifo = QString::fromStdString(dir.str()) + "/swapped" + QString::number(type);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        auto load = std::async(std::launch::async, [fifo, type] {
            QImage preview;
            lumora::image::Image engineImage;
            Picture::PictureDecoder decoder(1);
            Picture::DecodeCancel cancel;
            ViewModel::InputDecoding decoding{decoder, nullptr, cancel, std::chrono::seconds(10), nullptr};
            return ViewModel::loadInputImage(fifo, type, ViewModel::Jpeg, preview, engineImage, boost::none, decoding);
        });
        if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let the blocked open go before failing.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
            ::close(writer);
            FAIL() << "the open waited for a writer";
        }
        EXPECT_FALSE(load.get());
    }
}

namespace {

// A GIF of 35 bytes: a side x side logical screen and one 1 x 1 frame.
QByteArray gifScreenBomb(int side)
{
    QByteArray gif("GIF89a", 6);
    gif.append(char(side & 0xFF)).append(char(side >> 8)).append(char(side & 0xFF)).append(char(side >> 8));
    gif.append("\x80\x00\x00", 3);
    gif.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    gif.append(",\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    gif.append("\x02\x02\x44\x01\x00", 5);
    return gif + ';';
}

// A 16 x 16 grey TIFF whose one Deflate tile is side x side.
QByteArray tiffTileBomb(uint32_t side)
{
    QByteArray tile(64, '\0');
    QByteArray deflated = qCompress(tile).mid(4); // zlib stream after Qt's length prefix
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t value;
    };
    const uint32_t dataOffset = 8 + 2 + 10 * 12 + 4;
    const Entry entries[] = {{256, 4, 16}, {257, 4, 16}, {258, 3, 8}, {259, 3, 8}, {262, 3, 1}, {277, 3, 1},
        {322, 4, side}, {323, 4, side}, {324, 4, dataOffset}, {325, 4, static_cast<uint32_t>(deflated.size())}};
    auto put = [&tiff](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            tiff.append(char((value >> (8 * i)) & 0xFF));
    };
    put(10, 2);
    for (const Entry& entry : entries) {
        put(entry.tag, 2);
        put(entry.type, 2);
        put(1, 4);
        put(entry.value, 4);
    }
    put(0, 4);
    return tiff + deflated;
}

// A HEIF whose overlay names, besides its tile, an item the file does not have.
QByteArray heifOverlayNamingAbsentItem()
{
    lumora::image::lumheif::Codec codec;
    const auto tile = codec.encode(lumora::test::drawPicture(16, 12, 3), 60);
    lumora::test::HeifGrid overlay;
    overlay.overlay = true;
    overlay.absentReference = 77;
    overlay.gridWidth = overlay.width = overlay.tileWidth = 16;
    overlay.gridHeight = overlay.height = overlay.tileHeight = 12;
    return bytesOf(lumora::test::heifGridFile(tile, overlay));
}

struct HostileCase {
    const char* name;
    const char* file;
    QByteArray (*bytes)();
    // The address space the decode gets, whatever its share (0: share and margin).
    uint64_t forcedBytes;
    // Log lines that may tell its end: the decoder's, or a header rule's.
    std::vector<const char*> logged;
};

QByteArray gifScreen16000()
{
    return gifScreenBomb(16000);
}

QByteArray tiffTile30000()
{
    return tiffTileBomb(30000);
}

QByteArray honestPng5000()
{
    QImage image(5000, 5000, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class MediaItemHostile : public MediaItemTest, public ::testing::WithParamInterface<HostileCase> {
};

} // namespace

// Each picture ends as a failed item with the line that says why, within
// its limits, and the program (this test) goes on with little more memory.
TEST_P(MediaItemHostile, EndsAsAFailedItemWithinItsLimits)
{
    const HostileCase& c = GetParam();
    if (c.forcedBytes && !Picture::PictureDecoder::limitsAddressSpace())
        GTEST_SKIP() << "sanitizer builds decode without the address-space limit";
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    settings->pictureDecoder()->setAddressBytesForTesting(c.forcedBytes);
    const QByteArray bytes = c.bytes();
    const uint64_t peakBefore = peakResidentBytes();
    QElapsedTimer timer;
    timer.start();
    auto item = make(writeBytes(c.file, bytes), settings);
    waitFinal(item);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::InvalidFormatError);
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_LT(peakResidentBytes(), peakBefore + (uint64_t(200) << 20));
    size_t lines = 0;
    for (const char* line : c.logged)
        lines += log.count(line);
    EXPECT_EQ(lines, 1u) << "no line, or more than one, says why";
    // The next picture decodes.
    settings->pictureDecoder()->setAddressBytesForTesting(0);
    auto next = make(writeImage("next.png", transparentCorner()), settings);
    waitFinal(next);
    EXPECT_EQ(next->state(), MediaItem::DoneState);
}

INSTANTIATE_TEST_SUITE_P(MediaItem, MediaItemHostile,
    ::testing::Values(
        // Qt's GIF reader decodes the screen, not the frame the size tells.
        HostileCase{"GifScreen", "screen.gif", &gifScreen16000, uint64_t(64) << 20,
            {"needs more than 64 MB to decode", "not read"}},
        // libtiff allocates the tile whole.
        HostileCase{"TiffTileNamedJpeg", "tile.jpg", &tiffTile30000, uint64_t(64) << 20,
            {"needs more than 64 MB to decode", "not read"}},
        // Qt's SVG renderer decodes what follows the last marker.
        HostileCase{"SvgTwoBase64Markers", "markers.svg", &svgWithTwoBase64Markers, 0, {"MB to decode", "not read"}},
        // An honest picture held to a share smaller than it.
        HostileCase{"ShareForcedSmall", "honest.png", &honestPng5000, uint64_t(64) << 20,
            {"needs more than 64 MB to decode"}},
        // libheif 1.15 asserts on it.
        HostileCase{"HeifOverlayNamingAbsentItem", "overlay.heic", &heifOverlayNamingAbsentItem, 0,
            {"the picture reader ended (signal 6)", "not read", "lumheif"}}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// A picture that decodes for minutes: a progressive JPEG whose scan repeats
// passes every header rule; one decoder is busy with it, the others go on.
TEST_F(MediaItemTest, PictureThatDrawsForMinutesHoldsUpNoOther)
{
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    auto slow = make(writeBytes("slow.jpg", lumora::test::slowPicture()), settings);
    std::vector<QSharedPointer<MediaItem>> jpegs;
    for (int i = 0; i < 7; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(i * 30, 80, 160));
        jpegs.push_back(make(writeImage(QStringLiteral("photo%1.jpg").arg(i), image), settings));
    }
    for (const auto& jpeg : jpegs) {
        waitFinal(jpeg);
        EXPECT_TRUE(endedCompressed(*jpeg)) << jpeg->state();
    }
    EXPECT_EQ(slow->state(), MediaItem::InitState);
    ASSERT_NE(lumora::test::awaitDecoderProcess(), 0);

    // Quitting: the items go, then the settings with the engine.
    QElapsedTimer timer;
    timer.start();
    slow.reset();
    jpegs.clear();
    settings.reset();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(lumora::test::noDecoderProcessWithin(500));
}

// A picture whose decoder stays in its header rules (a stand-in holds its
// answer) holds no place ahead of the pictures whose shares are known: the
// photos dropped after it finish while it is still being measured.
TEST_F(MediaItemTest, PictureStuckInItsHeaderRulesHoldsUpNoOther)
{
    select(ViewModel::Jpeg);
    const QString stuckPath = writeImage("stuck.png", transparentCorner());
    const lumora::test::AnswerHoldingDecoder standIn(std::chrono::milliseconds(0), stuckPath);
    auto settings = realSettings();
    auto stuck = make(stuckPath, settings);
    std::vector<QSharedPointer<MediaItem>> photos;
    for (int i = 0; i < 7; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(i * 30, 80, 160));
        photos.push_back(make(writeImage(QStringLiteral("photo%1.jpg").arg(i), image), settings));
    }
    auto allFinal = [&photos] {
        return std::none_of(photos.begin(), photos.end(), [](const QSharedPointer<MediaItem>& photo) {
            return photo->state() == MediaItem::InitState || photo->state() == MediaItem::CompressState;
        });
    };
    processEventsWhile([&] { return !allFinal(); }, 60000);
    for (const auto& photo : photos)
        EXPECT_TRUE(endedCompressed(*photo)) << photo->inputFilePath().toStdString();
    EXPECT_EQ(stuck->state(), MediaItem::InitState);
    stuck.reset();
    photos.clear();
    settings.reset();
}

namespace {

// This process's descriptors of decoders' shared memory.
int pictureMemoryDescriptors()
{
    int count = 0;
    const QDir folder(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        count += entry.symLinkTarget().contains(QLatin1String("/memfd:picture")) ? 1 : 0;
    return count;
}

} // namespace

// A file rewritten in place between its header rules and its decode (a
// stand-in holds the rules' answer meanwhile) decodes at another size than
// they counted: the item fails with its line, holding nothing of the frame.
namespace {

QByteArray heifOf(const QImage& image)
{
    lumora::image::lumheif::Codec codec;
    return bytesOf(codec.encode(ViewModel::toEngineImage(image, ViewModel::Heic, boost::none), 80));
}

} // namespace

// A file rewritten between its rules and its decode: a small one is read
// once, and the picture its rules counted is compressed; a larger one is
// read again, and the decoder, seeing the file written, decodes nothing:
// the item fails with its line, also for the engine's HEIF decoder, which
// tells no size that the program could check.
TEST_F(MediaItemTest, FileRewrittenBetweenItsRulesAndItsDecode)
{
    struct Case {
        const char* name;
        QSize counted;
        bool noise; // larger than the reader's buffer of the file
        bool large; // past the size read whole
    };
    for (const Case& c : {Case{"small.png", QSize(64, 48), false, false},
             Case{"small.heic", QSize(256, 192), true, false}, Case{"large.png", QSize(1024, 768), true, true},
             Case{"large.heic", QSize(1600, 1200), true, true}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        select(ViewModel::Jpeg);
        const bool heif = QByteArray(c.name).endsWith(".heic");
        QImage counted(c.counted, QImage::Format_RGB32);
        counted.fill(QColor(40, 120, 200));
        if (c.noise) {
            QRandomGenerator noise(7);
            for (int y = 0; y < counted.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(counted.scanLine(y));
                for (int x = 0; x < counted.width(); ++x)
                    line[x] = 0xff000000u | (noise.generate() & 0xffffffu);
            }
        }
        const QString path = heif ? writeBytes(c.name, heifOf(counted)) : writeImage(c.name, counted);
        ASSERT_EQ(QFileInfo(path).size() > ViewModel::PictureFile::readWholeBytes, c.large);
        ASSERT_GT(QFileInfo(path).size(), c.noise ? 16384 : 0);
        const QString release = QString::fromStdString(dir.str()) + "/release-" + c.name;
        const lumora::test::AnswerHoldingDecoder standIn(std::chrono::milliseconds(0), path, release);
        auto settings = realSettings();
        const int before = pictureMemoryDescriptors();
        auto item = make(path, settings);
        processEventsWhile([&] { return !QFile::exists(release + ".held"); });
        ASSERT_TRUE(QFile::exists(release + ".held"));
        // The same file, another picture.
        QImage other(96, 64, QImage::Format_RGB32);
        other.fill(QColor(200, 90, 30));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (heif)
            ASSERT_GT(file.write(heifOf(other)), 0);
        else
            ASSERT_TRUE(other.save(&file, "PNG"));
        file.close();
        QFile(release).open(QIODevice::WriteOnly);
        waitFinal(item);
        if (c.large) {
            EXPECT_EQ(item->state(), MediaItem::ErrorState);
            EXPECT_EQ(item->error(), MediaItem::InvalidFormatError);
            EXPECT_EQ(log.count("the reader gave no picture (the file was written after its rules read it): "
                          + path.toStdString()),
                1u);
            EXPECT_EQ(log.containing(path.toStdString()).size(), 1u);
        } else {
            EXPECT_EQ(item->state(), MediaItem::DoneState);
            const QImage output(item->outputFilePath());
            EXPECT_EQ(output.size(), c.counted);
            if (!c.noise) {
                EXPECT_LT(std::abs(qBlue(output.pixel(10, 10)) - 200), 8);
            }
        }
        EXPECT_EQ(pictureMemoryDescriptors(), before);
        EXPECT_EQ(lumora::test::openDescriptorsOf(path.toStdString()), 0);
        item.reset();
        settings.reset();
    }
}

TEST_F(MediaItemTest, PictureThatDrawsPastTheTimeLimitFailsWithItsLine)
{
    MediaItem::setDecodeTimeLimit(std::chrono::seconds(3));
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    QElapsedTimer timer;
    timer.start();
    auto slow = make(writeBytes("slow.jpg", lumora::test::slowPicture()), settings);
    waitFinal(slow);
    MediaItem::setDecodeTimeLimit({});
    EXPECT_EQ(slow->state(), MediaItem::ErrorState);
    EXPECT_EQ(slow->error(), MediaItem::InvalidFormatError);
    EXPECT_EQ(log.count("not decoded within 3 s: " + slow->inputFilePath().toStdString()), 1u);
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST_F(MediaItemTest, RemovedItemsDecodeIsKilled)
{
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    auto slow = make(writeBytes("slow.jpg", lumora::test::slowPicture()), settings);
    const pid_t decoder = lumora::test::awaitDecoderProcess();
    ASSERT_NE(decoder, 0);
    slow.reset();
    EXPECT_TRUE(lumora::test::processGoneWithin(decoder, 1000));
}

TEST_F(MediaItemTest, DecoderKilledFromOutsideFailsItsItemAndTheNextDecodes)
{
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    auto slow = make(writeBytes("slow.jpg", lumora::test::slowPicture()), settings);
    // At work: past its header rules, decoding.
    const pid_t decoder = lumora::test::awaitDecoderProcess();
    ASSERT_NE(decoder, 0);
    ::kill(decoder, SIGKILL);
    waitFinal(slow);
    EXPECT_EQ(slow->state(), MediaItem::ErrorState);
    EXPECT_EQ(slow->error(), MediaItem::InvalidFormatError);
    EXPECT_EQ(log.count("the picture reader ended (signal 9): " + slow->inputFilePath().toStdString()), 1u);
    auto next = make(writeImage("next.png", transparentCorner()), settings);
    waitFinal(next);
    EXPECT_EQ(next->state(), MediaItem::DoneState);
}

// Six 16383 x 16383 screens with a frame of one pixel each, in one batch:
// each ends within its own share, none takes the program's memory.
TEST_F(MediaItemTest, SixLyingGifsInOneBatchStayWithinTheBudget)
{
    if (!Picture::PictureDecoder::limitsAddressSpace())
        GTEST_SKIP() << "sanitizer builds decode without the address-space limit";
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    settings->decodeQueue()->setBudget(uint64_t(1) << 30);
    const uint64_t peakBefore = peakResidentBytes();
    std::vector<QSharedPointer<MediaItem>> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(make(writeBytes(QStringLiteral("screen%1.gif").arg(i), gifScreenBomb(16383)), settings));
    const uint64_t peakShares = waitBatch(items, settings).first;
    for (const auto& item : items) {
        EXPECT_EQ(item->state(), MediaItem::ErrorState);
        EXPECT_EQ(item->error(), MediaItem::InvalidFormatError);
    }
    EXPECT_LE(peakShares, uint64_t(1) << 30);
    EXPECT_EQ(log.count("MB to decode") + log.count("not read"), 6u);
    EXPECT_LT(peakResidentBytes(), peakBefore + (uint64_t(200) << 20));
}

namespace {

// A palette PNG of side x side pixels at 1 or 8 bits, every pixel the first
// of two colours that are not grey; a grey one at 8 bits.
QByteArray palettePng(uint32_t side, int bits)
{
    const std::string row(1 + (size_t(side) * size_t(bits) + 7) / 8, '\0');
    return QByteArray::fromStdString(
        lumora::test::uniformPng(side, side, bits, 3, row, std::string("\xC8\x28\x28\x28\x28\xC8", 6)));
}

QByteArray greyPng(uint32_t side)
{
    return QByteArray::fromStdString(lumora::test::uniformPng(side, side, 8, 0, std::string(1 + size_t(side), '\0')));
}

} // namespace

// Pictures within every decode rule whose image for the engine would be past
// the engine's 2 GB, in batches beside a photo: each fails as its item with
// one line that says why, before its pixels are converted (the header rules
// refuse what no colours could bring within the limit; the rest is checked
// once decoded), and the photo is compressed.
TEST_F(MediaItemTest, PicturesPastTheEnginesLimitFailAsTheirItems)
{
    const QByteArray oneBit = palettePng(30000, 1);
    const QByteArray eightBit = palettePng(27000, 8);
    const QByteArray grey = greyPng(27000);
    ASSERT_FALSE(oneBit.isEmpty() || eightBit.isEmpty() || grey.isEmpty());
    ASSERT_LT(oneBit.size(), 1 << 20);
    struct Case {
        int output;
        const char* outputName;
        std::vector<std::pair<QString, QByteArray>> files;
    };
    const std::vector<Case> cases{
        {ViewModel::Jpeg, "jpeg", {{"palette1.png", oneBit}, {"palette8.png", eightBit}}},
        {ViewModel::SameAsInput, "png", {{"palette1.png", oneBit}, {"palette8.png", eightBit}}},
        {ViewModel::Webp, "webp", {{"grey.png", grey}, {"palette8.png", eightBit}}},
    };
    auto settings = realSettings();
    settings->setPngIsLossless(false);
    int round = 0;
    for (const Case& c : cases) {
        select(c.output);
        log.clear();
        std::vector<QSharedPointer<MediaItem>> items;
        QStringList paths;
        for (const auto& file : c.files) {
            paths << writeBytes(QString::number(round) + file.first, file.second);
            items.push_back(make(paths.back(), settings));
        }
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        auto beside = make(writeImage(QStringLiteral("photo%1.png").arg(round++), photo), settings);
        items.push_back(beside);
        waitBatch(items, settings);
        EXPECT_EQ(beside->state(), MediaItem::DoneState) << c.outputName;
        for (int i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(items[i]->state(), MediaItem::ErrorState) << c.outputName << " " << paths[i].toStdString();
            EXPECT_EQ(items[i]->error(), MediaItem::InvalidFormatError);
            const std::string path = paths[i].toStdString();
            EXPECT_EQ(log.count(path), 1u) << c.outputName << " " << path;
        }
        EXPECT_EQ(log.count(std::string("pixels take more than the engine's 2047 MB as a ") + c.outputName
                      + " output, not "),
            c.files.size())
            << c.outputName;
    }
}

// A pasted picture past the engine's limit fails at once with its line.
TEST_F(MediaItemTest, PastedPicturePastTheEnginesLimitFailsWithItsLine)
{
    auto settings = fakeSettings();
    select(ViewModel::Jpeg);
    QImage pasted(30000, 30000, QImage::Format_Mono);
    pasted.setColorTable({qRgb(200, 40, 40), qRgb(40, 40, 200)});
    pasted.fill(0);
    auto item = MediaItem::create(pasted, settings, advanced, provider);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::InvalidFormatError);
    EXPECT_EQ(log.count("30000 x 30000 pixels take more than the engine's 2047 MB as a jpeg output, not compressed: "
                        "a pasted picture"),
        1u);
    EXPECT_TRUE(engine->tasks.empty());
}

namespace {

// A grey PNG of width x height (3 rows at least), all black: a few kilobytes.
QByteArray blackPng(uint32_t width, uint32_t height)
{
    return QByteArray::fromStdString(lumora::test::uniformPng(width, height, 8, 0, std::string(1 + size_t(width), '\0')));
}

// A grey JPEG of width x height whose EXIF orientation turns it a quarter
// (6: shown turned clockwise), so that its sides are shown swapped.
QByteArray turnedJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(90);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG"));
    const QByteArray exif = QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08", 14)
        + QByteArray::fromHex("0001" "0112" "0003" "00000001" "00060000" "00000000");
    QByteArray segment = QByteArray::fromHex("FFE1");
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF)).append(exif);
    return jpeg.insert(2, segment);
}

} // namespace

// A picture with a side past what the output's encoder writes and its
// reader reads back (libjpeg's 65500 pixels, libwebp's 16383, libheif's
// 32767) fails as its item with a line that says so, refused by the header
// rules before it is decoded, whichever way it is turned and whatever the
// optimization; one at the limit is compressed.
TEST_F(MediaItemTest, PicturesPastTheOutputsSidesFailBeforeDecoding)
{
    struct Case {
        const char* file;
        QByteArray bytes;
        int output;
        int optimization;
        // Empty: compressed.
        const char* refusal;
    };
    const std::vector<Case> cases{
        {"wide.png", blackPng(65501, 3), ViewModel::Jpeg, 0,
            "65501 x 3 pixels are more than a jpeg output takes (65500 pixels a side), not read: "},
        {"sized.png", blackPng(65501, 3), ViewModel::Jpeg, 2,
            "65501 x 3 pixels are more than a jpeg output takes (65500 pixels a side), not read: "},
        {"jpegside.png", blackPng(65500, 3), ViewModel::Jpeg, 0, ""},
        {"webpwide.png", blackPng(16384, 3), ViewModel::Webp, 0,
            "16384 x 3 pixels are more than a webp output takes (16383 pixels a side), not read: "},
        {"webpside.png", blackPng(16383, 3), ViewModel::Webp, 0, ""},
        // Handed to the engine as 3 x 16384.
        {"turned.jpg", turnedJpeg(16384, 3), ViewModel::Webp, 0,
            "16384 x 3 pixels are more than a webp output takes (16383 pixels a side), not read: "},
        // x265 refuses a lossy HEIC under 32 pixels on one side and past
        // 4216 on the other, at a quality or a weight; lossless it is written.
        {"narrow.png", blackPng(20, 5000), ViewModel::Heic, 0,
            "20 x 5000 pixels are more than a lossy heic output takes (4216 pixels a side with the other under 32), "
            "not read: "},
        {"narrowsized.png", blackPng(5000, 20), ViewModel::Heic, 2,
            "5000 x 20 pixels are more than a lossy heic output takes (4216 pixels a side with the other under 32), "
            "not read: "},
        {"narrowlossless.png", blackPng(20, 5000), ViewModel::Heic, 1, ""},
        {"heicside.png", blackPng(20, 4216), ViewModel::Heic, 0, ""},
        // Its own decoder reads no HEIC with a side past 32767 back, lossy
        // or lossless, though x265 writes it.
        {"heiclong.png", blackPng(100000, 32), ViewModel::Heic, 0,
            "100000 x 32 pixels are more than a heic output takes (32767 pixels a side), not read: "},
        {"heicwide.png", blackPng(32768, 32), ViewModel::Heic, 1,
            "32768 x 32 pixels are more than a heic output takes (32767 pixels a side), not read: "},
        {"heicreadable.png", blackPng(32767, 3), ViewModel::Heic, 1, ""},
    };
    auto settings = realSettings();
    // Auto optimization codes HEIC lossy.
    settings->setHeicIsLossless(false);
    for (const Case& c : cases) {
        ASSERT_LT(c.bytes.size(), 1 << 16) << c.file;
        select(c.output, c.optimization);
        log.clear();
        const QString path = writeBytes(c.file, c.bytes);
        auto item = make(path, settings);
        waitFinal(item);
        if (*c.refusal == '\0') {
            EXPECT_EQ(item->state(), MediaItem::DoneState) << c.file;
            EXPECT_EQ(log.count("a side"), 0u) << c.file;
            // Done means the engine's own decoder reads the output.
            if (c.output == ViewModel::Heic) {
                QFile output(item->outputFilePath());
                ASSERT_TRUE(output.open(QIODevice::ReadOnly)) << c.file;
                const QByteArray bytes = output.readAll();
                lumora::image::Image back;
                EXPECT_TRUE(lumora::image::lumheif::decode(
                    lumora::image::RawData(bytes.constData(), bytes.constData() + bytes.size()), back))
                    << c.file;
            }
            continue;
        }
        EXPECT_EQ(item->state(), MediaItem::ErrorState) << c.file;
        EXPECT_EQ(item->error(), MediaItem::InvalidFormatError) << c.file;
        EXPECT_EQ(log.count(c.refusal + path.toStdString()), 1u) << c.file;
        // Refused unread: not decoded to a thumbnail, nothing handed on.
        EXPECT_FALSE(provider->contains(item->thumbnail())) << c.file;
        EXPECT_FALSE(QFileInfo::exists(item->outputFilePath())) << c.file;
    }
}

// Once decoded, a picture is held to the output's sides too: a pasted one
// fails at once with its line and is not handed to the engine.
TEST_F(MediaItemTest, PastedPicturePastTheOutputsSidesFailsWithItsLine)
{
    auto settings = fakeSettings();
    select(ViewModel::Jpeg);
    QImage pasted(65501, 2, QImage::Format_Grayscale8);
    pasted.fill(0);
    auto item = MediaItem::create(pasted, settings, advanced, provider);
    EXPECT_EQ(item->state(), MediaItem::ErrorState);
    EXPECT_EQ(item->error(), MediaItem::InvalidFormatError);
    EXPECT_EQ(log.count("65501 x 2 pixels are more than a jpeg output takes (65500 pixels a side), not compressed: "
                        "a pasted picture"),
        1u);
    EXPECT_TRUE(engine->tasks.empty());
}

// A pasted picture is held to the sides of a lossy HEIC as the engine would
// code it: refused lossy with its line, handed on lossless.
TEST_F(MediaItemTest, PastedNarrowPictureFailsOnlyAsALossyHeic)
{
    auto settings = fakeSettings();
    settings->setHeicIsLossless(false);
    QImage pasted(5000, 20, QImage::Format_RGB32);
    pasted.fill(Qt::gray);
    select(ViewModel::Heic, 1);
    auto lossless = MediaItem::create(pasted, settings, advanced, provider);
    EXPECT_NE(lossless->state(), MediaItem::ErrorState);
    EXPECT_EQ(engine->tasks.size(), 1u);
    select(ViewModel::Heic, 0);
    auto lossy = MediaItem::create(pasted, settings, advanced, provider);
    EXPECT_EQ(lossy->state(), MediaItem::ErrorState);
    EXPECT_EQ(lossy->error(), MediaItem::InvalidFormatError);
    EXPECT_EQ(log.count("5000 x 20 pixels are more than a lossy heic output takes (4216 pixels a side with the other "
                        "under 32), not compressed: a pasted picture"),
        1u);
    EXPECT_EQ(engine->tasks.size(), 1u);
}

namespace {

// Holds the first decode asked after it is made, before the decoder is
// handed the file, until release; the decodes after it go on.
class FirstDecodeHeld {
public:
    FirstDecodeHeld()
    {
        MediaItem::setDecodeHookForTesting([state = state_](const QString&) {
            if (state->decodes++ == 0) {
                state->entered.set_value();
                state->release.wait();
            }
        });
    }
    ~FirstDecodeHeld()
    {
        release();
        MediaItem::setDecodeHookForTesting({});
    }
    FirstDecodeHeld(const FirstDecodeHeld&) = delete;
    FirstDecodeHeld& operator=(const FirstDecodeHeld&) = delete;

    void waitHeld() { state_->entered.get_future().wait(); }
    void release()
    {
        if (!state_->released) {
            state_->released = true;
            state_->releasing.set_value();
        }
    }

private:
    struct State {
        std::atomic<int> decodes{0};
        std::promise<void> entered;
        std::promise<void> releasing;
        std::shared_future<void> release = releasing.get_future().share();
        bool released = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Grey pictures of a few colours: a lossless PNG keeps them as grey and
// alpha, or grey alone; the lossy writer writes colour.
QImage grayWithAlpha()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x / 16 * 80, x / 16 * 80, x / 16 * 80, 255 - y / 12 * 60));
    return image;
}

QImage grayOpaque()
{
    QImage image(64, 48, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        std::fill_n(image.scanLine(y), image.width(), static_cast<uchar>(y / 12 * 80));
    return image;
}

QByteArray fileHead(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// The format the file's first bytes tell; empty for none of the outputs'.
std::string writtenFormat(const QString& path)
{
    const QByteArray head = fileHead(path, 12);
    if (head.startsWith("\x89PNG"))
        return "png";
    if (head.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    if (head.mid(4, 8) == "ftypheic")
        return "heic";
    return {};
}

// The colour type of a PNG's header: 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA.
int pngColourType(const QString& path)
{
    const QByteArray head = fileHead(path, 26);
    return head.size() == 26 ? static_cast<uchar>(head[25]) : -1;
}

// The engine's parameters in words.
std::string described(const lumora::pixshrink::Parameters& parameters)
{
    if (parameters.compressionType == lumora::pixshrink::CompressionType::Lossless)
        return "lossless";
    if (parameters.quality)
        return "quality " + std::to_string(*parameters.quality);
    if (parameters.desiredWeight)
        return "weight " + std::to_string(*parameters.desiredWeight);
    return "none";
}

} // namespace

// A lossless PNG output takes grey pixels as grey from a picture read as a
// PNG, whatever its name, and from pasted bytes of any format.
TEST_F(MediaItemTest, GreyForALosslessPngFollowsTheFormatReadNotTheName)
{
    auto settings = fakeSettings();
    engine->writeBytes = 100;
    select(ViewModel::Png, 1);
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(90);
    QImage greyAlpha(8, 8, QImage::Format_ARGB32);
    greyAlpha.fill(QColor(90, 90, 90, 40));
    const QByteArray png = encoded(grey, "PNG");
    const QByteArray jpeg = encoded(grey, "JPEG");
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    struct Case {
        const char* name; // empty: pasted
        QByteArray bytes;
        int channels;
    };
    for (const Case& c : {Case{"grey.jpg", png, 1}, Case{"grey.jpeg", png, 1},
             Case{"alpha.jpg", encoded(greyAlpha, "PNG"), 2}, Case{"photo.png", jpeg, 3},
             // Controls: named as read, and pasted.
             Case{"grey.png", png, 1}, Case{"photo.jpg", jpeg, 3}, Case{"", jpeg, 1}}) {
        SCOPED_TRACE(c.name);
        engine->channels = -1;
        const auto item = *c.name == '\0' ? MediaItem::createPasted(c.bytes, settings, advanced, provider)
                                          : make(writeBytes(QString::fromLatin1(c.name), c.bytes), settings);
        waitFinal(item);
        EXPECT_TRUE(endedCompressed(*item)) << item->state() << " " << item->error();
        EXPECT_EQ(engine->channels, c.channels);
    }
}

// A change of the output type or of the optimisation while an item decodes
// is for the items made after it: the item is compressed as it would have
// been without the change, in the type it was named for.
TEST_F(MediaItemTest, OutputSettingsChangedWhileAPictureDecodesAreForItemsMadeAfter)
{
    struct Outcome {
        // Empty: the item failed with error and line (before the input's path).
        const char* format;
        int pngColour; // -1: any
        MediaItem::Error error;
        const char* line;
    };
    const Outcome jpeg{"jpeg", -1, MediaItem::NoError, ""};
    const Outcome heic{"heic", -1, MediaItem::NoError, ""};
    const Outcome narrowRefused{"", -1, MediaItem::InvalidFormatError,
        "20 x 5000 pixels are more than a lossy heic output takes (4216 pixels a side with the other under 32), "
        "not read: "};
    struct Case {
        const char* file;
        QByteArray bytes;
        std::function<void(ViewModel::Settings&)> start;
        std::function<void(ViewModel::Settings&)> change;
        Outcome made; // the item decoding through the change
        const char* report; // its analytics report, when written
        Outcome after; // an item made after the change
    };
    const auto png = [](const QImage& image) { return encoded(image, "PNG"); };
    const auto selecting = [this](int type, int optimization) {
        return [this, type, optimization](ViewModel::Settings& settings) {
            settings.setPngIsLossless(false);
            settings.setHeicIsLossless(false);
            select(type, optimization);
        };
    };
    const std::vector<Case> cases{
        {"tojpeg.png", png(transparentCorner()), selecting(ViewModel::Jpeg, 0), selecting(ViewModel::Webp, 0), jpeg,
            "| output-format jpeg | optimization auto-", {"webp", -1, MediaItem::NoError, ""}},
        {"topng.png", png(transparentCorner()), selecting(ViewModel::Png, 0), selecting(ViewModel::Jpeg, 0),
            {"png", 6, MediaItem::NoError, ""}, "| output-format png | optimization auto-", jpeg},
        // A grey PNG kept lossless is handed over as grey (and alpha), which
        // the lossy writer does not take.
        {"grayalpha.png", png(grayWithAlpha()), selecting(ViewModel::Png, 1), selecting(ViewModel::Png, 0),
            {"png", 4, MediaItem::NoError, ""}, "| output-format png | optimization lossless",
            {"png", 6, MediaItem::NoError, ""}},
        {"grayopaque.png", png(grayOpaque()), selecting(ViewModel::Png, 1), selecting(ViewModel::Png, 0),
            {"png", 0, MediaItem::NoError, ""}, "| output-format png | optimization lossless",
            {"png", 2, MediaItem::NoError, ""}},
        // Lossless is not offered for JPEG.
        {"photo.jpg", encoded(transparentCorner(), "JPEG"), selecting(ViewModel::SameAsInput, 0),
            selecting(ViewModel::SameAsInput, 1), jpeg, "| output-format same-as-input | optimization auto-",
            {"", -1, MediaItem::LosslessIsNotSupportedError,
                "the output chosen cannot be made (lossless compression is not offered for JPEG or PDF output): "}},
        // x265 takes a narrow picture lossless only.
        {"narrowlossless.png", blackPng(20, 5000), selecting(ViewModel::Heic, 1), selecting(ViewModel::Heic, 0), heic,
            "| output-format heic | optimization lossless", narrowRefused},
        {"narrowlossy.png", blackPng(20, 5000), selecting(ViewModel::Heic, 0), selecting(ViewModel::Heic, 1),
            narrowRefused, "", heic},
        {"heiclossy.png", blackPng(20, 5000), selecting(ViewModel::Heic, 0),
            [](ViewModel::Settings& settings) { settings.setHeicIsLossless(true); }, narrowRefused, "", heic},
    };
    auto settings = realSettings();
    const auto check = [&](const QSharedPointer<MediaItem>& item, const Outcome& outcome, const QString& path) {
        if (*outcome.format == '\0') {
            EXPECT_EQ(item->state(), MediaItem::ErrorState);
            EXPECT_EQ(item->error(), outcome.error);
            EXPECT_EQ(log.count(outcome.line + path.toStdString()), 1u);
            EXPECT_FALSE(QFileInfo::exists(item->outputFilePath()));
            return;
        }
        EXPECT_TRUE(endedCompressed(*item)) << item->state() << " " << item->error();
        EXPECT_TRUE(item->outputFilePath().endsWith(QStringLiteral(".") + item->outputExtension()));
        EXPECT_EQ(writtenFormat(item->outputFilePath()), outcome.format) << item->outputFilePath();
        if (outcome.pngColour >= 0) {
            EXPECT_EQ(pngColourType(item->outputFilePath()), outcome.pngColour);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        log.clear();
        c.start(*settings);
        const QString path = writeBytes(c.file, c.bytes);
        QSharedPointer<MediaItem> item;
        {
            FirstDecodeHeld held;
            item = make(path, settings);
            const QString extension = item->outputExtension();
            held.waitHeld();
            c.change(*settings);
            held.release();
            waitFinal(item);
            EXPECT_EQ(item->outputExtension(), extension);
        }
        check(item, c.made, path);
        if (*c.report != '\0') {
            const auto reports = log.containing("category=Compression action=Finish");
            EXPECT_EQ(reports.size(), 1u);
            for (const auto& report : reports)
                EXPECT_NE(report.message.find(c.report), std::string::npos) << report.message;
        }
        log.clear();
        auto after = make(path, settings);
        waitFinal(after);
        check(after, c.after, path);
    }
}

// Items made after the settings turn unreadable (a hand edit leaves a quote
// open) are compressed with the Manual values the window shows.
TEST_F(MediaItemTest, ItemsMadeAfterTheSettingsTurnUnreadableKeepTheManualValues)
{
    const QByteArray manual = "[Settings]\nqualityPresetIndex=3\nqualityJpeg=80\nqualityPng=70\n"
                              "pngIsLossless=true\nwebpIsLossless=true\n";
    store.seed(manual);
    auto settings = fakeSettings();
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString input = writeImage("p.png", picture);
    store.seed(manual + "[Other]\nnote=\"unfinished\n");
    ASSERT_FALSE(Base::StoredSettings().readable());

    struct Case {
        int type;
        const char* handed;
    };
    const Case cases[] = {
        {ViewModel::Jpeg, "quality 80"},
        {ViewModel::Png, "lossless"},
        {ViewModel::Webp, "lossless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        select(c.type, 0);
        const std::size_t handed = engine->imageParameters.size();
        auto item = make(input, settings);
        waitFinal(item);
        ASSERT_EQ(engine->imageParameters.size(), handed + 1);
        EXPECT_EQ(described(engine->imageParameters.back()), c.handed);
    }
}


// Quality, target size and optimisation are the item's as it was made, also
// when they change while it decodes: the engine is handed what an item made
// without the change is handed, and the report names them.
TEST_F(MediaItemTest, QualityAndTargetChangedWhileAPictureDecodesAreForItemsMadeAfter)
{
    auto settings = fakeSettings();
    engine->writeBytes = 100;
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 60));
    const QString path = writeImage("switch.png", picture);
    const uint64_t bytes = static_cast<uint64_t>(QFileInfo(path).size());
    const auto weight = [bytes](uint64_t percent) { return "weight " + std::to_string(bytes * (100 - percent) / 100); };
    const auto webpAt = [this](double quality) {
        return [this, quality](ViewModel::Settings& settings) {
            select(ViewModel::Webp, 0);
            settings.setWebpIsLossless(false);
            settings.setWebpQuality(quality);
        };
    };
    const auto pngTarget = [this](int percent) {
        return [this, percent](ViewModel::Settings&) {
            select(ViewModel::Png, 2);
            advanced->unitList()->setIndex(3);
            advanced->setFileSizePercent(percent);
        };
    };
    struct Case {
        const char* name;
        std::function<void(ViewModel::Settings&)> start;
        std::function<void(ViewModel::Settings&)> change;
        std::string made;
        std::string after;
    };
    const std::vector<Case> cases{
        {"quality", webpAt(70), [](ViewModel::Settings& s) { s.setWebpQuality(30); }, "quality 70", "quality 30"},
        {"lossless format", webpAt(70), [](ViewModel::Settings& s) { s.setWebpIsLossless(true); }, "quality 70",
            "lossless"},
        {"lossless optimisation", webpAt(70), [this](ViewModel::Settings&) { select(ViewModel::Webp, 1); },
            "quality 70", "lossless"},
        {"percent", pngTarget(50), [this](ViewModel::Settings&) { advanced->setFileSizePercent(80); }, weight(50),
            weight(80)},
        {"unit", pngTarget(50),
            [this](ViewModel::Settings&) {
                advanced->unitList()->setIndex(1);
                advanced->setFileSize(3);
            },
            weight(50), "weight 3072"},
        {"target to auto", pngTarget(50),
            [this](ViewModel::Settings& s) {
                s.setPngIsLossless(false);
                s.setPngQuality(40);
                select(ViewModel::Png, 0);
            },
            weight(50), "quality 40"},
    };
    const auto finishReport = [this] {
        const auto reports = log.containing("category=Compression action=Finish");
        return reports.size() == 1 ? reports[0].message : std::string("reports: ") + std::to_string(reports.size());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(*settings);
        // Unchanged: what the item is to be compressed as.
        log.clear();
        auto unchanged = make(path, settings);
        waitFinal(unchanged);
        const std::string report = finishReport();
        ASSERT_EQ(engine->imageParameters.size(), 1u);
        EXPECT_EQ(described(engine->imageParameters.back()), c.made);

        log.clear();
        QSharedPointer<MediaItem> item;
        {
            FirstDecodeHeld held;
            item = make(path, settings);
            held.waitHeld();
            c.change(*settings);
            held.release();
            waitFinal(item);
        }
        EXPECT_EQ(item->state(), MediaItem::DoneState);
        ASSERT_EQ(engine->imageParameters.size(), 2u);
        EXPECT_EQ(described(engine->imageParameters.back()), c.made);
        EXPECT_EQ(finishReport(), report);

        auto after = make(path, settings);
        waitFinal(after);
        ASSERT_EQ(engine->imageParameters.size(), 3u);
        EXPECT_EQ(described(engine->imageParameters.back()), c.after);
        engine->imageParameters.clear();
    }
}

// A pasted picture is handed to the engine as it is made; its report, made
// when the engine answers, names the settings it was compressed with.
TEST_F(MediaItemTest, PastedPictureReportsTheSettingsItWasMadeWith)
{
    auto settings = fakeSettings();
    engine->hold = true;
    engine->writeBytes = 100;
    select(ViewModel::Webp, 0);
    auto item = MediaItem::create(transparentCorner(), settings, advanced, provider);
    ASSERT_EQ(engine->heldPaths.size(), 1u);
    select(ViewModel::Png, 1);
    engine->release(0);
    waitFinal(item);
    EXPECT_EQ(item->state(), MediaItem::DoneState);
    const auto reports = log.containing("category=Compression action=Finish");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find("| output-format webp | optimization auto-"), std::string::npos)
        << reports[0].message;
}

namespace {

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    out << quint32(data.size());
    chunk.append(type, 4).append(data);
    const QByteArray crcd = chunk.mid(4);
    const quint32 crc = ::crc32(0, reinterpret_cast<const Bytef*>(crcd.constData()), uInt(crcd.size()));
    QByteArray tail;
    QDataStream(&tail, QIODevice::WriteOnly) << crc;
    return chunk + tail;
}

QByteArray bigEndian(std::initializer_list<quint32> words)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (const quint32 word : words)
        out << word;
    return bytes;
}

// A PNG of 32 x 32 RGB pixels, one colour a frame: frames beyond the first
// make it an APNG (its default picture, IDAT, is the first frame); actlLate
// places the acTL chunk after IDAT, where no reader takes it.
QByteArray framesPng(const QVector<QColor>& colours, bool actlLate = false)
{
    constexpr int side = 32;
    const auto frameData = [](const QColor& colour) {
        QByteArray raw;
        for (int y = 0; y < side; ++y) {
            raw.append('\0');
            for (int x = 0; x < side; ++x)
                raw.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
        }
        uLongf size = compressBound(uLong(raw.size()));
        QByteArray packed(int(size), '\0');
        EXPECT_EQ(::compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                      reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size())),
            Z_OK);
        packed.resize(int(size));
        return packed;
    };
    const auto frameControl = [](quint32 sequence) {
        // Sequence, size, offset, a delay of 1/10 s, no disposal or blending.
        return bigEndian({sequence, side, side, 0, 0}) + QByteArray::fromHex("0001000a0000");
    };
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", bigEndian({side, side}) + QByteArray::fromHex("0802000000"));
    const QByteArray actl = pngChunk("acTL", bigEndian({quint32(colours.size()), 0}));
    quint32 sequence = 0;
    if (colours.size() > 1 && !actlLate)
        png += actl + pngChunk("fcTL", frameControl(sequence++));
    png += pngChunk("IDAT", frameData(colours.first()));
    if (actlLate)
        png += actl;
    for (int i = 1; i < colours.size(); ++i) {
        png += pngChunk("fcTL", frameControl(sequence++));
        png += pngChunk("fdAT", bigEndian({sequence++}) + frameData(colours[i]));
    }
    return png + pngChunk("IEND", QByteArray());
}

QByteArray little24(int value)
{
    const char bytes[] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF)};
    return QByteArray(bytes, 3);
}

QByteArray little32(quint32 value)
{
    return little24(int(value & 0xFFFFFF)) + char(value >> 24);
}

QByteArray riffChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk = QByteArray(type, 4) + little32(quint32(data.size())) + data;
    if (data.size() % 2)
        chunk.append('\0');
    return chunk;
}

// A still 32 x 32 WebP of one colour, as Qt's writer codes it.
QByteArray stillWebp(const QColor& colour)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray webp;
    QBuffer buffer(&webp);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "WEBP", 100));
    return webp;
}

// An animated 32 x 32 WebP, one colour a frame, each frame the bitstream
// chunk of Qt's still WebP of that colour.
QByteArray animatedWebp(const QVector<QColor>& colours)
{
    QByteArray body = riffChunk("VP8X", QByteArray(1, '\x02') + QByteArray(3, '\0') + little24(31) + little24(31));
    body += riffChunk("ANIM", QByteArray(4, '\0') + QByteArray(2, '\0'));
    for (const QColor& colour : colours) {
        const QByteArray still = stillWebp(colour);
        // RIFF, its size and WEBP, then the one bitstream chunk.
        const QByteArray bitstream = still.mid(12);
        EXPECT_TRUE(bitstream.startsWith("VP8L") || bitstream.startsWith("VP8 "));
        body += riffChunk("ANMF", little24(0) + little24(0) + little24(31) + little24(31) + little24(100)
                + QByteArray(1, '\0') + bitstream);
    }
    return "RIFF" + little32(quint32(body.size() + 4)) + "WEBP" + body;
}

// A GIF of 8 x 8 pixels, one colour a frame.
QByteArray framesGif(const QVector<QColor>& colours)
{
    QVector<QRgb> table;
    for (const QColor& colour : colours)
        table.append(colour.rgb());
    QVector<QImage> frames;
    for (int i = 0; i < colours.size(); ++i) {
        QImage frame(8, 8, QImage::Format_Indexed8);
        frame.setColorTable(table);
        frame.fill(uint(i));
        frames.append(frame);
    }
    return lumora::test::indexedGif(frames, 10, true);
}

// 300 x 200 grey: a gradient across with noise of the amplitude given; with
// alpha, a second channel that grows down. The same pixels each run.
lumora::image::Image noisyGray(int amplitude, bool alpha)
{
    const int width = 300, height = 200, channels = alpha ? 2 : 1;
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> spread(-amplitude, amplitude);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(static_cast<uint8_t>(std::clamp(40 + x * 170 / width + spread(noise), 0, 255)));
            if (alpha)
                pixels.push_back(static_cast<uint8_t>(60 + y));
        }
    }
    return lumora::image::Image(std::move(pixels), width, height, width * channels, channels);
}

// A grey (or grey and alpha) PNG of the pixels, its data stored without
// compression: a lossy PNG of 70 % of its size is within reach.
QByteArray storedGrayPng(const lumora::image::Image& image)
{
    QByteArray rows;
    for (int y = 0; y < image.height(); ++y) {
        rows.append('\0');
        rows.append(reinterpret_cast<const char*>(image.data()) + y * image.stride(), image.width() * image.channels());
    }
    uLongf size = compressBound(uLong(rows.size()));
    QByteArray stored(int(size), '\0');
    EXPECT_EQ(::compress2(reinterpret_cast<Bytef*>(stored.data()), &size,
                  reinterpret_cast<const Bytef*>(rows.constData()), uLong(rows.size()), 0),
        Z_OK);
    stored.resize(int(size));
    const char colourType = image.channels() == 2 ? '\x04' : '\0';
    return QByteArray("\x89PNG\r\n\x1a\n", 8)
        + pngChunk("IHDR",
            bigEndian({quint32(image.width()), quint32(image.height())}) + QByteArray("\x08", 1) + colourType
                + QByteArray(3, '\0'))
        + pngChunk("IDAT", stored) + pngChunk("IEND", QByteArray());
}

// The warnings and errors logged, for a failure's message.
std::string warnings(const lumora::test::LogCapture& log)
{
    std::string text;
    for (const auto& record : log.records()) {
        if (record.severity >= lumora::severity_level::warning)
            text += record.message + "\n";
    }
    return text;
}

} // namespace

// The preset that keeps PNGs lossless hands a grey PNG to the engine as one
// channel (two with alpha) only when it is written lossless: a target size
// is written by the lossy writer, which takes colour.
TEST_F(MediaItemTest, GrayPngsWithTheLosslessPresetAreWrittenInEveryMode)
{
    auto settings = realSettings();
    ASSERT_TRUE(settings->pngIsLossless());
    enum class Mode { Auto, Percent, Kilobytes };
    struct Case {
        const char* name;
        bool alpha;
        Mode mode;
        int output;
        // Colour type of the output written lossless; -1: written lossy.
        int colourType;
    };
    for (const Case& c : {Case{"gray-auto", false, Mode::Auto, ViewModel::SameAsInput, 0},
             Case{"alpha-auto", true, Mode::Auto, ViewModel::Png, 4},
             Case{"gray-percent", false, Mode::Percent, ViewModel::SameAsInput, -1},
             Case{"alpha-percent", true, Mode::Percent, ViewModel::SameAsInput, -1},
             Case{"gray-percent-png", false, Mode::Percent, ViewModel::Png, -1},
             Case{"gray-kb", false, Mode::Kilobytes, ViewModel::Png, -1},
             Case{"alpha-kb", true, Mode::Kilobytes, ViewModel::SameAsInput, -1}}) {
        SCOPED_TRACE(c.name);
        const QByteArray png = storedGrayPng(noisyGray(c.alpha ? 16 : 10, c.alpha));
        const QString input = writeBytes(QStringLiteral("%1.png").arg(c.name), png);
        select(c.output, c.mode == Mode::Auto ? 0 : 2);
        if (c.mode == Mode::Percent) {
            advanced->unitList()->setIndex(3);
            advanced->setFileSizePercent(30);
        } else if (c.mode == Mode::Kilobytes) {
            advanced->unitList()->setIndex(1);
            advanced->setFileSize(std::round(png.size() * 0.7 / 1024));
        }
        log.clear();
        auto item = make(input, settings);
        waitFinal(item);
        EXPECT_EQ(item->state(), MediaItem::DoneState) << warnings(log);
        if (item->state() != MediaItem::DoneState)
            continue;
        const QImage written(item->outputFilePath());
        EXPECT_EQ(written.size(), QSize(300, 200));
        EXPECT_EQ(written.hasAlphaChannel(), c.alpha);
        if (c.colourType >= 0) {
            EXPECT_EQ(pngColourType(item->outputFilePath()), c.colourType);
        }
    }
}

// A pasted grey picture alike.
TEST_F(MediaItemTest, PastedGrayPictureWithTheLosslessPresetIsWrittenInEveryMode)
{
    auto settings = realSettings();
    ASSERT_TRUE(settings->pngIsLossless());
    const lumora::image::Image pixels = noisyGray(10, false);
    const QImage pasted =
        QImage(pixels.data(), pixels.width(), pixels.height(), pixels.stride(), QImage::Format_Grayscale8).copy();
    struct Case {
        int optimization;
        int colourType;
    };
    for (const Case& c : {Case{0, 0}, Case{2, -1}}) {
        SCOPED_TRACE(c.optimization);
        select(ViewModel::Png, c.optimization);
        advanced->unitList()->setIndex(3);
        advanced->setFileSizePercent(30);
        log.clear();
        auto item = MediaItem::create(pasted, settings, advanced, provider);
        waitFinal(item);
        EXPECT_EQ(item->state(), MediaItem::DoneState) << warnings(log);
        if (item->state() != MediaItem::DoneState)
            continue;
        EXPECT_EQ(QImage(item->outputFilePath()).size(), pasted.size());
        if (c.colourType >= 0) {
            EXPECT_EQ(pngColourType(item->outputFilePath()), c.colourType);
        }
    }
}

// The engine writes one frame: an animated picture (an APNG, an animated
// WebP) whose output is of its own type fails before it is decoded with a
// line that says so, where its first frame came out as Done with savings
// measured against the whole animation. Converted to another type it keeps
// its first frame, as asked; still pictures of those types are compressed.
// Its type is the one its reader reads, whatever its suffix says; "Same as
// Input" keeps it in its own, whatever it is read as.
TEST_F(MediaItemTest, AnimatedPictureKeptInItsTypeFailsAndIsConvertedToAnother)
{
    const QVector<QColor> three{Qt::red, Qt::green, Qt::blue};
    const QByteArray apng = framesPng(three);
    const QByteArray webp = animatedWebp(three);
    const QByteArray gif = framesGif({Qt::red, Qt::blue});
    {
        // The fixtures are what the readers take them for.
        QBuffer webpBuffer(const_cast<QByteArray*>(&webp));
        QImageReader webpReader(&webpBuffer, "webp");
        ASSERT_TRUE(webpReader.supportsAnimation());
        ASSERT_EQ(webpReader.imageCount(), 3);
        QBuffer gifBuffer(const_cast<QByteArray*>(&gif));
        QImageReader gifReader(&gifBuffer, "gif");
        ASSERT_EQ(gifReader.imageCount(), 2);
        ASSERT_EQ(QImage::fromData(apng, "PNG").pixelColor(5, 5), QColor(Qt::red));
    }
    const std::vector<FramesCase> cases{
        {"same.png", apng, ViewModel::SameAsInput, 1, MediaItem::AnimationIsNotSupportedError},
        {"chosen.png", apng, ViewModel::Png, 0, MediaItem::AnimationIsNotSupportedError},
        {"same.webp", webp, ViewModel::SameAsInput, 1, MediaItem::AnimationIsNotSupportedError},
        {"chosen.webp", webp, ViewModel::Webp, 0, MediaItem::AnimationIsNotSupportedError},
        // Conversions keep the first frame.
        {"topng.webp", webp, ViewModel::Png, 1, MediaItem::NoError},
        {"tojpeg.webp", webp, ViewModel::Jpeg, 0, MediaItem::NoError},
        {"towebp.png", apng, ViewModel::Webp, 0, MediaItem::NoError},
        {"topng.gif", gif, ViewModel::Png, 0, MediaItem::NoError},
        // GIF is no output: "Same as Input" has none for it.
        {"same.gif", gif, ViewModel::SameAsInput, 0, MediaItem::InvalidFormatError},
        // Still pictures of the types that animate.
        {"still.webp", stillWebp(Qt::red), ViewModel::SameAsInput, 1, MediaItem::NoError},
        {"still.png", framesPng({Qt::red}), ViewModel::SameAsInput, 1, MediaItem::NoError},
        {"late.png", framesPng(three, true), ViewModel::SameAsInput, 1, MediaItem::NoError},
        // Misnamed: the type read decides, not the suffix.
        {"webpnamed.png", webp, ViewModel::Webp, 0, MediaItem::AnimationIsNotSupportedError},
        {"apngnamed.webp", apng, ViewModel::Png, 0, MediaItem::AnimationIsNotSupportedError},
        {"gifnamed.webp", gif, ViewModel::Webp, 0, MediaItem::NoError},
        {"stillpngnamed.webp", framesPng({Qt::red}), ViewModel::Webp, 0, MediaItem::NoError},
        {"webpkept.png", webp, ViewModel::SameAsInput, 1, MediaItem::AnimationIsNotSupportedError},
        {"gifkept.png", gif, ViewModel::SameAsInput, 1, MediaItem::AnimationIsNotSupportedError},
    };
    auto settings = realSettings();
    for (const FramesCase& c : cases)
        checkFramesCase(c, settings, c.bytes == gif ? QSize(8, 8) : QSize(32, 32));
}

// A HEIF image sequence: the engine's HEIF decoder decodes its primary image
// alone. Kept in its own type it fails as an animated picture does, where it
// came out as one frame, Done; converted to another type it keeps that
// frame. A still HEIC is compressed as before.
TEST_F(MediaItemTest, HeifSequenceKeptInItsTypeFailsAndIsConvertedToAnother)
{
    std::vector<uint8_t> pixels(32 * 32 * 3);
    for (size_t i = 0; i < pixels.size(); i += 3)
        pixels[i] = 255;
    lumora::image::lumheif::Codec codec;
    const auto encoded = codec.encode(lumora::image::Image(std::move(pixels), 32, 32, 32 * 3, 3), 90);
    const auto bytesOf = [](const std::vector<uint8_t>& file) {
        return QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()));
    };
    const QByteArray still = bytesOf(encoded);
    const QByteArray sequence = bytesOf(lumora::test::heifSequenceFile(encoded, {"", "msf1", "pict", 0}));
    const std::vector<FramesCase> cases{
        {"same.heic", sequence, ViewModel::SameAsInput, 1, MediaItem::AnimationIsNotSupportedError},
        {"chosen.heic", sequence, ViewModel::Heic, 0, MediaItem::AnimationIsNotSupportedError},
        // Read by Qt's HEIF reader: the type read decides.
        {"heifnamed.jpg", sequence, ViewModel::Heic, 0, MediaItem::AnimationIsNotSupportedError},
        {"heifkept.jpg", sequence, ViewModel::SameAsInput, 0, MediaItem::AnimationIsNotSupportedError},
        // Conversions keep the primary image.
        {"topng.heic", sequence, ViewModel::Png, 0, MediaItem::NoError},
        {"tojpeg.heic", sequence, ViewModel::Jpeg, 0, MediaItem::NoError},
        {"still.heic", still, ViewModel::SameAsInput, 1, MediaItem::NoError},
        {"chosenstill.heic", still, ViewModel::Heic, 0, MediaItem::NoError},
    };
    auto settings = realSettings();
    for (const FramesCase& c : cases)
        checkFramesCase(c, settings, QSize(32, 32));
}

// Whatever is thrown on a decode thread fails that item with its line; the
// program goes on and the next item is compressed.
TEST_F(MediaItemTest, ThrowOnADecodeThreadFailsOnlyItsItem)
{
    MediaItem::setDecodeHookForTesting([](const QString& path) {
        if (path.endsWith(QLatin1String("thrown.png")))
            throw std::length_error("thrown for the test");
    });
    auto settings = realSettings();
    select(ViewModel::Jpeg);
    auto thrown = make(writeImage("thrown.png", transparentCorner()), settings);
    auto next = make(writeImage("next.png", transparentCorner()), settings);
    waitFinal(thrown);
    waitFinal(next);
    MediaItem::setDecodeHookForTesting({});
    EXPECT_EQ(thrown->state(), MediaItem::ErrorState);
    EXPECT_EQ(thrown->error(), MediaItem::InvalidFormatError);
    EXPECT_EQ(log.count("not decoded (thrown for the test): " + thrown->inputFilePath().toStdString()), 1u);
    std::string nextLines;
    for (const auto& record : log.containing(next->inputFilePath().toStdString()))
        nextLines += record.message + "\n";
    EXPECT_EQ(next->state(), MediaItem::DoneState) << "error " << next->error() << "\n" << nextLines;
    // The next item's slot goes with the engine's completion, which may be
    // let go of on the engine's thread just after the item is done.
    processEventsWhile([&] { return settings->decodeQueue()->running() != 0; });
    EXPECT_EQ(settings->decodeQueue()->running(), 0u) << "the thrown item's slot is given back";
}

// Pictures that end as errors say why, each in one line that names the file:
// a PNG whose reader gives nothing (its pixel data cut), and a picture the
// engine fails.
TEST_F(MediaItemTest, EveryFailedItemSaysWhy)
{
    auto settings = fakeSettings();
    select(ViewModel::Jpeg);
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(200, 90, 30));
    const QString good = writeImage("good.png", photo);
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray cut = file.readAll();
    // The header and the first bytes of the pixel data, no more.
    cut.truncate(cut.indexOf("IDAT") + 12);
    const QString unreadable = writeBytes("cut.png", cut);
    auto undecodable = make(unreadable, settings);
    waitFinal(undecodable);
    EXPECT_EQ(undecodable->error(), MediaItem::InvalidFormatError);
    const auto lines = log.containing(unreadable.toStdString());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message.rfind("the reader gave no picture (", 0), 0u) << lines[0].message;
    EXPECT_EQ(lines[0].message.find("(no reason given)"), std::string::npos) << lines[0].message;

    engine->answer = lumora::pixshrink::makeErrorCode(1);
    auto failed = make(good, settings);
    waitFinal(failed);
    EXPECT_EQ(failed->error(), MediaItem::CompressError);
    EXPECT_EQ(log.count("the engine failed (" + engine->answer.message() + "), not compressed: " + good.toStdString()),
        1u);
}

// A lossy PNG of more colours than its quality lets the quantiser keep is
// refused by the engine: the engine's line, which gives the reason, names
// the item's output, and the item's line names its input.
TEST_F(MediaItemTest, ALossyPngTheQuantiserRefusesIsNamedInTheEnginesLine)
{
    auto settings = realSettings();
    settings->setPngIsLossless(false);
    settings->setPngQuality(100);
    select(ViewModel::Png);
    QImage noise(64, 64, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000u);
    auto item = make(writeImage("noise.png", noise), settings);
    waitFinal(item);
    EXPECT_EQ(item->error(), MediaItem::CompressError);
    EXPECT_EQ(log.count("the engine failed (Unexpected error), not compressed: " + item->inputFilePath().toStdString()),
        1u);
    const auto lines = log.containing("pnglossy::Codec::quantizeImage: error ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find(", not written: " + item->outputFilePath().toStdString()), std::string::npos)
        << lines[0].message;
}

// A stored tool-bar or preset index that is no entry of its list gives the
// item the default entry the list shows, and the stored value stays.
TEST_F(MediaItemTest, StoredIndexesOutsideTheirListsGiveItemsTheDefaultsShown)
{
    struct Case {
        QByteArray ini; // [ToolBarSettings] lines, then [Settings] ones
        const char* keptKey; // holds its stored value afterwards; null: none to check
        int outputType;
        const char* extension;
        uint64_t quality; // 0: none
        bool lossless;
        uint64_t keptPercent; // of the input kept as the target; 0: no target
        const char* report;
    };
    const char* const sameAsInputAutoSoft = "| output-format same-as-input | optimization auto-soft";
    const char* const jpegAutoSoft = "| output-format jpeg | optimization auto-soft";
    const char* const percentTarget = "| output-format png | optimization file-size-percent";
    const Case cases[] = {
        {"extensionType=2\n[Settings]\nqualityPresetIndex=1\n", nullptr, ViewModel::Jpeg, "jpeg", 50, false, 0,
            "| output-format jpeg | optimization auto-medium"},
        {"extensionType=9\n", "ToolBarSettings/extensionType", ViewModel::Png, "png", 0, true, 0,
            sameAsInputAutoSoft},
        {"extensionType=-1\n", "ToolBarSettings/extensionType", ViewModel::Png, "png", 0, true, 0,
            sameAsInputAutoSoft},
        {"extensionType=2abc\n", "ToolBarSettings/extensionType", ViewModel::Png, "png", 0, true, 0,
            sameAsInputAutoSoft},
        {"extensionType=2\noptimization=5\n", "ToolBarSettings/optimization", ViewModel::Jpeg, "jpeg", 75, false, 0,
            jpegAutoSoft},
        {"extensionType=2\noptimization=-1\n", "ToolBarSettings/optimization", ViewModel::Jpeg, "jpeg", 75, false, 0,
            jpegAutoSoft},
        {"extensionType=1\noptimization=2\nunitSize=1\nfileSize=2\n", nullptr, ViewModel::Png, "png", 0, false, 0,
            "| output-format png | optimization file-size-weight"},
        {"extensionType=1\noptimization=2\nunitSize=4\nfileSize=2\nfileSizePercent=30\n", "ToolBarSettings/unitSize",
            ViewModel::Png, "png", 0, false, 70, percentTarget},
        {"extensionType=1\noptimization=2\nunitSize=-1\nfileSize=2\nfileSizePercent=30\n",
            "ToolBarSettings/unitSize", ViewModel::Png, "png", 0, false, 70, percentTarget},
        {"extensionType=1\noptimization=2\nunitSize=MB\nfileSize=2\nfileSizePercent=30\n",
            "ToolBarSettings/unitSize", ViewModel::Png, "png", 0, false, 70, percentTarget},
        {"extensionType=2\n[Settings]\nqualityPresetIndex=7\n", "Settings/qualityPresetIndex", ViewModel::Jpeg,
            "jpeg", 75, false, 0, jpegAutoSoft},
        {"extensionType=2\n[Settings]\nqualityPresetIndex=1.5\n", "Settings/qualityPresetIndex", ViewModel::Jpeg,
            "jpeg", 75, false, 0, jpegAutoSoft},
    };
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QByteArray(c.ini).replace('\n', ' ').constData());
        store.seed("[ToolBarSettings]\n" + c.ini);
        const QVariant before = c.keptKey ? store.value(c.keptKey) : QVariant();
        advanced = QSharedPointer<ViewModel::AdvancedCompressingSettings>::create();
        auto settings = fakeSettings();
        engine->writeBytes = 10;
        log.clear();
        const QString input = writeImage(QStringLiteral("stored%1.png").arg(row++), picture);
        auto item = make(input, settings);

        EXPECT_EQ(item->outputType(), c.outputType);
        EXPECT_EQ(item->outputExtension(), c.extension);
        const uint64_t weight = c.keptPercent ? item->inputBytes() * c.keptPercent / 100 : 0;
        const auto parameters = item->compressionParameters();
        EXPECT_EQ(parameters.quality.value_or(0), c.quality);
        EXPECT_EQ(parameters.compressionType == lumora::pixshrink::CompressionType::Lossless, c.lossless);
        if (c.keptPercent) {
            EXPECT_EQ(parameters.desiredWeight.value_or(0), weight);
        } else if (c.quality || c.lossless) {
            EXPECT_FALSE(parameters.desiredWeight);
        } else {
            EXPECT_EQ(parameters.desiredWeight.value_or(0), 2048u);
        }

        waitFinal(item);
        EXPECT_EQ(item->state(), MediaItem::DoneState) << item->error();
        EXPECT_EQ(engine->imageParameters.size(), 1u);
        if (!engine->imageParameters.empty()) {
            EXPECT_EQ(engine->imageParameters.front().quality.value_or(0), c.quality);
            EXPECT_EQ(
                engine->imageParameters.front().desiredWeight.value_or(0), parameters.desiredWeight.value_or(0));
        }
        const auto reports = log.containing("category=Compression action=Finish");
        EXPECT_EQ(reports.size(), 1u);
        if (!reports.empty()) {
            EXPECT_NE(reports[0].message.find(c.report), std::string::npos) << reports[0].message;
        }
        if (c.keptKey) {
            EXPECT_EQ(store.value(c.keptKey), before);
        }
    }
}

#include "app/MediaItem.h"

#include "app/AdvancedCompressingSettings.h"
#include "app/DecodeQueue.h"
#include "picture/EnginePixels.h"
#include "picture/ExtensionType.h"
#include "picture/PictureBound.h"
#include "app/Settings.h"
#include "base/CaughtException.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/qml/ImageProvider.h"
#include "base/qml/Transform.h"
#include "feedback/Analytics.h"
#include "gui/ListModelWithIndex.h"
#include "lumora/Files.h"
#include "lumora/MakeSharedHelper.h"
#include "lumora/AsyncContext.h"
#include "lumora/compressor/ApplicationContext.h"
#include "lumora/docshrink/ErrorCategory.h"
#include "lumora/pixshrink/ErrorCategory.h"
#include "picture/PictureDecoder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace ViewModel {

namespace {

std::mutex folderTestMutex;
MediaItem::FolderWritableTest folderTest;

// A target in bytes, truncated to whole bytes. The settings' largest target
// is 2^64 as a double, which a plain cast leaves undefined: 2^64 and more give
// the largest 64-bit value.
uint64_t wholeBytes(double bytes)
{
    if (!(bytes < 18446744073709551616.0))
        return std::numeric_limits<uint64_t>::max();
    return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}

// The code both of the engine's writers give when their result was not
// written (an output name taken meanwhile among the causes). Another code
// may come with the result written all the same (a target size not reached).
bool resultNotWritten(const std::error_code& code)
{
    return code.value() == 1
        && (code.category() == lumora::pixshrink::errorCategory()
            || code.category() == lumora::docshrink::errorCategory());
}

// The format a suffix names as the decoder reads it: "jfif" is JPEG too,
// though no output is written under it.
int formatOfSuffix(const QString& suffix)
{
    if (suffix.compare(QLatin1String("jfif"), Qt::CaseInsensitive) == 0)
        return Jpeg;
    return extensionTypeFromSuffix(suffix);
}

// Whether two suffixes name one format: "jpg", "jpeg" and "jfif" do, as do
// "heif" and "heic".
bool sameFormat(const QString& input, const QString& output)
{
    const int type = formatOfSuffix(input);
    return input == output || (type != Unknown && type == formatOfSuffix(output));
}

// The largest honest picture of every input format decodes well within it
// on a loaded two-core machine; one that does not is not a picture to wait for.
constexpr std::chrono::milliseconds defaultDecodeTimeLimit{120000};
std::atomic<int64_t> decodeTimeLimitMs{defaultDecodeTimeLimit.count()};

std::mutex decodeHookMutex;
std::function<void(const QString&)> decodeHook;

std::function<void(const QString&)> openedHook;

void runHook(const std::function<void(const QString&)>& which, const QString& path)
{
    std::function<void(const QString&)> hook;
    {
        std::lock_guard<std::mutex> lock(decodeHookMutex);
        hook = which;
    }
    if (hook)
        hook(path);
}

void runDecodeHook(const QString& path)
{
    runHook(decodeHook, path);
}

bool isFolderWritable(const QString& folder)
{
    std::lock_guard<std::mutex> lock(folderTestMutex);
    return folderTest ? folderTest(folder) : QFileInfo(folder).isWritable();
}

// The input's status, a link followed as the decode's open follows it: 0, or
// the errno value when it cannot be looked at.
int inputStatus(const QString& path, struct stat& status)
{
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? 0 : errno;
}

QString cannotBeRead(int error)
{
    return QStringLiteral("the file cannot be read (%1), not read").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// The first bytes of PostScript, plain or in a DOS EPS wrapper.
bool isPostScriptHead(const QByteArray& bytes)
{
    return bytes.startsWith("%!PS") || bytes.startsWith(QByteArray("\xC5\xD0\xD3\xC6", 4));
}

// PostScript would start an interpreter in Qt's readers: refused by suffix
// and by its first bytes, whatever the suffix. An open or read of them that
// fails leaves it unknown: false, with unread set to the item's line.
bool isPostScript(const QString& path, const QString& extension, QString& unread)
{
    if (extension == QLatin1String("eps") || extension == QLatin1String("epsf") || extension == QLatin1String("epsi"))
        return true;
    // Opened as the decode opens it: a path turned into a FIFO meanwhile
    // does not block the window's thread.
    int openError = 0;
    const auto file = lumora::openRegularFile(QFile::encodeName(path).toStdString(), &openError);
    if (!file) {
        // Swapped meanwhile for a FIFO, device or folder, which is never read.
        unread = openError == EINVAL || openError == EISDIR ? QStringLiteral("not a regular file, not read")
                                                            : cannotBeRead(openError);
        return false;
    }
    char bytes[4];
    errno = 0;
    if (std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes) {
        // A file shorter than that is none.
        if (std::ferror(file.get()))
            unread = cannotBeRead(errno != 0 ? errno : EIO);
        return false;
    }
    return isPostScriptHead(QByteArray(bytes, sizeof bytes));
}

int channelsOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
        return 1;
    case QImage::Format_RGB888:
        return 3;
    case QImage::Format_RGBA8888:
        return 4;
    default:
        return -1;
    }
}

QString reportedExtension(const QString& inputPath, const QString& extension)
{
    static const QStringList accepted{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("pdf"),
        QStringLiteral("bmp"), QStringLiteral("jfif"), QStringLiteral("raw"), QStringLiteral("gif"),
        QStringLiteral("ico"), QStringLiteral("svg"), QStringLiteral("eps")};
    if (inputPath.isEmpty())
        return QString();
    return accepted.contains(extension) ? extension : QStringLiteral("other");
}

// What stands at the output's name now, a link not followed: 0, or the errno
// value when the name cannot be looked at.
int outputStatus(const QString& path, struct stat& status)
{
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? 0 : errno;
}

// Whether status, what stands at the output's name, is the file written,
// unchanged since. A file system that numbers a file anew each time it reads
// it in (vfat, exfat, FUSE) is asked only when the number differs; unasked
// gets the errno value when it cannot be asked.
bool standsAsWritten(
    const QString& path, const struct stat& status, const lumora::WrittenFile& written, int* unasked)
{
    if (written.isUnchanged(status))
        return true;
    errno = 0;
    const auto type = lumora::WrittenFile::fileSystemTypeAt(QFile::encodeName(QFileInfo(path).path()).toStdString());
    if (!type && unasked)
        *unasked = errno != 0 ? errno : EIO;
    return written.isUnchanged(status, type);
}

// The same for what stands at the output's name now, a link not followed.
bool standsAsWritten(const QString& path, const lumora::WrittenFile& written, int* unasked)
{
    struct stat status {};
    return outputStatus(path, status) == 0 && standsAsWritten(path, status, written, unasked);
}

// Empty when the output's name still stands for the file the engine placed
// there, changed since or not; else why not, as the item's line says it.
QString notTheFileWritten(const QString& path, const lumora::WrittenFile& written)
{
    struct stat status {};
    const int error = outputStatus(path, status);
    if (error == ENOENT)
        return QStringLiteral("the output %1 was removed meanwhile by another program, not compressed")
            .arg(Base::Log::oneLine(path));
    if (error != 0)
        return QStringLiteral("the output %1 cannot be looked at (%2), not compressed")
            .arg(Base::Log::oneLine(path), QString::fromLocal8Bit(std::strerror(error)));
    const bool sameNumber =
        static_cast<uint64_t>(status.st_dev) == written.device && static_cast<uint64_t>(status.st_ino) == written.inode;
    if (!sameNumber && !standsAsWritten(path, status, written, nullptr))
        return QStringLiteral("the output %1 was replaced meanwhile by another program and is kept, not compressed")
            .arg(Base::Log::oneLine(path));
    return QString();
}

// The picture in the engine's pixels (gray and alpha as RGBA, which
// toGrayAlphaImage reads).
void convertForEngine(QImage& image, EnginePixels pixels, int outputType)
{
    switch (pixels) {
    case EnginePixels::Gray:
        image = image.convertToFormat(QImage::Format_Grayscale8);
        return;
    case EnginePixels::GrayAlpha:
    case EnginePixels::Rgba:
        image = image.convertToFormat(QImage::Format_RGBA8888);
        return;
    case EnginePixels::Rgb:
        break;
    }
    if (outputType == Jpeg && image.hasAlphaChannel()) {
        // Transparent pixels turn white, not black.
        image = image.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < image.height(); ++y) {
            uchar* pixel = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x, pixel += 4) {
                if (pixel[3] == 0) {
                    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
                }
            }
        }
    }
    image = image.convertToFormat(QImage::Format_RGB888);
}

// Decodes the request for the output; true when the picture came and the
// engine takes it, its pixels in preview and engineImage. losslessHint is
// taken by the pictures gray names, by the format the decoder read, as its
// rules took it; any other has none.
bool decodeInput(Picture::DecodeRequest& request, const QString& name, int outputType, QImage& preview,
    lumora::image::Image& engineImage, boost::optional<bool> losslessHint, LosslessGray gray,
    InputDecoding& decoding, uint64_t& fileBytes)
{
    request.timeLimit = decoding.timeLimit;
    request.engineOutput = outputType;
    request.losslessGray = losslessHint.value_or(false) ? gray : LosslessGray::None;
    request.engineCoding = decoding.coding;
    // The engine writes one frame: an animated picture kept in its own type
    // would come out as its first frame. Its type is the one the decoder's
    // reader reads, which a misnamed file's suffix does not tell.
    request.refuseAnimation = decoding.keepsInputType ? Picture::DecodeRequest::RefuseAnimation::Every
                                                      : Picture::DecodeRequest::RefuseAnimation::OfOutputType;
    Picture::DecodeResult result = decoding.decoder.decode(request, decoding.admit, decoding.cancel);
    decoding.slot = std::move(result.slot);
    switch (result.outcome) {
    case Picture::DecodeResult::Outcome::Decoded: {
        if (!takesLosslessGray(request.losslessGray, result.type, request.inputType))
            losslessHint = boost::none;
        // Counted before a pixel is converted: the rules could not tell
        // whether the picture is gray or has alpha.
        const QString refusal =
            engineImageRefusal(result.frames.front(), outputType, losslessHint, decoding.coding, name);
        if (!refusal.isEmpty()) {
            Base::Log().warning(QStringLiteral("MediaItem"), refusal);
            return false;
        }
        preview = result.frames.front();
        engineImage = toEngineImage(preview, outputType, losslessHint);
        fileBytes = result.fileBytes;
        decoding.readType = result.type;
        return true;
    }
    case Picture::DecodeResult::Outcome::Refused:
        decoding.animated = result.animation == Picture::DecodeResult::Animation::Several
            || result.animation == Picture::DecodeResult::Animation::Unknown;
        Base::Log().warning(QStringLiteral("MediaItem"), result.message);
        break;
    case Picture::DecodeResult::Outcome::Failed:
    case Picture::DecodeResult::Outcome::Undecodable:
        Base::Log().warning(QStringLiteral("MediaItem"), result.message);
        break;
    case Picture::DecodeResult::Outcome::Cancelled:
        break;
    }
    return false;
}

} // namespace

bool loadInputImage(const QString& path, int inputType, int outputType, QImage& preview,
    lumora::image::Image& engineImage, boost::optional<bool> losslessHint, InputDecoding& decoding)
{
    // The descriptor itself is checked: a FIFO swapped in for the file is not waited for.
    struct stat status {};
    const auto file = lumora::openRegularFile(QFile::encodeName(path).toStdString(), nullptr, &status);
    if (!file) {
        Base::Log().warning(QStringLiteral("MediaItem"),
            QStringLiteral("cannot be opened as a regular file, not read: %1").arg(Base::Log::oneLine(path)));
        return false;
    }
    decoding.inputBytes = static_cast<uint64_t>(status.st_size);
    runHook(openedHook, path);
    Picture::DecodeRequest request;
    request.fd = ::fileno(file.get());
    request.name = path;
    request.inputType = inputType;
    // The picture is of the bytes the decoder read, which a file still
    // being written had more of than when it was opened here.
    uint64_t fileBytes = 0;
    if (decodeInput(request, Base::Log::oneLine(path), outputType, preview, engineImage, losslessHint,
            LosslessGray::ReadAsPng, decoding, fileBytes))
        decoding.inputBytes = fileBytes;
    return true;
}

void loadPastedImage(const QByteArray& bytes, int outputType, QImage& preview, lumora::image::Image& engineImage,
    boost::optional<bool> losslessHint, InputDecoding& decoding)
{
    Picture::DecodeRequest request;
    request.bytes = bytes;
    request.name = QStringLiteral("a pasted picture");
    request.inputType = Unknown;
    decoding.inputBytes = 0;
    // A pasted picture counts as the bytes of its pixels.
    uint64_t fileBytes = 0;
    if (decodeInput(request, request.name, outputType, preview, engineImage, losslessHint, LosslessGray::Any,
            decoding, fileBytes))
        decoding.inputBytes = static_cast<uint64_t>(preview.sizeInBytes());
}

lumora::image::Image toEngineImage(QImage image, int outputType, boost::optional<bool> losslessHint)
{
    const EnginePixels pixels = enginePixels(image, outputType, losslessHint.value_or(false));
    if (pixels == EnginePixels::GrayAlpha)
        return toGrayAlphaImage(image);
    convertForEngine(image, pixels, outputType);
    return lumora::image::Image(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
        channelsOf(image.format()));
}

QString engineImageRefusal(const QImage& image, int outputType, boost::optional<bool> losslessHint,
    EngineCoding coding, const QString& path)
{
    const EnginePixels pixels = enginePixels(image, outputType, losslessHint.value_or(false));
    return engineRefusal(
        pixels, image.width(), image.height(), outputType, coding, QStringLiteral("not compressed"), path);
}

EngineCoding engineCoding(const lumora::pixshrink::Parameters& parameters)
{
    if (parameters.compressionType == lumora::pixshrink::CompressionType::Lossless)
        return EngineCoding::Lossless;
    return parameters.quality || parameters.desiredWeight ? EngineCoding::Lossy : EngineCoding::Unknown;
}

void convertImageForOutput(int outputType, QImage& image, boost::optional<bool> losslessHint)
{
    convertForEngine(image, enginePixels(image, outputType, losslessHint.value_or(false)), outputType);
}

lumora::image::Image toGrayAlphaImage(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(rgba.width()) * static_cast<size_t>(rgba.height()) * 2);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* pixel = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x, pixel += 4) {
            data.push_back(pixel[0]);
            data.push_back(pixel[3]);
        }
    }
    return lumora::image::Image(std::move(data), rgba.width(), rgba.height(), rgba.width() * 2, 2);
}

QSharedPointer<MediaItem> MediaItem::create(const QString& inputPath, QSharedPointer<Settings> settings,
    QSharedPointer<AdvancedCompressingSettings> advancedSettings,
    QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs)
{
    return QSharedPointer<MakeSharedHelper<MediaItem>>::create(inputPath, std::move(settings),
        std::move(advancedSettings), std::move(thumbnailProvider), excludedOutputs);
}

QSharedPointer<MediaItem> MediaItem::create(const QImage& image, QSharedPointer<Settings> settings,
    QSharedPointer<AdvancedCompressingSettings> advancedSettings,
    QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs)
{
    return QSharedPointer<MakeSharedHelper<MediaItem>>::create(image, std::move(settings),
        std::move(advancedSettings), std::move(thumbnailProvider), excludedOutputs);
}

QSharedPointer<MediaItem> MediaItem::createPasted(const QByteArray& bytes, QSharedPointer<Settings> settings,
    QSharedPointer<AdvancedCompressingSettings> advancedSettings,
    QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs)
{
    return QSharedPointer<MakeSharedHelper<MediaItem>>::create(PastedBytes{bytes}, std::move(settings),
        std::move(advancedSettings), std::move(thumbnailProvider), excludedOutputs);
}

void MediaItem::setFolderWritableTest(FolderWritableTest test)
{
    std::lock_guard<std::mutex> lock(folderTestMutex);
    folderTest = std::move(test);
}

void MediaItem::setDecodeTimeLimit(std::chrono::milliseconds limit)
{
    decodeTimeLimitMs = limit.count() > 0 ? limit.count() : defaultDecodeTimeLimit.count();
}

std::chrono::milliseconds MediaItem::decodeTimeLimit()
{
    return std::chrono::milliseconds(decodeTimeLimitMs.load());
}

void MediaItem::setDecodeHookForTesting(std::function<void(const QString& path)> hook)
{
    std::lock_guard<std::mutex> lock(decodeHookMutex);
    decodeHook = std::move(hook);
}

void MediaItem::setOpenedHookForTesting(std::function<void(const QString& path)> hook)
{
    std::lock_guard<std::mutex> lock(decodeHookMutex);
    openedHook = std::move(hook);
}

MediaItem::MediaItem(const QString& inputPath, QSharedPointer<Settings> settings,
    QSharedPointer<AdvancedCompressingSettings> advancedSettings,
    QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs)
    : settings(std::move(settings))
    , advancedSettings(std::move(advancedSettings))
    , thumbnailProvider(std::move(thumbnailProvider))
    , inputFilePath_(inputPath)
{
    struct stat status {};
    const int unreachable = inputFilePath_.isEmpty() ? ENOENT : inputStatus(inputFilePath_, status);
    // A link to nothing, or a path through a file, names nothing; any other
    // failure leaves unknown what is there.
    if (unreachable == ENOENT || unreachable == ENOTDIR) {
        enterError(InvalidInputError, QStringLiteral("no such file, not read"));
        return;
    }
    const QFileInfo info(inputFilePath_);
    inputBytes_ = unreachable == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    inputExtension_ = info.suffix().toLower();
    chooseOutput();
    outputExtension_ = choice_.selected != SameAsInput ? this->advancedSettings->extensionName().toLower()
                                                       : inputExtension_;
    outputFilePath_ = Base::FileSystem::generateUniqueFilePath(this->settings->path(), info.completeBaseName(),
        QStringLiteral(".") + outputExtension_, excludedOutputs);
    if (unreachable != 0) {
        enterError(InvalidInputError, cannotBeRead(unreachable));
        return;
    }
    // A FIFO, device or folder is never read, but its row names it.
    if (!S_ISREG(status.st_mode)) {
        enterError(InvalidInputError, QStringLiteral("not a regular file, not read"));
        return;
    }
    QString unread;
    if (isPostScript(inputFilePath_, inputExtension_, unread)) {
        enterError(InvalidFormatError, QStringLiteral("PostScript is not read"));
        return;
    }
    if (!unread.isEmpty()) {
        enterError(InvalidInputError, unread);
        return;
    }
    if (!hasOutputName())
        return;
    if (!validate())
        return;
    if (inputType() == Pdf)
        compressPdf();
    else
        startImageCompression();
}

// A pasted picture's output: the chosen type, named "Pasted Image".
void MediaItem::choosePastedOutput(const QStringList& excludedOutputs)
{
    chooseOutput();
    outputExtension_ = advancedSettings->extensionName().toLower();
    outputFilePath_ = Base::FileSystem::generateUniqueFilePath(settings->path(), QStringLiteral("Pasted Image"),
        QStringLiteral(".") + outputExtension_, excludedOutputs);
}

MediaItem::MediaItem(const QImage& image, QSharedPointer<Settings> settings,
    QSharedPointer<AdvancedCompressingSettings> advancedSettings,
    QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs)
    : settings(std::move(settings))
    , advancedSettings(std::move(advancedSettings))
    , thumbnailProvider(std::move(thumbnailProvider))
{
    inputBytes_ = static_cast<uint64_t>(image.sizeInBytes());
    choosePastedOutput(excludedOutputs);
    if (!hasOutputName() || !validate())
        return;
    if (image.isNull()) {
        enterError(InvalidFormatError, QStringLiteral("the pasted picture is empty, not compressed"));
        return;
    }
    const QString refusal = engineImageRefusal(
        image, choice_.type, choice_.losslessHint, choice_.coding, QStringLiteral("a pasted picture"));
    if (!refusal.isEmpty()) {
        Base::Log().warning(QStringLiteral("MediaItem"), refusal);
        enterError(InvalidFormatError);
        return;
    }
    const QImage preview = image.copy();
    compressImage(preview, toEngineImage(image, choice_.type, choice_.losslessHint));
}

MediaItem::MediaItem(const PastedBytes& pasted, QSharedPointer<Settings> settings,
    QSharedPointer<AdvancedCompressingSettings> advancedSettings,
    QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs)
    : settings(std::move(settings))
    , advancedSettings(std::move(advancedSettings))
    , thumbnailProvider(std::move(thumbnailProvider))
{
    choosePastedOutput(excludedOutputs);
    if (!hasOutputName() || !validate())
        return;
    if (pasted.bytes.isEmpty()) {
        enterError(InvalidFormatError, QStringLiteral("the pasted picture is empty, not compressed"));
        return;
    }
    if (isPostScriptHead(pasted.bytes)) {
        enterError(InvalidFormatError, QStringLiteral("PostScript is not read"));
        return;
    }
    startImageCompression(pasted.bytes);
}

MediaItem::~MediaItem()
{
    if (decodeCancel_)
        decodeCancel_->cancel();
    if (thumbnailProvider && !thumbnailId.isEmpty())
        thumbnailProvider->removeImage(thumbnailId);
}

QString MediaItem::title() const
{
    return QFileInfo(outputFilePath_).completeBaseName();
}

QString MediaItem::thumbnail() const
{
    return thumbnailId;
}

QString MediaItem::inputPath() const
{
    return inputFilePath_.isEmpty() ? QString() : QUrl::fromLocalFile(inputFilePath_).toString();
}

QString MediaItem::inputSize() const
{
    return sizeText(inputBytes_);
}

QString MediaItem::inputExtension() const
{
    return inputExtension_;
}

QString MediaItem::outputPath() const
{
    return outputFilePath_.isEmpty() ? QString() : QUrl::fromLocalFile(outputFilePath_).toString();
}

QString MediaItem::outputSize() const
{
    return sizeText(outputBytes_);
}

QString MediaItem::outputExtension() const
{
    return outputExtension_;
}

int MediaItem::savings() const
{
    return savingsPercent(inputBytes_, outputBytes_);
}

MediaItem::State MediaItem::state() const
{
    return state_;
}

MediaItem::Error MediaItem::error() const
{
    return error_;
}

bool MediaItem::showInputAvailable() const
{
    return !inputFilePath_.isEmpty() && QFileInfo::exists(inputFilePath_);
}

bool MediaItem::outputAvailable() const
{
    return (state_ == DoneState || state_ == WarningState) && QFileInfo::exists(outputFilePath_);
}

void MediaItem::deleteItem(bool deleteFile)
{
    emit deleteRequested(deleteFile);
}

void MediaItem::deleteItem()
{
    deleteItem(false);
}

void MediaItem::showInput()
{
    if (!inputFilePath_.isEmpty())
        Base::FileSystem::show(inputFilePath_);
}

void MediaItem::showOutput()
{
    if (!outputFilePath_.isEmpty())
        Base::FileSystem::show(outputFilePath_);
}

void MediaItem::viewOutput()
{
    if (!outputFilePath_.isEmpty())
        Base::FileSystem::open(outputFilePath_);
}

bool MediaItem::hasOutputName()
{
    if (!outputFilePath_.isEmpty())
        return outputFolderKnown(QFileInfo(outputFilePath_).absolutePath());
    // Names are looked up in the folder: one that cannot be read is said so.
    if (!outputFolderUsable(settings->path()))
        return false;
    enterError(InvalidOutputError,
        QStringLiteral("no output name in %1 is free or can be looked up, not compressed")
            .arg(Base::Log::oneLine(settings->path())));
    return false;
}

bool MediaItem::validate()
{
    const int t = choice_.type;
    // Only a format is written: any other type, whatever gave it, is none.
    if (t < Png || t > Pdf)
        fail(InvalidFormatError, QStringLiteral("undefined"));
    if (t == Jpeg || t == Pdf) {
        if (choice_.lossless)
            fail(LosslessIsNotSupportedError, QStringLiteral("lossless-is-not-supported"));
        else if (t == Pdf && choice_.fileSize)
            fail(FileSizeIsNotSupportedError, QStringLiteral("file-size-is-not-supported"));
    }
    const int selected = choice_.selected;
    if (inputType() != Pdf && selected == Pdf)
        fail(ImposibleConvertToPdf, QStringLiteral("imposible-convert-to-pdf"));
    else if (inputType() == Pdf && selected != Pdf && selected != SameAsInput)
        fail(ImposibleConvertFromPdf, QStringLiteral("imposible-convert-from-pdf"));
    return state_ != ErrorState;
}

int MediaItem::inputType() const
{
    return extensionTypeFromSuffix(inputExtension_);
}

int MediaItem::outputType() const
{
    return choice_.type;
}

void MediaItem::chooseOutput()
{
    using lumora::pixshrink::CompressionType;
    OutputChoice choice;
    choice.selected = advancedSettings->extensionType();
    choice.type = choice.selected != SameAsInput ? choice.selected : inputType();
    choice.lossless = advancedSettings->isLosslessOptimization();
    choice.fileSize = advancedSettings->fileSizeOptimizationEnabled();
    lumora::pixshrink::Parameters& parameters = choice.parameters;
    if (choice.fileSize) {
        if (advancedSettings->sizeInBytes())
            parameters.desiredWeight = wholeBytes(advancedSettings->fileSizeInBytes());
        else
            choice.targetPercent = static_cast<uint64_t>(advancedSettings->fileSizePercent());
        choice.optimization = advancedSettings->sizeInPercentage() ? QStringLiteral("file-size-percent")
                                                                   : QStringLiteral("file-size-weight");
    } else if (choice.lossless) {
        parameters.compressionType = CompressionType::Lossless;
        choice.optimization = QStringLiteral("lossless");
    } else if (advancedSettings->autoOptimizationEnabled()) {
        auto quality = [](double value) { return static_cast<uint64_t>(value); };
        const int t = choice.type;
        if (t == Webp && !settings->webpIsLossless())
            parameters.quality = quality(settings->webpQuality());
        else if (t == Png && !settings->pngIsLossless())
            parameters.quality = quality(settings->pngQuality());
        else if (t == Heic && !settings->heicIsLossless())
            parameters.quality = quality(settings->heicQuality());
        else if (t == Jpeg)
            parameters.quality = quality(settings->jpegQuality());
        else
            parameters.compressionType = CompressionType::Lossless;
        static const char* const presets[] = {"soft", "medium", "hard", "manual"};
        const int index = settings->qualityPresetsListModel() ? settings->qualityPresetsListModel()->index() : -1;
        choice.optimization = QStringLiteral("auto-");
        if (index >= 0 && index < 4)
            choice.optimization += QLatin1String(presets[index]);
    }
    choice_ = std::move(choice);
    choice_.coding = engineCoding(compressionParameters());
    // Grey pixels are for the lossless PNG writer alone: the hint is the
    // coding the engine is handed, not the PNG setting, which a target size
    // overrides. Which pictures take it is known once they are read.
    choice_.losslessHint = choice_.coding == EngineCoding::Lossless;
}

void MediaItem::setState(State state)
{
    if (state_ == state)
        return;
    const State previous = state_;
    state_ = state;
    emit stateChanged(previous);
}

void MediaItem::setError(Error error)
{
    if (error_ == error)
        return;
    error_ = error;
    emit errorChanged();
}

void MediaItem::setThumbnail(const QPixmap& pixmap)
{
    if (thumbnailId.isEmpty())
        thumbnailId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (thumbnailProvider)
        thumbnailProvider->addImage(thumbnailId, pixmap);
    emit thumbnailChanged();
}

QString MediaItem::reportCompression(const QString& message) const
{
    const QString result = state_ == DoneState ? QStringLiteral("success")
        : state_ == WarningState               ? QStringLiteral("warning")
                                               : QStringLiteral("error");
    const QString output = choice_.selected != SameAsInput ? outputExtension_ : QStringLiteral("same-as-input");
    QString tail;
    if (state_ == WarningState)
        tail = QStringLiteral(" | error-message suboptimal result");
    else if (state_ != DoneState)
        tail = QStringLiteral(" | error-message ") + message;
    return QStringLiteral("%1 | input-weight %2 | input-format %3 | output-format %4 | optimization %5%6")
        .arg(result, weightBucket(inputBytes_), reportedExtension(inputFilePath_, inputExtension_), output,
            choice_.optimization, tail);
}

lumora::pixshrink::Parameters MediaItem::compressionParameters() const
{
    lumora::pixshrink::Parameters parameters = choice_.parameters;
    if (choice_.targetPercent)
        parameters.desiredWeight = (100 - *choice_.targetPercent) * inputBytes_ / 100;
    return parameters;
}

bool MediaItem::outputRemovable() const
{
    // The name itself must stand for the file written: a link put there
    // meanwhile is not the item's, whatever it points at.
    return written_ && !outputFilePath_.isEmpty() && standsAsWritten(outputFilePath_, *written_, nullptr);
}

bool MediaItem::removeOutputFile()
{
    int unasked = 0;
    if (!written_ || outputFilePath_.isEmpty() || !standsAsWritten(outputFilePath_, *written_, &unasked)) {
        if (unasked != 0)
            qInfo().noquote()
                << QStringLiteral("MediaItem: the file system of the output cannot be asked (%1), output kept:")
                       .arg(QString::fromLocal8Bit(std::strerror(unasked)))
                << outputFilePath_;
        else
            qInfo().noquote() << "MediaItem: output not written by this item or changed since, kept:"
                              << outputFilePath_;
        return false;
    }
    return QFile::remove(outputFilePath_);
}

int MediaItem::savingsPercent(uint64_t inputBytes, uint64_t outputBytes)
{
    if (inputBytes == 0 || outputBytes == 0 || outputBytes >= inputBytes)
        return 0;
    return static_cast<int>((inputBytes - outputBytes) * 100 / inputBytes);
}

QString MediaItem::weightBucket(uint64_t bytes)
{
    const uint64_t mib = bytes / 1048576;
    if (mib < 1)
        return QStringLiteral("<1MB");
    if (mib < 3)
        return QStringLiteral("<3MB");
    if (mib < 5)
        return QStringLiteral("<5MB");
    if (mib < 10)
        return QStringLiteral("<10MB");
    if (mib < 20)
        return QStringLiteral("<20MB");
    return QStringLiteral(">=20MB");
}

void MediaItem::startImageCompression(const QByteArray& pasted)
{
    const boost::optional<bool> hint = choice_.losslessHint;
    QPointer<MediaItem> guard(this);
    const QString path = inputFilePath_;
    const int input = inputType();
    const int output = choice_.type;
    const auto engine = settings->compressorContext();
    const auto async = engine ? engine->asyncContext().lock() : nullptr;
    if (!async || async->isStopped()) {
        enterError(CompressError, QStringLiteral("the engine has stopped, not compressed"));
        return;
    }
    // Only a few items decode ahead of the engine; the others wait in the
    // order they were made, and one removed meanwhile is never decoded, or
    // its decoding is killed. It also waits while the pictures in flight
    // leave too little memory for the share its header rules count.
    decodeCancel_ = std::make_shared<Picture::DecodeCancel>();
    const auto cancel = decodeCancel_;
    const auto decoder = settings->pictureDecoder();
    const std::weak_ptr<DecodeQueue> queue = settings->decodeQueue();
    // The turn is taken now: the shares come from the decoders in any order.
    const DecodeQueue::Place place = settings->decodeQueue()->reserve();
    const auto admit = [queue, place](uint64_t share, std::function<void(std::shared_ptr<void>)> grant) {
        if (const auto decodeQueue = queue.lock()) {
            decodeQueue->post(
                place, [grant = std::move(grant)](DecodeQueue::Slot slot) { grant(std::move(slot)); }, share);
        }
    };
    const std::chrono::milliseconds timeLimit = decodeTimeLimit();
    const EngineCoding coding = choice_.coding;
    const bool keepsInputType = choice_.selected == SameAsInput;
    settings->decodeThreads()->start([guard, path, pasted, input, output, hint, cancel, decoder, admit, timeLimit,
                                         coding, keepsInputType] {
        if (cancel->cancelled() || guard.isNull())
            return;
        // Nothing thrown leaves the pool's thread, which would end the
        // program: the item fails with its line, its share given back.
        bool readable = true;
        auto preview = std::make_shared<QImage>();
        auto engineImage = std::make_shared<lumora::image::Image>();
        std::shared_ptr<void> slot;
        // Unknown unless the file was opened.
        boost::optional<uint64_t> inputBytes;
        bool animated = false;
        int readType = 0;
        try {
            runDecodeHook(path);
            InputDecoding decoding{*decoder, admit, *cancel, timeLimit, nullptr};
            decoding.coding = coding;
            decoding.keepsInputType = keepsInputType;
            if (path.isEmpty())
                loadPastedImage(pasted, output, *preview, *engineImage, hint, decoding);
            else
                readable = loadInputImage(path, input, output, *preview, *engineImage, hint, decoding);
            slot = std::move(decoding.slot);
            animated = decoding.animated;
            readType = decoding.readType;
            if (readable)
                inputBytes = decoding.inputBytes;
        } catch (...) {
            Base::Log().warning(QStringLiteral("MediaItem"),
                QStringLiteral("not decoded (%1): %2")
                    .arg(Base::caughtException(),
                        path.isEmpty() ? QStringLiteral("a pasted picture") : Base::Log::oneLine(path)));
            *preview = QImage();
            *engineImage = lumora::image::Image();
        }
        if (cancel->cancelled() || guard.isNull())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, readable, animated, readType, preview, engineImage, inputBytes, slot = std::move(slot)] {
                if (guard.isNull())
                    return;
                if (!readable) {
                    guard->enterError(InvalidInputError);
                    return;
                }
                // The target size, the savings and the warning are of the
                // file decoded, which may have grown since the item was made.
                if (guard->inputFilePath_.isEmpty()) {
                    // A pasted picture's size is known once it is decoded.
                    if (inputBytes && *inputBytes != guard->inputBytes_) {
                        guard->inputBytes_ = *inputBytes;
                        emit guard->inputSizeChanged();
                    }
                } else {
                    if (inputBytes)
                        guard->takeInputBytes(*inputBytes);
                    guard->readType_ = readType;
                }
                if (animated) {
                    guard->enterError(AnimationIsNotSupportedError);
                    return;
                }
                guard->compressImage(*preview, std::move(*engineImage), slot);
            },
            Qt::QueuedConnection);
    });
}

void MediaItem::compressImage(const QImage& preview, lumora::image::Image engineImage, std::shared_ptr<void> slot)
{
    if (preview.isNull()) {
        enterError(InvalidFormatError);
        return;
    }
    // The folder the output was named in when the item was made, which the
    // engine writes to whatever the setting says now.
    if (!outputFilePath_.isEmpty() && !outputFolderUsable(QFileInfo(outputFilePath_).absolutePath()))
        return;
    const int t = choice_.type;
    lumora::pixshrink::Parameters parameters = compressionParameters();
    // The sides of the pixels the engine is handed, held to the coding the
    // item was made with.
    const QString refusal = engineSidesRefusal(engineImage.width(), engineImage.height(), t, choice_.coding,
        QStringLiteral("not compressed"), inputForLog());
    if (!refusal.isEmpty()) {
        Base::Log().warning(QStringLiteral("MediaItem"), refusal);
        enterError(InvalidFormatError);
        return;
    }
    setThumbnail(QPixmap::fromImage(
        preview.scaled(40, 40, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
    setState(CompressState);
    // The output's name was free when the item was made: whatever took it
    // since is not the item's to replace.
    parameters.keepExisting = true;
    lumora::compressor::Task task;
    task.imageTask = lumora::compressor::ImageTask{std::move(engineImage), parameters,
        static_cast<lumora::pixshrink::ImageFormat>(imageFormatFor(t, QString()))};
    submit(std::move(task), std::move(slot));
}

bool MediaItem::outputFolderKnown(const QString& folder)
{
    QByteArray twin;
    QString unread;
    if (!Base::FileSystem::undecodableTwin(folder, &twin, &unread)) {
        const int error = errno;
        enterError(InvalidOutputFolderError,
            QStringLiteral("the output folder %1 may stand for a name that is not valid UTF-8 (folder not readable "
                           "(%2): %3), not compressed")
                .arg(Base::Log::oneLine(folder), QString::fromLocal8Bit(std::strerror(error)),
                    Base::FileSystem::escapedName(QFile::encodeName(unread))));
        return false;
    }
    if (twin.isEmpty())
        return true;
    enterError(InvalidOutputFolderError,
        QStringLiteral("the output folder %1 may stand for %2, whose name is not valid UTF-8, not compressed")
            .arg(Base::Log::oneLine(folder), Base::FileSystem::escapedName(twin)));
    return false;
}

bool MediaItem::outputFolderUsable(const QString& folder)
{
    if (!outputFolderKnown(folder))
        return false;
    // A missing folder is made by the engine's writer as it writes: one
    // mkdir for each missing name, from the nearest existing folder down.
    // Those names are walked: an entry at a missing name (a link to nothing)
    // fails its mkdir, and the existing folder must take new entries.
    QString name = folder;
    const auto refuse = [this, &folder, &name](const QString& why) {
        const QString subject = name == folder
            ? Base::Log::oneLine(folder)
            : QStringLiteral("%1 cannot be made: %2").arg(Base::Log::oneLine(folder), Base::Log::oneLine(name));
        enterError(InvalidOutputFolderError,
            QStringLiteral("the output folder %1 %2, not compressed").arg(subject, why));
        return false;
    };
    struct stat info {};
    for (;;) {
        const QByteArray encoded = QFile::encodeName(name);
        if (::stat(encoded.constData(), &info) == 0)
            break;
        int error = errno;
        if (error == ENOENT) {
            struct stat entry {};
            if (::lstat(encoded.constData(), &entry) == 0)
                return refuse(QStringLiteral("is a link to nothing"));
            error = errno;
        }
        // Any failure but a missing name leaves unknown what is there.
        const QString parent = QFileInfo(name).absolutePath();
        if (error != ENOENT || parent == name)
            return refuse(QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(error))));
        name = parent;
    }
    if (!S_ISDIR(info.st_mode))
        return refuse(QStringLiteral("is not a folder"));
    if (!isFolderWritable(name))
        return refuse(QStringLiteral("is not writable"));
    return true;
}

void MediaItem::takeInputBytes(uint64_t bytes)
{
    if (bytes == inputBytes_)
        return;
    Base::Log().info(QStringLiteral("MediaItem"),
        QStringLiteral("the input was %1 bytes when listed and %2 bytes when read: %3")
            .arg(inputBytes_)
            .arg(bytes)
            .arg(inputForLog()));
    inputBytes_ = bytes;
    emit inputSizeChanged();
}

void MediaItem::compressPdf()
{
    const auto quality = static_cast<int64_t>(settings->pdfQuality());
    const std::string resultPath = outputFilePath_.toUtf8().toStdString();
    // The PDF writer needs its folder, which a fresh profile does not have
    // yet; the image road makes it as it writes. A folder that cannot be made
    // (a link to nothing at its name, a parent that takes no entries) fails
    // the item as the image road's check does; an existing one is left to the
    // PDF engine.
    errno = 0;
    if (!lumora::createParentDirectories(boost::filesystem::path(resultPath))) {
        const int error = errno != 0 ? errno : EIO;
        enterError(InvalidOutputFolderError,
            QStringLiteral("the output folder %1 cannot be made (%2), not compressed")
                .arg(Base::Log::oneLine(QFileInfo(outputFilePath_).absolutePath()),
                    QString::fromLocal8Bit(std::strerror(error))));
        return;
    }
    setState(CompressState);
    lumora::compressor::Task task;
    task.pdfTask = lumora::compressor::PdfTask{
        quality, inputFilePath_.toUtf8().toStdString(), true, std::make_shared<std::atomic<int64_t>>(-1)};
    submit(std::move(task));
}

void MediaItem::submit(lumora::compressor::Task task, std::shared_ptr<void> slot)
{
    const auto engine = settings->compressorContext();
    const auto async = engine ? engine->asyncContext().lock() : nullptr;
    if (!async || async->isStopped()) {
        enterError(CompressError, QStringLiteral("the engine has stopped, not compressed"));
        return;
    }
    QPointer<MediaItem> guard(this);
    // Whether the engine placed its result: the image engine also when it
    // answers a failure, the PDF engine only when it succeeds. The file it
    // placed is told by the engine, not read at the name, which another
    // program may have given to another file since.
    const auto written = std::make_shared<std::atomic<bool>>(false);
    const auto writtenFile = std::make_shared<lumora::WrittenFile>();
    if (task.imageTask) {
        task.imageTask->parameters.written = written;
        task.imageTask->parameters.writtenFile = writtenFile;
    } else if (task.pdfTask) {
        task.pdfTask->written = written;
        task.pdfTask->writtenFile = writtenFile;
    }
    // The PDF engine reads the input when its turn comes: its savings are
    // of the file it read.
    const std::shared_ptr<std::atomic<int64_t>> read = task.pdfTask ? task.pdfTask->inputBytes : nullptr;
    taskRunning_ = true;
    taskWritten_ = written;
    taskWrittenFile_ = writtenFile;
    engine->compress(std::move(task), outputFilePath_.toUtf8().toStdString(),
        // The slot goes with the completion, once the engine has let go of the pixels.
        [guard, written, writtenFile, read, slot = std::move(slot)](
            std::error_code errorCode, std::string resultPath) {
            if (guard.isNull())
                return;
            boost::optional<lumora::WrittenFile> placed;
            if (*written)
                placed = *writtenFile;
            const int64_t readBytes = read ? read->load() : -1;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, errorCode, resultPath, placed, readBytes] {
                    if (guard.isNull())
                        return;
                    if (readBytes >= 0)
                        guard->takeInputBytes(static_cast<uint64_t>(readBytes));
                    guard->taskRunning_ = false;
                    guard->taskWritten_.reset();
                    guard->taskWrittenFile_.reset();
                    guard->onCompressed(errorCode, resultPath, placed);
                    if (guard)
                        emit guard->taskEnded();
                },
                Qt::QueuedConnection);
        });
}

void MediaItem::endTaskUnanswered()
{
    if (!taskRunning_)
        return;
    taskRunning_ = false;
    if (taskWritten_ && *taskWritten_ && taskWrittenFile_)
        keepAsWritten(*taskWrittenFile_);
    taskWritten_.reset();
    taskWrittenFile_.reset();
}

void MediaItem::onCompressed(
    std::error_code errorCode, const std::string&, const boost::optional<lumora::WrittenFile>& written)
{
    const QFileInfo info(outputFilePath_);
    if (errorCode.value() != 0 && written) {
        // A target size missed even at the lowest quality: the item fails,
        // but the file is its own, for "Delete Files" to remove.
        keepAsWritten(*written);
        enterError(CompressError,
            QStringLiteral("the engine failed (%1) and wrote its result all the same to %2")
                .arg(QString::fromStdString(errorCode.message()), Base::Log::oneLine(outputFilePath_)));
    } else if (resultNotWritten(errorCode) && (info.exists() || info.isSymLink())) {
        // The engine replaces nothing: a file at the output now was made by
        // someone else after the item chose the name.
        enterError(CompressError,
            QStringLiteral("the output %1 was made meanwhile by another program and is kept, not compressed")
                .arg(Base::Log::oneLine(outputFilePath_)));
    } else if (errorCode.value() != 0) {
        enterError(CompressError,
            QStringLiteral("the engine failed (%1), not compressed").arg(QString::fromStdString(errorCode.message())));
    } else if (!written) {
        enterError(InvalidOutputError,
            QStringLiteral("the engine wrote no %1, not compressed").arg(Base::Log::oneLine(outputFilePath_)));
    } else if (const QString lost = notTheFileWritten(outputFilePath_, *written); !lost.isEmpty()) {
        // Whatever stands there now is not what the engine wrote: neither
        // its size nor the file is the item's.
        enterError(InvalidOutputError, lost);
    } else {
        outputBytes_ = written->bytes;
        keepAsWritten(*written);
        emit outputSizeChanged();
        emit savingsChanged();
        if (outputBytes_ >= inputBytes_ && resultInInputsFormat()) {
            setState(WarningState);
            setError(CompressError);
        } else {
            setState(DoneState);
        }
    }
    Feedback::Analytics::addEvent(QStringLiteral("Compression"), QStringLiteral("Finish"),
        reportCompression(QString::fromStdString(errorCode.message())), boost::none, QVariantMap(), true);
}

bool MediaItem::resultInInputsFormat() const
{
    // A pasted picture is counted at its pixels, not at a file of a format.
    if (inputFilePath_.isEmpty())
        return false;
    // The format the decoder found, whatever the name says, against the one
    // the engine was told to write.
    if (readType_ != 0)
        return readType_ == choice_.type;
    // A PDF, which only the engine reads, or a picture whose reader told no
    // format: by the suffixes.
    return sameFormat(inputExtension_, outputExtension_);
}

void MediaItem::keepAsWritten(const lumora::WrittenFile& output)
{
    written_ = output;
}

void MediaItem::enterError(Error error)
{
    setState(ErrorState);
    setError(error);
}

QString MediaItem::inputForLog() const
{
    return inputFilePath_.isEmpty() ? QStringLiteral("a pasted picture") : Base::Log::oneLine(inputFilePath_);
}

void MediaItem::enterError(Error error, const QString& why)
{
    Base::Log().warning(QStringLiteral("MediaItem"), why + QStringLiteral(": ") + inputForLog());
    enterError(error);
}

namespace {

// The item's line says in words what the analytics event names by its code.
QString validationWords(const QString& code, const QString& extension)
{
    if (code == QLatin1String("undefined"))
        return QStringLiteral("%1 files cannot be written, so \"Same as Input\" has no output for them")
            .arg(extension.isEmpty() ? QStringLiteral("such") : Base::Log::oneLine(extension.toUpper()));
    if (code == QLatin1String("lossless-is-not-supported"))
        return QStringLiteral("lossless compression is not offered for JPEG or PDF output");
    if (code == QLatin1String("file-size-is-not-supported"))
        return QStringLiteral("a target file size is not offered for PDF output");
    if (code == QLatin1String("imposible-convert-to-pdf"))
        return QStringLiteral("a picture cannot be written as PDF");
    if (code == QLatin1String("imposible-convert-from-pdf"))
        return QStringLiteral("a PDF can only be written as PDF");
    return code;
}

} // namespace

void MediaItem::fail(Error error, const QString& message)
{
    // The first reason is the item's line.
    if (state_ != ErrorState)
        enterError(error,
            QStringLiteral("the output chosen cannot be made (%1)").arg(validationWords(message, inputExtension_)));
    else
        enterError(error);
    Feedback::Analytics::addEvent(QStringLiteral("Compression"), QStringLiteral("Finish"), reportCompression(message),
        boost::none, QVariantMap(), true);
}

QString MediaItem::sizeText(uint64_t bytes) const
{
    return Base::Transform().storageSizeToString(bytes, QString(), true);
}

} // namespace ViewModel

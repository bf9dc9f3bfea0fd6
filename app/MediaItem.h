#pragma once

#include "lumora/WrittenFile.h"
#include "lumora/image/Image.h"
#include "lumora/pixshrink/Parameters.h"
#include "picture/EnginePixels.h"
#include "picture/ExtensionType.h"

#include <QByteArray>
#include <QEnableSharedFromThis>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <boost/optional.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

namespace Base::Qml {
class ImageProvider;
}

namespace lumora::compressor {
struct Task;
}

namespace Picture {
class DecodeCancel;
class PictureDecoder;
}

namespace ViewModel {

class Settings;
class AdvancedCompressingSettings;

// Where and within which limits an input is decoded: the decoder's
// processes, the budget that admits the picture's share (its slot comes
// back in slot), the cancellation and the time limit. inputBytes comes back
// as the size of the file the decoder was handed: of a picture decoded, as
// the decoder read it, else as its descriptor told when it was opened;
// coding: how the engine encodes the output, which the rules hold the
// picture's sides to; keepsInputType: the output is to keep the input's own
// type ("Same as Input"); animated as whether the picture was refused for
// frames beyond its first (or frames its reader cannot tell), which an
// output of its own type would drop: the type its decoder's reader reads it
// as, whatever its suffix, or any when it keeps its own.
struct InputDecoding {
    Picture::PictureDecoder& decoder;
    std::function<void(uint64_t share, std::function<void(std::shared_ptr<void>)> grant)> admit;
    const Picture::DecodeCancel& cancel;
    std::chrono::milliseconds timeLimit;
    std::shared_ptr<void> slot;
    uint64_t inputBytes = 0;
    EngineCoding coding = EngineCoding::Unknown;
    bool keepsInputType = false;
    bool animated = false;
    // The type (ExtensionType) the decoder read the picture as, whatever
    // its name; 0 when it did not tell.
    int readType = 0;
};

// Decodes the input in a decoder process: HEIF (named so and not surely
// another format, or as Qt's reader finds it) through the SDK's decoder,
// everything else through Qt's image reader. A picture whose declared size
// exceeds the decode limit, or whose reader cannot tell its size before
// decoding, is not decoded; nor is one that takes more memory or time than it
// is given, or whose reader ends. False when the path cannot be opened as a
// regular file; a picture that cannot be decoded leaves the preview null.
// losslessHint is taken by a picture the decoder reads as PNG (by inputType
// when its reader tells no format), whatever its name; any other has none.
// Blocks: never on the GUI thread.
bool loadInputImage(const QString& path, int inputType, int outputType, QImage& preview,
    lumora::image::Image& engineImage, boost::optional<bool> losslessHint, InputDecoding& decoding);
// Decodes pasted bytes as loadInputImage does a file, losslessHint taken
// whatever their format; inputBytes comes back as the size of the picture's
// pixels once decoded. Blocks: never on the GUI thread.
void loadPastedImage(const QByteArray& bytes, int outputType, QImage& preview, lumora::image::Image& engineImage,
    boost::optional<bool> losslessHint, InputDecoding& decoding);
// Converts a copy of the image for the output type and copies its pixels.
lumora::image::Image toEngineImage(QImage image, int outputType, boost::optional<bool> losslessHint);
// Empty when the engine takes the picture converted for the output type and
// coded so; else the log line that says why not, naming path.
QString engineImageRefusal(const QImage& image, int outputType, boost::optional<bool> losslessHint,
    EngineCoding coding, const QString& path);
// How the engine encodes with these parameters: Unknown when it takes them
// for neither (lossy with no quality nor weight).
EngineCoding engineCoding(const lumora::pixshrink::Parameters& parameters);
// Converts in place to the pixel format the output type can hold.
void convertImageForOutput(int outputType, QImage& image, boost::optional<bool> losslessHint);
// Two channels: gray level and alpha.
lumora::image::Image toGrayAlphaImage(const QImage& image);

// One entry of the main list: one input file or pasted image on its way to
// one compressed output file. Lives on the main thread; made only by create.
class MediaItem : public QObject, public QEnableSharedFromThis<MediaItem> {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString thumbnail READ thumbnail NOTIFY thumbnailChanged)
    Q_PROPERTY(QString inputPath READ inputPath CONSTANT)
    Q_PROPERTY(QString inputSize READ inputSize NOTIFY inputSizeChanged)
    Q_PROPERTY(QString inputExtension READ inputExtension NOTIFY inputExtensionChanged)
    Q_PROPERTY(QString outputPath READ outputPath NOTIFY outputPathChanged)
    Q_PROPERTY(QString outputSize READ outputSize NOTIFY outputSizeChanged)
    Q_PROPERTY(QString outputExtension READ outputExtension NOTIFY outputExtensionChanged)
    Q_PROPERTY(int savings READ savings NOTIFY savingsChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(Error error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool showInputAvailable READ showInputAvailable CONSTANT)
    Q_PROPERTY(bool outputAvailable READ outputAvailable NOTIFY stateChanged)
    Q_PROPERTY(bool outputRemovable READ outputRemovable NOTIFY stateChanged)

public:
    enum State : int32_t {
        InitState = 0,
        CompressState = 1,
        DoneState = 2,
        WarningState = 3,
        ErrorState = 4,
    };
    Q_ENUM(State)

    enum Error : int32_t {
        NoError = 0,
        InvalidInputError = 1,
        InvalidOutputError = 2,
        ImposibleConvertToPdf = 3,
        ImposibleConvertFromPdf = 4,
        InvalidFormatError = 5,
        InvalidOutputFolderError = 6,
        CompressError = 7,
        LosslessIsNotSupportedError = 8,
        FileSizeIsNotSupportedError = 9,
        AnimationIsNotSupportedError = 10,
    };
    Q_ENUM(Error)

    using FolderWritableTest = std::function<bool(const QString& folder)>;

    // excludedOutputs: output paths already taken by other items.
    static QSharedPointer<MediaItem> create(const QString& inputPath, QSharedPointer<Settings> settings,
        QSharedPointer<AdvancedCompressingSettings> advancedSettings,
        QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs = {});
    // A picture already decoded in this process, handed to the engine at once.
    static QSharedPointer<MediaItem> create(const QImage& image, QSharedPointer<Settings> settings,
        QSharedPointer<AdvancedCompressingSettings> advancedSettings,
        QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs = {});
    // A picture pasted as the clipboard's bytes, decoded by the picture
    // decoder as a file is.
    static QSharedPointer<MediaItem> createPasted(const QByteArray& bytes, QSharedPointer<Settings> settings,
        QSharedPointer<AdvancedCompressingSettings> advancedSettings,
        QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs = {});

    // Replaces the output folder's writability test; an empty one restores the default.
    static void setFolderWritableTest(FolderWritableTest test);
    // The time a picture may take to decode; 0 restores the default.
    static void setDecodeTimeLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds decodeTimeLimit();
    // Tests: called with the input's path on the decode thread before it is
    // decoded (a hook that throws stands for a failing decode); empty for none.
    static void setDecodeHookForTesting(std::function<void(const QString& path)> hook);
    // Tests: called with the input's path once it is opened for its decode,
    // before the decoder reads it; empty for none.
    static void setOpenedHookForTesting(std::function<void(const QString& path)> hook);

    ~MediaItem() override;

    QString title() const;
    QString thumbnail() const;
    QString inputPath() const;
    QString inputSize() const;
    QString inputExtension() const;
    QString outputPath() const;
    QString outputSize() const;
    QString outputExtension() const;
    int savings() const;
    State state() const;
    Error error() const;
    bool showInputAvailable() const;
    bool outputAvailable() const;
    // A file this item wrote is at the output, unchanged since: what
    // removeOutputFile deletes. Tested at each read.
    bool outputRemovable() const;
    // A task was handed to the engine and its answer has not come in yet:
    // the output may still be written.
    bool taskRunning() const { return taskRunning_; }
    // Once the engine has stopped, which drops the answers it still owed:
    // ends the task unanswered, its output taken as the item's own when the
    // engine placed it for this task.
    void endTaskUnanswered();

    QString inputFilePath() const { return inputFilePath_; }
    QString outputFilePath() const { return outputFilePath_; }
    uint64_t inputBytes() const { return inputBytes_; }
    uint64_t outputBytes() const { return outputBytes_; }

    Q_INVOKABLE void deleteItem(bool deleteFile);
    Q_INVOKABLE void deleteItem();
    Q_INVOKABLE void showInput();
    Q_INVOKABLE void showOutput();
    Q_INVOKABLE void viewOutput();

    bool validate();
    int inputType() const;
    int outputType() const;
    void setState(State state);
    void setError(Error error);
    void setThumbnail(const QPixmap& pixmap);
    QString reportCompression(const QString& message) const;
    // As the settings were when the item was made; a target percentage is
    // of the input's size as it was read.
    lumora::pixshrink::Parameters compressionParameters() const;

    // Deletes the output only when this item wrote it and it is unchanged
    // since: a finished one, or the result of a target size missed even at
    // the lowest quality.
    bool removeOutputFile();

    static int savingsPercent(uint64_t inputBytes, uint64_t outputBytes);
    static QString weightBucket(uint64_t bytes);

signals:
    void deleteRequested(bool deleteFile);
    void titleChanged();
    void thumbnailChanged();
    void inputSizeChanged();
    void inputExtensionChanged();
    void outputPathChanged();
    void outputSizeChanged();
    void outputExtensionChanged();
    void savingsChanged();
    void stateChanged(State oldState);
    void errorChanged();
    // The engine's answer came in; the output, if written, is known as the
    // item's own (outputRemovable) from now on.
    void taskEnded();

protected:
    MediaItem(const QString& inputPath, QSharedPointer<Settings> settings,
        QSharedPointer<AdvancedCompressingSettings> advancedSettings,
        QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs = {});
    MediaItem(const QImage& image, QSharedPointer<Settings> settings,
        QSharedPointer<AdvancedCompressingSettings> advancedSettings,
        QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs = {});
    struct PastedBytes {
        QByteArray bytes;
    };
    MediaItem(const PastedBytes& pasted, QSharedPointer<Settings> settings,
        QSharedPointer<AdvancedCompressingSettings> advancedSettings,
        QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider, const QStringList& excludedOutputs = {});

private:
    // What the settings said of the output when the item was made: every
    // later step reads it, changes of the settings are for items made after.
    struct OutputChoice {
        // The type selected, SameAsInput included.
        int selected = SameAsInput;
        int type = Unknown;
        // Whether the engine codes the output lossless (read from coding),
        // which alone takes a grey picture as grey: a pasted one, or one
        // the decoder reads as PNG, whatever its name.
        boost::optional<bool> losslessHint;
        bool lossless = false;
        bool fileSize = false;
        // Without the weight of a target percentage, which targetPercent holds.
        lumora::pixshrink::Parameters parameters;
        boost::optional<uint64_t> targetPercent;
        EngineCoding coding = EngineCoding::Unknown;
        // The optimisation as the analytics report names it.
        QString optimization;
    };
    // Reads the settings into choice_.
    void chooseOutput();
    void choosePastedOutput(const QStringList& excludedOutputs);

    // False, the item failed, when the folder gave no usable output name or
    // may not be the folder chosen.
    bool hasOutputName();
    // Decodes the input file, or the pasted bytes when there are some.
    void startImageCompression(const QByteArray& pasted = QByteArray());
    // The slot, when the picture holds one of the decode queue, is given
    // back when the engine's task ends.
    void compressImage(const QImage& preview, lumora::image::Image engineImage, std::shared_ptr<void> slot = {});
    void compressPdf();
    // False, the item failed with its line, when the output's folder is no
    // folder, cannot be read or is not writable. A missing one, which the
    // engine's writer makes, is judged as that writer meets it: no entry at
    // its missing names, and the nearest existing folder above judged so.
    bool outputFolderUsable(const QString& folder);
    // False, the item failed with its line, when the folder's path holds
    // U+FFFD where a folder on it has a name that is not UTF-8, or where the
    // folder that would hold one cannot be listed: it may stand for either,
    // and the engine writes to the one spelled by the text.
    bool outputFolderKnown(const QString& folder);
    // The input as log lines name it.
    QString inputForLog() const;
    // The input's size as its reader found it, where it differs from the
    // size read when the item was made.
    void takeInputBytes(uint64_t bytes);
    void submit(lumora::compressor::Task task, std::shared_ptr<void> slot = {});
    // written: the result the engine placed, whatever the code; none when
    // it placed none.
    void onCompressed(
        std::error_code errorCode, const std::string& resultPath, const boost::optional<lumora::WrittenFile>& written);
    // Remembers the output as the engine placed it.
    void keepAsWritten(const lumora::WrittenFile& output);
    // Whether the result the engine wrote has the format its input was read as.
    bool resultInInputsFormat() const;
    void enterError(Error error);
    // With a line that says why and names the input.
    void enterError(Error error, const QString& why);
    void fail(Error error, const QString& message);
    QString sizeText(uint64_t bytes) const;

    QSharedPointer<Settings> settings;
    QSharedPointer<AdvancedCompressingSettings> advancedSettings;
    QSharedPointer<Base::Qml::ImageProvider> thumbnailProvider;
    QString thumbnailId;
    QString inputFilePath_;
    uint64_t inputBytes_ = 0;
    QString inputExtension_;
    QString outputFilePath_;
    uint64_t outputBytes_ = 0;
    QString outputExtension_;
    // The type the decoder read the input file as; 0 until then, or when it
    // did not tell.
    int readType_ = 0;
    OutputChoice choice_;
    State state_ = InitState;
    Error error_ = NoError;
    // Kills the decoding of the input when the item goes.
    std::shared_ptr<Picture::DecodeCancel> decodeCancel_;
    // The output the item wrote, as the engine placed it, to recognise it
    // when deleting; none while it wrote none.
    boost::optional<lumora::WrittenFile> written_;
    bool taskRunning_ = false;
    // Set by the engine once it has placed the running task's result, which
    // taskWrittenFile_ then tells.
    std::shared_ptr<std::atomic<bool>> taskWritten_;
    std::shared_ptr<lumora::WrittenFile> taskWrittenFile_;
};

} // namespace ViewModel

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "EnginePixels.h"
#include "PictureFile.h"
#include "PictureReader.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class QIODevice;
class QImageReader;

namespace ViewModel {

// What decoding a picture will take, read from the file's own headers before
// anything is decoded. Qt 5's readers know no limit of their own, and the
// size some of them tell is not what they decode: an icon decodes its
// entries at the entries' own size, a layered file every layer at its own
// size, a deep picture more bytes a pixel than a reader that does not say
// lets one assume, and an SVG's references multiply its work. Each format's
// rule below reads what its reader will really allocate; a picture whose
// reader's claim cannot be checked is refused, never guessed small.
class PictureBound {
public:
    enum class Decoder {
        // Not to be decoded: refusal() tells why.
        None,
        // Qt's image reader, within the decode limit.
        Qt,
        // The engine's HEIF decoder, which keeps to the limit itself.
        Heif,
    };

    // The picture in the open regular file, whose descriptor is read from
    // its start; inputType is the item's (by suffix), path names the file in
    // the refusal. A file named HEIC goes to the engine's HEIF decoder unless
    // libheif finds its start surely another format and a reader takes it;
    // any other goes to the reader that takes its content, the engine's HEIF
    // decoder when that is Qt's HEIF reader. engineOutput: the output type the
    // picture is converted for and handed to the engine in (0: none), gray
    // the pictures a PNG kept lossless takes gray (by the type() read, else
    // inputType), coding how the engine encodes it; a picture the engine
    // cannot take converted and coded so, whatever its colours, is refused.
    // bytes, when not null, are the file's, read whole
    // (PictureFile::readSmall): the readers read them.
    // As askAnimation says, animation() tells whether the picture has frames
    // beyond the first that its reader decodes, asked of the rules' reader:
    // of every picture, or of one that reader reads as engineOutput's type
    // or whose format it cannot tell (another is OtherType).
    // keep, when given, is set to the rules' reader of a picture they let
    // through to Qt's reader from bytes read whole, where that reader stands
    // as a decode of the picture at its own size finds it (it read the
    // header, its device is where it left it); else it is reset.
    enum class AskAnimation { Never, Always, OfOutputType };
    static PictureBound read(FILE* file, int inputType, const QString& path, int engineOutput = 0,
        LosslessGray gray = LosslessGray::None, const QByteArray& bytes = QByteArray(),
        EngineCoding coding = EngineCoding::Unknown, AskAnimation askAnimation = AskAnimation::Never,
        std::unique_ptr<PictureReader>* keep = nullptr);

    enum class Animation { NotAsked, Still, Animated, Unknown, OtherType };
    Animation animation() const { return animation_; }

    Decoder decoder() const { return decoder_; }
    // The type (ExtensionType) of the format the picture is read as, as the
    // decode reads it whatever the file's suffix: Heic for the engine's HEIF
    // decoder, Unknown for a format of no type; SameAsInput (0) when the
    // reader tells no format.
    int type() const { return type_; }
    // The log line of a refused picture; empty otherwise.
    const QString& refusal() const { return refusal_; }
    // What the picture takes from the start of its decoding until the engine
    // is done with it: what the reader allocates, then its pixels converted
    // for the engine and copied into the engine's image, and the copy its
    // thumbnail is scaled from. 0 when refused.
    uint64_t footprint() const { return footprint_; }
    // Points the reader, opened on the same file, at the picture the rule
    // counted (an icon's largest entry); any other reader decodes its first.
    // False when the reader cannot be pointed there.
    bool aim(QImageReader& reader) const;
    // The size the reader tells, as its picture decodes (before any turn):
    // a top-down BMP tells a negative height and decodes at its magnitude.
    // Invalid when the reader tells none.
    static QSize toldSize(const QImageReader& reader);
    // The size the reader's picture comes at, turned when autoTransform asks
    // for its turn: what the decode's frame is checked against. Invalid
    // where the rule does not know it (the engine's HEIF decoder, whose
    // boxes may turn and crop the sizes they declare).
    QSize decodedSize(bool autoTransform) const;
    // The buffer libtiff decodes a tile or a strip of the TIFF's first
    // directory into, read from the device; 0 when that directory cannot be
    // read.
    static uint64_t tiffBufferBytes(QIODevice& device);

private:
    // What a reader will allocate for one picture of width x height.
    struct Decoded {
        uint64_t width = 0;
        uint64_t height = 0;
        // All the reader takes (several layers or entries, wider pixels, its
        // decoding buffers).
        uint64_t readerBytes = 0;
        // What the reader takes besides while it decodes, freed once it is
        // done: counted in the share, not against the decode limit.
        uint64_t workBytes = 0;
        // The bytes of text the reader reads besides the picture (a PNG's).
        uint64_t textBytes = 0;
        // The picture's format as decoded; invalid when the reader does not tell.
        QImage::Format format = QImage::Format_Invalid;
        bool alpha = true;
        // The image of the file the reader is to decode; -1: its first.
        int image = -1;
        // The size it decodes at, where the sides counted are only its
        // bound (an icon's entry, a GIF's screen); and whether the reader
        // turns it a quarter when asked to.
        QSize decodes;
        bool turns = false;
    };

    static PictureBound heif(FILE* file, const QString& path, AskAnimation askAnimation, int engineOutput);
    static PictureBound measure(FILE* file, int inputType, const QString& path, const QByteArray& bytes,
        AskAnimation askAnimation, int engineOutput, std::unique_ptr<PictureReader>& keep);
    static Animation animationOf(QImageReader& reader, QIODevice& device, const QByteArray& format);
    static PictureBound byFormat(QIODevice& device, QImageReader& reader, const QByteArray& format,
        const QString& path);

    // One rule a reader; each answers the size it will decode, or refuses.
    static PictureBound sizeTold(QImageReader& reader, const QByteArray& format, const QString& path);
    static PictureBound icon(QIODevice& device, const QString& path);
    static PictureBound layeredGimp(QIODevice& device, const QString& path);
    static PictureBound photoshop(QIODevice& device, QImageReader& reader, const QString& path);
    static PictureBound svg(QIODevice& device, QImageReader& reader, const QString& path);
    static PictureBound embeddedPicture(const QString& reference, const QString& path);

    static PictureBound decodable(const Decoded& decoded, const QString& path);
    static PictureBound unknownSize(const QByteArray& format, const QString& path);
    static PictureBound refused(QString refusal);

    Decoder decoder_ = Decoder::None;
    QString refusal_;
    uint64_t footprint_ = 0;
    uint64_t readerBytes_ = 0;
    // The copy Qt's SVG reader makes of an embedded picture decoded to
    // ARGB32, to premultiply it, while the picture is still held.
    uint64_t premultipliedCopyBytes_ = 0;
    // What the reader takes besides its picture while it decodes.
    uint64_t workBytes_ = 0;
    // The text the decoded picture keeps.
    uint64_t keptTextBytes_ = 0;
    int image_ = -1;
    // The size decoded, 0 where the rule does not tell it (HEIF).
    uint64_t width_ = 0;
    uint64_t height_ = 0;
    QSize decodes_;
    bool turns_ = false;
    Animation animation_ = Animation::NotAsked;
    int type_ = 0;
    // Set by a rule that read through the reader alone, or set the device
    // back where the reader left it.
    bool readerAsLeft_ = false;
};

} // namespace ViewModel

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include "EnginePixels.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {
class HelperProcess;
}

namespace Picture {

class SegmentPool;

// Ends a decode from any thread: the process decoding it is killed.
class DecodeCancel {
public:
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

private:
    std::atomic<bool> cancelled_{false};
};

struct DecodeRequest {
    // The picture: an open regular file, read from its start (the decoder
    // gets the descriptor, never a path), or else the bytes.
    int fd = -1;
    QByteArray bytes;
    // Names the picture in the log lines.
    QString name;
    // The item's type (ViewModel::ExtensionType), by its suffix: a hint, the
    // content decides (see PictureBound::read).
    int inputType = 0;
    bool autoTransform = true;
    // The area the picture is drawn over, empty for its own size; cover:
    // the area is covered (and cut), else the picture fits inside.
    QSize target;
    bool cover = false;
    // Every frameStep-th frame, at most frameCount, within frameBytes
    // together (the first always); each shows as long as the frames it
    // stands for.
    int frameCount = 1;
    int frameStep = 1;
    uint64_t frameBytes = UINT64_MAX;
    // DecodeResult::frameCount is counted by reading the frames when the
    // reader tells no count (an animation to be planned).
    bool countFrames = false;
    // DecodeResult::size and frameCount are asked of Qt's reader (feed
    // pictures and banners); a file's decode needs neither, and Qt's reader
    // must not see a HEIF that the engine's decoder decodes.
    bool describe = false;
    // For the header rules and the decode together; the wait for the
    // caller's budget to admit the share does not count.
    std::chrono::milliseconds timeLimit{60000};
    // The output type (ViewModel::ExtensionType) a media item converts the
    // picture for and hands to the engine in, whose limits the rules then
    // keep to; 0 for none. losslessGray: which pictures a PNG output kept
    // lossless takes gray, by the format the rules' reader reads (inputType
    // where it tells none); engineCoding: how the engine encodes it.
    int engineOutput = 0;
    ViewModel::LosslessGray losslessGray = ViewModel::LosslessGray::None;
    ViewModel::EngineCoding engineCoding = ViewModel::EngineCoding::Unknown;
    // The output keeps one frame: which pictures of more frames, or whose
    // reader cannot tell their frames, are refused (DecodeResult::animation
    // says which). Every: the output keeps the input's own type, whatever
    // the reader reads; OfOutputType: the decoder's reader reads the picture
    // as engineOutput's type, or cannot tell its format.
    enum class RefuseAnimation { None, Every, OfOutputType };
    RefuseAnimation refuseAnimation = RefuseAnimation::None;
};

struct DecodeResult {
    enum class Outcome {
        // frames holds the picture.
        Decoded,
        // The reader gave nothing: not a picture it can decode; message
        // says so, with the reader's reason when it gave one.
        Undecodable,
        // The header rules refused it; message is their log line.
        Refused,
        // Past a limit, or the decoder ended; message says which.
        Failed,
        // Cancelled, or the decoder stopped.
        Cancelled,
    };
    // Whether the picture has frames beyond its first, when refuseAnimation
    // asked: Several and Unknown come with the refusal. Asked OfOutputType
    // of a picture read as another type, NotAsked.
    enum class Animation { NotAsked, Still, Several, Unknown };

    Outcome outcome = Outcome::Undecodable;
    QString message;
    // Read-only pictures over the decoder's shared memory, which goes back
    // to the decoder's pool with the last of them; writing to one copies it.
    QVector<QImage> frames;
    QVector<int> delays;
    int loopCount = 0;
    // The share the header rules counted, and what admitted it.
    uint64_t share = 0;
    std::shared_ptr<void> slot;
    // As reported once the rules let the picture through (see
    // DecodeProtocol::Measured); also when the decode was not admitted.
    // Every frame comes at that size (scaled for the target), where there
    // is one.
    QSize size;
    int frameCount = 0;
    Animation animation = Animation::NotAsked;
    // Of a picture decoded: the size of the file as the decoder read it,
    // which may differ from the size of the file when it was opened.
    uint64_t fileBytes = 0;
    // Of a picture let through: the type (ViewModel::ExtensionType) of the
    // format its reader reads it as, whatever its name says (Unknown: a
    // format of no type); 0 when the reader tells no format.
    int type = 0;
};

// Decodes pictures that the program did not make in processes of its own
// (the picture_decoder program beside the program), at most a given number
// at once. A process that decoded or refused a picture cleanly may decode
// the next (when the decoder keeps spares); one that failed is killed. The process runs the header rules on the
// picture, the caller's budget admits the share they count, and then the
// process decodes under an address-space limit of its baseline plus that
// share plus a margin, within a time limit, and is killed when it takes
// longer, when the caller cancels or when the decoder stops.
class PictureDecoder {
public:
    using Slot = std::shared_ptr<void>;
    // Gives the slot that holds the share; destroyed without being called,
    // the decode does not go on.
    using Grant = std::function<void(Slot)>;
    // Asks the caller's budget for share bytes; grant may run on any thread.
    using Admit = std::function<void(uint64_t share, Grant grant)>;

    // Address space a decode may take beyond its share.
    static constexpr uint64_t defaultMargin = uint64_t(96) << 20;
    // Address space the header rules may take.
    static constexpr uint64_t measureBytes = uint64_t(512) << 20;
    // The shared memory of pictures gone that is kept for the next decodes,
    // in all and a file, and for how long.
    static constexpr uint64_t keptSegmentBytes = uint64_t(96) << 20;
    static constexpr uint64_t largestKeptSegment = uint64_t(48) << 20;
    static constexpr std::chrono::milliseconds keptSegmentTime{5000};

    // At most processes decode at once; spares more are kept started from
    // the first decode on.
    explicit PictureDecoder(int processes, int spares = 0);
    // Stops.
    ~PictureDecoder();

    // Blocks the calling thread (never the GUI thread) until the picture is
    // decoded, refused, failed or cancelled.
    DecodeResult decode(const DecodeRequest& request, const Admit& admit, const DecodeCancel& cancel);

    // Kills the decodes under way; they and all later ones end cancelled.
    void stop();

    // The decoder program: in the folder PICTURE_DECODER_PATH names, else
    // beside the program (a relative one is logged and not used); empty when
    // that folder's name does not survive decoding (not UTF-8), as no path
    // would then lead to it.
    static QString programPath();
    // False in sanitizer builds, whose allocators reserve terabytes of
    // address space: there the decodes run without the kernel's limit.
    static bool limitsAddressSpace();

    // Tests: the address space a decode may take beyond its baseline,
    // whatever its share (0: share and margin).
    void setAddressBytesForTesting(uint64_t bytes);
    // Tests: the shared memory kept for the next decodes.
    uint64_t keptSegmentBytesForTesting() const;

private:
    class Session;
    // Started and waiting, or done with a picture and waiting for the next.
    struct Spare {
        std::unique_ptr<Platform::HelperProcess> process;
        // What it decoded: a picture wears it more than a small one.
        int worn = 0;
    };

    bool takePlace(const DecodeCancel& cancel);
    void givePlace();
    bool stopping(const DecodeCancel& cancel) const;
    // A decoder started ahead of need, else a new one.
    Spare takeProcess(QString& error, const DecodeCancel& cancel);
    // Starts a decoder once the one started last runs: decoders linking
    // their libraries at once each cost several times what one alone does,
    // and come up hardly sooner.
    std::unique_ptr<Platform::HelperProcess> startProcess(QString& error, const DecodeCancel* cancel);
    // Keeps a decoder that ended its picture as the protocol says, for the
    // next one, while it has decoded few and there is room among the spares.
    void giveBack(Spare spare);
    // Starts spares up to their number, so that the next decodes do not wait
    // for their processes to start.
    void topUpSpares();

    const int processes_;
    const int wantedSpares_;
    mutable std::mutex mutex_;
    std::condition_variable placeFreed_;
    int running_ = 0;
    // Spares being started: counted so that decodes starting together do
    // not each start the spares still missing.
    int startingSpares_ = 0;
    std::condition_variable spareStarted_;
    std::vector<Spare> spares_;
    // A decoder is starting; the next start waits for startEnded_.
    bool starting_ = false;
    std::condition_variable startEnded_;
    std::atomic<bool> stopped_{false};
    std::atomic<uint64_t> addressBytesForTesting_{0};
    // Outlives the decoder while pictures over its segments do.
    std::shared_ptr<SegmentPool> segments_;
};

} // namespace Picture

#include "picture/PictureDecoder.h"

#include "picture/DecodeProtocol.h"
#include "picture/DecodeSession.h"
#include "picture/SegmentPool.h"
#include "platform/HelperProcess.h"
#include "platform/ProgramLocation.h"
#include "platform/SharedMemory.h"
#include "lumora/ChannelLogger.h"
#include "base/Log.h"
#include "lumora/Text.h"
#include "lumora/image/DecodeLimit.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace Picture {

namespace {

using namespace DecodeProtocol;
using Clock = std::chrono::steady_clock;

constexpr auto kPollSlice = std::chrono::milliseconds(50);
constexpr uint64_t MiB = uint64_t(1) << 20;
// No share passes what a process can address (x86-64, AArch64: 2^47 bytes);
// a larger one is a decoder's fault, not a picture's.
constexpr uint64_t kMaxShare = uint64_t(1) << 47;

// A process's heap and mappings grow with what it decoded: a fresh one after
// 64 pictures, or after 4096 small ones (a share under 1 MiB), which grow it
// little and would otherwise pay for a start (some 25 ms of processor time,
// most of it linking the decoder's libraries) many times over their decodes.
constexpr int kMaxWear = 4096;
constexpr int kPictureWear = kMaxWear / 64;
constexpr uint64_t kSmallShare = MiB;

// The share, admitted or not: granted, dropped unrun, or still waited for.
class Admission {
public:
    void grant(std::shared_ptr<void> slot)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (abandoned_)
            return; // the slot goes back at once
        slot_ = std::move(slot);
        granted_ = true;
        changed_.notify_all();
    }
    void drop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped_ = true;
        changed_.notify_all();
    }
    // The slot once granted; null when dropped or when stop() says so first.
    template <typename Stop>
    bool wait(Stop stop, std::shared_ptr<void>& slot)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!granted_ && !dropped_ && !stop())
            changed_.wait_for(lock, kPollSlice);
        if (!granted_)
            abandoned_ = true;
        slot = std::move(slot_);
        return granted_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<void> slot_;
    bool granted_ = false;
    bool dropped_ = false;
    bool abandoned_ = false;
};

// Held by the grant function: its last copy gone unrun drops the admission.
struct Ticket {
    explicit Ticket(std::shared_ptr<Admission> admission)
        : admission(std::move(admission))
    {
    }
    ~Ticket() { admission->drop(); }
    std::shared_ptr<Admission> admission;
};

QString seconds(std::chrono::milliseconds time)
{
    return QString::number(std::max<qint64>(1, (time.count() + 999) / 1000));
}

// The decoder's own log records, as if written here, one line each.
void relog(const QVector<LogRecord>& records)
{
    for (const LogRecord& record : records) {
        const int severity = std::clamp(record.severity, int(lumora::severity_level::trace), int(lumora::severity_level::fatal));
        lumora::globalLogger().log(static_cast<lumora::severity_level>(severity),
            lumora::oneLineForLog(record.channel.toStdString()), lumora::oneLineForLog(record.message.toStdString()));
    }
}

RefuseAnimation refusalOf(DecodeRequest::RefuseAnimation refuse)
{
    switch (refuse) {
    case DecodeRequest::RefuseAnimation::None: return RefuseAnimation::None;
    case DecodeRequest::RefuseAnimation::Every: return RefuseAnimation::Every;
    case DecodeRequest::RefuseAnimation::OfOutputType: break;
    }
    return RefuseAnimation::OfOutputType;
}

DecodeResult::Animation animationOf(Animation told)
{
    switch (told) {
    case Animation::NotAsked: return DecodeResult::Animation::NotAsked;
    case Animation::Still: return DecodeResult::Animation::Still;
    case Animation::Animated: return DecodeResult::Animation::Several;
    case Animation::Unknown: break;
    }
    return DecodeResult::Animation::Unknown;
}

} // namespace

// One decode's process and what it said so far.
class PictureDecoder::Session {
public:
    enum class Wait { Received, TimedOut, Ended, Cancelled };

    Session(PictureDecoder& decoder, const DecodeRequest& request, const DecodeCancel& cancel)
        : decoder_(decoder)
        , request_(request)
        , cancel_(cancel)
    {
    }
    // A file lent and not handed back is kept for another decode.
    ~Session()
    {
        if (lent_.file)
            decoder_.segments_->put(std::move(lent_));
    }

    DecodeResult run(const Admit& admit);
    // The process, when it ended its picture cleanly and may take another.
    Spare reusable()
    {
        Spare spare;
        if (clean_)
            spare = {std::move(process_), worn_ + (share_ < kSmallShare ? 1 : kPictureWear)};
        return spare;
    }

private:
    bool start(DecodeResult& result);
    Wait await(Platform::HelperChannel::Message& reply);
    bool admitted(const Admit& admit, DecodeResult& result);
    void fail(DecodeResult& result, Wait wait, uint64_t addressBytes);
    // An answer the program does not take: the item fails saying which, and
    // the process is killed at once.
    void reject(DecodeResult& result, const QString& answer);
    void takeFrames(Platform::HelperChannel::Message& reply, DecodeResult& result);
    Platform::OwnedFd pictureDescriptor() const;

    PictureDecoder& decoder_;
    const DecodeRequest& request_;
    const DecodeCancel& cancel_;
    std::unique_ptr<Platform::HelperProcess> process_;
    Clock::time_point deadline_;
    SegmentPool::Segment lent_;
    bool outOfMemory_ = false;
    // Until the decode is sent: the header rules' phase.
    bool measuring_ = true;
    bool clean_ = false;
    // Decoded by Qt's readers, whose rules always report the size.
    bool qtReaders_ = false;
    // Wear of the process before this picture, and the picture's share.
    int worn_ = 0;
    uint64_t share_ = 0;
};

Platform::OwnedFd PictureDecoder::Session::pictureDescriptor() const
{
    if (request_.fd >= 0)
        return Platform::OwnedFd(::fcntl(request_.fd, F_DUPFD_CLOEXEC, 0));
    const int size = request_.bytes.size();
    Platform::OwnedFd bytes = Platform::SharedMemory::create("picture bytes", static_cast<uint64_t>(std::max(1, size)));
    if (bytes && size > 0 && ::pwrite(bytes.get(), request_.bytes.constData(), static_cast<size_t>(size), 0) != size)
        return Platform::OwnedFd();
    if (bytes)
        ::ftruncate(bytes.get(), request_.bytes.size());
    return bytes;
}

bool PictureDecoder::Session::start(DecodeResult& result)
{
    const Platform::OwnedFd picture = pictureDescriptor();
    QString error;
    if (picture) {
        Spare taken = decoder_.takeProcess(error, cancel_);
        process_ = std::move(taken.process);
        worn_ = taken.worn;
    }
    Measure measure;
    measure.name = request_.name;
    measure.inputType = request_.inputType;
    measure.autoTransform = request_.autoTransform;
    measure.target = request_.target;
    measure.cover = request_.cover;
    measure.frameCount = request_.frameCount;
    measure.frameStep = request_.frameStep;
    measure.frameBytes = request_.frameBytes;
    measure.countFrames = request_.countFrames;
    measure.describe = request_.describe;
    measure.measureBytes = limitsAddressSpace() ? measureBytes : 0;
    measure.decodeLimit = lumora::image::maxDecodedBytes();
    measure.engineOutput = request_.engineOutput;
    measure.losslessGray = static_cast<quint8>(request_.losslessGray);
    measure.engineCoding = static_cast<qint32>(request_.engineCoding);
    measure.refuseAnimation = refusalOf(request_.refuseAnimation);
    const QByteArray message = write(measure);
    bool sent = process_ && process_->channel().send(message, {picture.get()});
    // A spare may have ended meanwhile: a new one is started once.
    if (process_ && !sent) {
        process_ = decoder_.startProcess(error, &cancel_);
        sent = process_ && process_->channel().send(message, {picture.get()});
    }
    // The next decodes' processes start while this one works.
    decoder_.topUpSpares();
    if (!sent) {
        // Started, but gone before it took the picture.
        if (picture && error.isEmpty() && process_) {
            const QString ending = process_->ending();
            error = ending.isEmpty() ? QStringLiteral("it took no picture")
                                     : QStringLiteral("it ended at once, %1").arg(ending);
        }
        result.outcome = DecodeResult::Outcome::Failed;
        result.message = QStringLiteral("the picture decoder cannot be started (%1): %2")
                             .arg(picture ? error : QStringLiteral("no descriptor"), request_.name);
        return false;
    }
    return true;
}

PictureDecoder::Session::Wait PictureDecoder::Session::await(Platform::HelperChannel::Message& reply)
{
    for (;;) {
        if (decoder_.stopping(cancel_)) {
            process_->kill();
            return Wait::Cancelled;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) {
            process_->kill();
            return Wait::TimedOut;
        }
        switch (process_->channel().receive(reply, static_cast<int>(std::min(left, kPollSlice).count()))) {
        case Platform::HelperChannel::Status::TimedOut:
            continue;
        case Platform::HelperChannel::Status::Closed:
            return Wait::Ended;
        case Platform::HelperChannel::Status::Received:
            if (kindOf(reply.bytes) != Kind::OutOfMemory)
                return Wait::Received;
            // It ends next, by itself or by the signal that made it say so.
            outOfMemory_ = true;
            process_->kill();
            return Wait::Ended;
        }
    }
}

void PictureDecoder::Session::fail(DecodeResult& result, Wait wait, uint64_t addressBytes)
{
    result.outcome = DecodeResult::Outcome::Failed;
    if (wait == Wait::Cancelled) {
        result.outcome = DecodeResult::Outcome::Cancelled;
    } else if (wait == Wait::TimedOut) {
        result.message = QStringLiteral("not decoded within %1 s: %2").arg(seconds(request_.timeLimit), request_.name);
    } else if (outOfMemory_ && measuring_) {
        // The header rules ran out of theirs: nothing was decoded yet.
        result.message = QStringLiteral("the picture's description needs more than %1 MB to read: %2")
                             .arg((addressBytes + MiB - 1) / MiB)
                             .arg(request_.name);
    } else if (outOfMemory_) {
        result.message = QStringLiteral("needs more than %1 MB to decode: %2")
                             .arg((addressBytes + MiB - 1) / MiB)
                             .arg(request_.name);
    } else {
        const QString ending = process_->ending([this] { return decoder_.stopping(cancel_); });
        result.message = QStringLiteral("the picture reader ended (%1): %2")
                             .arg(ending.isEmpty() ? QStringLiteral("an unreadable answer") : ending, request_.name);
    }
    process_->kill();
}

void PictureDecoder::Session::reject(DecodeResult& result, const QString& answer)
{
    result.outcome = DecodeResult::Outcome::Failed;
    result.frames.clear();
    result.delays.clear();
    result.message = QStringLiteral("the picture reader gave a wrong answer (%1): %2").arg(answer, request_.name);
    process_->kill();
}

bool PictureDecoder::Session::admitted(const Admit& admit, DecodeResult& result)
{
    if (!admit)
        return true;
    auto admission = std::make_shared<Admission>();
    auto ticket = std::make_shared<Ticket>(admission);
    admit(result.share, [ticket](Slot slot) { ticket->admission->grant(std::move(slot)); });
    ticket.reset();
    if (admission->wait([this] { return decoder_.stopping(cancel_); }, result.slot))
        return true;
    result.outcome = DecodeResult::Outcome::Cancelled;
    return false;
}

void PictureDecoder::Session::takeFrames(Platform::HelperChannel::Message& reply, DecodeResult& result)
{
    Decoded decoded;
    if (!read(reply.bytes, decoded)) {
        reject(result, QStringLiteral("an unreadable answer"));
        return;
    }
    relog(decoded.log);
    result.loopCount = decoded.loopCount;
    if (decoded.frames.isEmpty()) {
        result.outcome = DecodeResult::Outcome::Undecodable;
        result.message = QStringLiteral("the reader gave no picture (%1): %2")
                             .arg(decoded.failure.isEmpty() ? QStringLiteral("no reason given") : decoded.failure,
                                 request_.name);
        return;
    }
    // The picture is counted at the size of the bytes decoded.
    if (decoded.fileBytes == 0) {
        reject(result, QStringLiteral("frames without the size of their file"));
        return;
    }
    const int asked = std::max(1, request_.frameCount);
    if (decoded.frames.size() > asked) {
        reject(result, QStringLiteral("%1 frames for %2").arg(decoded.frames.size()).arg(asked));
        return;
    }
    if (reply.fds.size() != 1) {
        reject(result, QStringLiteral("frames without their memory"));
        return;
    }
    // No more than the decode was admitted for is mapped (its share, and
    // the margin it may take beyond).
    const uint64_t admitted = result.share + defaultMargin;
    if (decoded.bytes > admitted) {
        reject(result, QStringLiteral("%1 MB of frames for a share of %2 MB")
                           .arg((decoded.bytes + MiB - 1) / MiB)
                           .arg((result.share + MiB - 1) / MiB));
        return;
    }
    // The frames come at the size reported before the decode: as the reader
    // told it for a described picture (scaled for its target), else as the
    // header rules counted it, which a file rewritten since no longer
    // decodes at. Only the engine's HEIF decoder reports none (its boxes may
    // turn and crop the sizes they declare): its share bounds its frame.
    const bool sized = result.size.isValid();
    if (request_.describe && !sized) {
        result.outcome = DecodeResult::Outcome::Failed;
        result.message = QStringLiteral("picture without a declared size refused: %1").arg(request_.name);
        return;
    }
    if (!sized && qtReaders_) {
        reject(result, QStringLiteral("frames without the size their rules counted"));
        return;
    }
    const QSize told = sized ? DecodeSession::scaledSize(result.size, request_.target, request_.cover) : QSize();
    uint64_t extent = 0;
    for (const Frame& frame : decoded.frames) {
        if (!validFrame(frame, decoded.bytes)) {
            reject(result, QStringLiteral("an invalid frame of %1 x %2 pixels").arg(frame.width).arg(frame.height));
            return;
        }
        if (sized && QSize(frame.width, frame.height) != told) {
            reject(result, QStringLiteral("a frame of %1 x %2 pixels for %3 x %4")
                               .arg(frame.width)
                               .arg(frame.height)
                               .arg(told.width())
                               .arg(told.height()));
            return;
        }
        extent = std::max<uint64_t>(extent, frame.offset + uint64_t(frame.bytesPerLine) * uint64_t(frame.height));
    }
    // The mapping, and then the file back to the pool once its last picture
    // is gone.
    struct Held {
        ~Held()
        {
            if (const auto kept = pool.lock())
                kept->put(std::move(segment));
            else
                SegmentPool::letGo(std::move(segment));
        }
        SegmentPool::Segment segment;
        std::weak_ptr<SegmentPool> pool;
    };
    auto held = std::make_shared<Held>();
    held->pool = decoder_.segments_;
    const bool lentBack = lent_.file && Platform::SharedMemory::sameFile(reply.fds.front().get(), lent_.file.get());
    if (lentBack && lent_.mapped >= extent) {
        // The file lent, filled again: mapped here already, and sealed
        // against shrinking since it was first mapped.
        held->segment = std::move(lent_);
    } else {
        // The file lent, grown past the mapping kept: the picture's now,
        // not the pool's. Only the frames' bytes are mapped (and so read in).
        if (lentBack)
            lent_ = {};
        held->segment.mapping = Platform::SharedMemory::mapUnshrinkable(reply.fds.front().get(), extent);
        held->segment.mapped = extent;
        if (held->segment.mapping)
            held->segment.file = std::move(reply.fds.front());
    }
    if (!held->segment.mapping) {
        reject(result, QStringLiteral("frames in memory that cannot be mapped"));
        return;
    }
    const std::shared_ptr<const unsigned char> pixels(held, held->segment.mapping.get());
    held.reset();
    for (const Frame& frame : decoded.frames) {
        // Each picture holds the mapping; the last one gone gives the file
        // back to the pool.
        auto* holder = new std::shared_ptr<const unsigned char>(pixels);
        QImage image(pixels.get() + frame.offset, frame.width, frame.height, frame.bytesPerLine,
            static_cast<QImage::Format>(frame.format),
            [](void* info) { delete static_cast<std::shared_ptr<const unsigned char>*>(info); }, holder);
        if (image.isNull()) {
            // Qt calls no cleanup for a picture it did not make: the mapping
            // and the file go with the frames made so far.
            delete holder;
            reject(result, QStringLiteral("a frame of %1 x %2 pixels that Qt cannot wrap").arg(frame.width).arg(frame.height));
            return;
        }
        if (!frame.colorTable.isEmpty())
            image.setColorTable(frame.colorTable);
        result.frames.append(image);
        result.delays.append(frame.delay);
    }
    result.fileBytes = decoded.fileBytes;
    result.outcome = DecodeResult::Outcome::Decoded;
}

DecodeResult PictureDecoder::Session::run(const Admit& admit)
{
    DecodeResult result;
    if (!start(result))
        return result;
    deadline_ = Clock::now() + request_.timeLimit;
    Platform::HelperChannel::Message reply;
    Wait wait = await(reply);
    if (wait != Wait::Received) {
        fail(result, wait, measureBytes);
        return result;
    }
    Measured measured;
    if (!read(reply.bytes, measured)) {
        reject(result, QStringLiteral("an unreadable answer"));
        return result;
    }
    relog(measured.log);
    if (measured.decoder > 2) {
        reject(result, QStringLiteral("decoder %1").arg(measured.decoder));
        return result;
    }
    if (measured.decoder != 0 && measured.footprint > kMaxShare) {
        reject(result, QStringLiteral("a share of %1 bytes").arg(measured.footprint));
        return result;
    }
    // Told only when asked, and a picture let through has one frame, or,
    // asked of the output's type, is read as another type.
    using Refuse = DecodeRequest::RefuseAnimation;
    const Refuse refuse = request_.refuseAnimation;
    if (refuse == Refuse::None && measured.animation != Animation::NotAsked) {
        reject(result, QStringLiteral("frames told unasked"));
        return result;
    }
    if (refuse != Refuse::None && measured.decoder != 0 && measured.animation != Animation::Still
        && !(refuse == Refuse::OfOutputType && measured.animation == Animation::NotAsked)) {
        reject(result, QStringLiteral("a picture of frames not told as one let through"));
        return result;
    }
    result.animation = animationOf(measured.animation);
    if (measured.decoder == 0) {
        result.outcome = DecodeResult::Outcome::Refused;
        result.message = measured.refusal;
        clean_ = true;
        return result;
    }
    result.share = measured.footprint;
    share_ = result.share;
    qtReaders_ = measured.decoder == 1;
    result.size = measured.size;
    result.type = measured.type;
    result.frameCount = measured.frameCount;
    // The header rules and the decode share one limit; the wait for the
    // budget is not the picture's.
    const Clock::time_point asked = Clock::now();
    if (!admitted(admit, result))
        return result;
    measuring_ = false;
    deadline_ += Clock::now() - asked;
    const uint64_t forced = decoder_.addressBytesForTesting_;
    Decode go;
    go.addressBytes = forced ? forced : result.share + defaultMargin;
    go.limitAddressSpace = limitsAddressSpace();
    // Pages kept from earlier pictures, no more than the share admitted.
    lent_ = decoder_.segments_->take(result.share);
    std::vector<int> given;
    if (lent_.file)
        given.push_back(lent_.file.get());
    wait = process_->channel().send(write(go), given) ? await(reply) : Wait::Ended;
    if (wait != Wait::Received) {
        fail(result, wait, go.addressBytes);
        return result;
    }
    if (kindOf(reply.bytes) != Kind::Decoded) {
        reject(result, QStringLiteral("an unreadable answer"));
        return result;
    }
    takeFrames(reply, result);
    clean_ = result.outcome == DecodeResult::Outcome::Decoded || result.outcome == DecodeResult::Outcome::Undecodable;
    return result;
}

PictureDecoder::PictureDecoder(int processes, int spares)
    : processes_(std::max(1, processes))
    , wantedSpares_(std::max(0, spares))
    , segments_(std::make_shared<SegmentPool>(keptSegmentBytes, largestKeptSegment, keptSegmentTime))
{
}

PictureDecoder::~PictureDecoder()
{
    stop();
}

DecodeResult PictureDecoder::decode(const DecodeRequest& request, const Admit& admit, const DecodeCancel& cancel)
{
    if (!takePlace(cancel)) {
        DecodeResult result;
        result.outcome = DecodeResult::Outcome::Cancelled;
        return result;
    }
    Session session(*this, request, cancel);
    DecodeResult result = session.run(admit);
    // Refusals name the file, and file names may hold any character.
    result.message = Base::Log::oneLine(result.message);
    giveBack(session.reusable());
    givePlace();
    return result;
}

void PictureDecoder::stop()
{
    std::vector<Spare> spares;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        spares.swap(spares_);
    }
    segments_->close();
    placeFreed_.notify_all();
    spareStarted_.notify_all();
    startEnded_.notify_all();
}

PictureDecoder::Spare PictureDecoder::takeProcess(QString& error, const DecodeCancel& cancel)
{
    Spare spare;
    {
        // A spare on its way is taken rather than a process of its own started.
        std::unique_lock<std::mutex> lock(mutex_);
        spareStarted_.wait(lock, [this] { return !spares_.empty() || startingSpares_ == 0 || stopped_; });
        if (!spares_.empty()) {
            spare = std::move(spares_.back());
            spares_.pop_back();
        }
    }
    if (!spare.process)
        spare.process = startProcess(error, &cancel);
    return spare;
}

std::unique_ptr<Platform::HelperProcess> PictureDecoder::startProcess(QString& error, const DecodeCancel* cancel)
{
    const QString program = programPath();
    if (program.isEmpty()) {
        error = QStringLiteral("the folder of picture_decoder is not known: its name is not UTF-8");
        return nullptr;
    }
    const auto giveUp = [this, cancel] { return stopped_ || (cancel && cancel->cancelled()); };
    bool turn = false;
    {
        // A decode given up no longer waits for its turn.
        std::unique_lock<std::mutex> lock(mutex_);
        while (starting_ && !giveUp())
            startEnded_.wait_for(lock, kPollSlice);
        turn = !starting_;
        if (turn)
            starting_ = true;
    }
    auto process = Platform::HelperProcess::start(program,
        {QStringLiteral("--parent"), QString::number(::getpid())}, error, giveUp);
    if (turn) {
        std::lock_guard<std::mutex> lock(mutex_);
        starting_ = false;
        startEnded_.notify_one();
    }
    return process;
}

void PictureDecoder::giveBack(Spare spare)
{
    if (!spare.process || spare.worn >= kMaxWear)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopped_ && static_cast<int>(spares_.size()) < wantedSpares_)
        spares_.insert(spares_.begin(), std::move(spare));
}

void PictureDecoder::topUpSpares()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The processes at work come back to the spares when done.
            if (stopped_ || static_cast<int>(spares_.size()) + running_ + startingSpares_ >= wantedSpares_)
                return;
            ++startingSpares_;
        }
        QString error;
        auto spare = startProcess(error, nullptr);
        std::lock_guard<std::mutex> lock(mutex_);
        --startingSpares_;
        spareStarted_.notify_all();
        if (!spare || stopped_)
            return;
        spares_.push_back({std::move(spare), 0});
    }
}

bool PictureDecoder::stopping(const DecodeCancel& cancel) const
{
    return stopped_ || cancel.cancelled();
}

bool PictureDecoder::takePlace(const DecodeCancel& cancel)
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_ >= processes_ && !stopping(cancel))
        placeFreed_.wait_for(lock, kPollSlice);
    if (stopping(cancel))
        return false;
    ++running_;
    return true;
}

void PictureDecoder::givePlace()
{
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    placeFreed_.notify_one();
}

QString PictureDecoder::programPath()
{
    static const QString name = QStringLiteral("picture_decoder");
    const QByteArray bytes = qgetenv("PICTURE_DECODER_PATH");
    const QString folder = QFile::decodeName(bytes);
    if (QDir::isAbsolutePath(folder))
        return QFile::encodeName(folder) == bytes ? folder + QLatin1Char('/') + name : QString();
    const QString programFolder = Platform::ProgramLocation::folderPath();
    if (qEnvironmentVariableIsSet("PICTURE_DECODER_PATH"))
        Base::Log().warning(QStringLiteral("PictureDecoder"),
            QStringLiteral("PICTURE_DECODER_PATH '%1' is not an absolute path; using %2").arg(folder, programFolder));
    return programFolder.isEmpty() ? QString() : programFolder + QLatin1Char('/') + name;
}

bool PictureDecoder::limitsAddressSpace()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

void PictureDecoder::setAddressBytesForTesting(uint64_t bytes)
{
    addressBytesForTesting_ = bytes;
}

uint64_t PictureDecoder::keptSegmentBytesForTesting() const
{
    return segments_->bytes();
}

} // namespace Picture

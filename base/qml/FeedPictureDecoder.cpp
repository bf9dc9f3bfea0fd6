/*
 * Takes each picture through two steps on a small thread pool, a measure and then a decode, while
 * the bookkeeping stays on the object's own thread. A job moves from measuring_ to waiting_ to
 * running_; working_ counts the shares of running decodes, held_ the frames reserved or handed
 * out. The pool's tasks change none of this: they post their result with a ticket, and a ticket no
 * longer queued is ignored. Frames stay counted after done gets them, until release().
 */
#include "base/qml/FeedPictureDecoder.h"

#include "base/CaughtException.h"
#include "base/TestHook.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace Base::Qml {
namespace {

Base::TestHook<const QString&> readHook;

// Two threads: the GUI thread and the program's own workers keep the rest.
constexpr int decodeThreads = 2;
// Measures read headers only: they go before the decodes waiting for a thread.
constexpr int measurePriority = 1;

QString thrownFailure(const QString& name)
{
    return QStringLiteral("not read (%1): %2").arg(Base::caughtException(), name);
}

} // namespace

FeedPictureDecoder::FeedPictureDecoder(qint64 workingCapacity, qint64 heldCapacity, QObject* parent)
    : QObject(parent),
      workingCapacity_(workingCapacity),
      heldCapacity_(heldCapacity),
      processes_(decodeThreads, decodeThreads)
{
    pool_.setMaxThreadCount(decodeThreads);
}

FeedPictureDecoder::~FeedPictureDecoder()
{
    // The measures and decodes under way end now, their processes killed.
    processes_.stop();
    measuring_.clear();
    waiting_.clear();
    pool_.waitForDone();
}

FeedPictureDecoder& FeedPictureDecoder::shared()
{
    // The application object deletes the decoder as its child; the pointer then turns null, so a
    // call under a later application object makes a new one.
    static QPointer<FeedPictureDecoder> decoder;
    if (!decoder)
        decoder = new FeedPictureDecoder(defaultWorkingCapacity, defaultHeldCapacity, QCoreApplication::instance());
    return *decoder;
}

QSize FeedPictureDecoder::scaledSize(const QSize& picture, const QSize& target, Fit fit)
{
    return FeedPictureReader::scaledSize(picture, target, fit);
}

quint64 FeedPictureDecoder::decode(
    const QByteArray& bytes, const QSize& target, Fit fit, Done done, qint64 replacing, const QString& name)
{
    Job job;
    job.ticket = ++lastTicket_;
    job.bytes = bytes;
    job.target = target;
    job.fit = fit;
    job.done = std::move(done);
    job.replacing = std::max<qint64>(0, replacing);
    job.name = name;
    // The answer is dropped with this object: the destructor waits for the task.
    pool_.start(
        [this, ticket = job.ticket, bytes, target, fit, reading = reading(job)] {
            // Nothing thrown leaves the pool's thread: the picture fails.
            FeedPictureReader::Measure measure;
            try {
                readHook(reading.name);
                measure = FeedPictureReader::measure(bytes, target, fit, reading);
            } catch (...) {
                measure = FeedPictureReader::Measure();
                measure.failure = thrownFailure(reading.name);
            }
            QMetaObject::invokeMethod(this, [this, ticket, measure] { measured(ticket, measure); }, Qt::QueuedConnection);
        },
        measurePriority);
    // The task may be done by now, but its answer is a queued call that this thread handles only
    // after returning to its event loop, when the job is in place.
    measuring_.push_back(std::move(job));
    return lastTicket_;
}

void FeedPictureDecoder::cancel(quint64 ticket)
{
    const auto matches = [ticket](const Job& job) { return job.ticket == ticket; };
    // Nothing is reserved for a job in these two queues, so erasing it is enough; a measure's late
    // answer finds no ticket.
    for (std::deque<Job>* queue : {&measuring_, &waiting_}) {
        const auto found = std::find_if(queue->begin(), queue->end(), matches);
        if (found != queue->end()) {
            found->cancel->cancel();
            queue->erase(found);
            return;
        }
    }
    // A running decode ends at once and gives nothing; the frames it was to
    // replace stay with the caller.
    const auto running = std::find_if(running_.begin(), running_.end(), matches);
    if (running != running_.end() && running->done) {
        running->cancel->cancel();
        // The empty done marks the job as cancelled. It stays in running_ with its share until
        // finished(), and a second cancel passes it by.
        running->done = nullptr;
        // start() took the replaced frames out of the count; the caller keeps them, so they
        // return. With 10 MB held and replaced by a reservation of 14, held_ goes 10, 14, here 24,
        // and 10 again in finished().
        held_ += std::exchange(running->replacing, 0);
    }
}

void FeedPictureDecoder::setTimeLimit(std::chrono::milliseconds limit)
{
    timeLimit_ = limit;
}

FeedPictureReader::Reading FeedPictureDecoder::reading(const Job& job)
{
    return FeedPictureReader::Reading{&processes_, job.name, timeLimit_, job.cancel};
}

void FeedPictureDecoder::release(qint64 frameBytes)
{
    held_ = std::max<qint64>(0, held_ - frameBytes);
    startWaiting();
    if (frameBytes > 0)
        emit heldBytesReturned();
}

bool FeedPictureDecoder::couldHoldMore(const Frames& frames) const
{
    if (frames.images.isEmpty() || frames.images.size() >= frames.total)
        return false;
    const qint64 frameBytes = FeedPictureReader::frameBytes(frames.images.first().size());
    // The frames' own bytes count as free, since a new decode would replace them. More room alone
    // is not enough: 10 frames cut to 5 gain nothing from room for 7, as the step stays 2.
    return plan(frames.total, frameBytes, heldCapacity_ - held_ + frames.bytes()).count > frames.images.size();
}

void FeedPictureDecoder::setHeldCapacity(qint64 capacity)
{
    heldCapacity_ = capacity;
}

qint64 FeedPictureDecoder::heldCapacity() const
{
    return heldCapacity_;
}

qint64 FeedPictureDecoder::workingBytes() const
{
    return working_;
}

qint64 FeedPictureDecoder::heldBytes() const
{
    return held_;
}

qint64 FeedPictureDecoder::peakWorkingBytes() const
{
    return peakWorking_;
}

void FeedPictureDecoder::setReadHookForTesting(std::function<void(const QString& name)> hook)
{
    readHook.set(std::move(hook));
}

QThreadPool& FeedPictureDecoder::pool()
{
    return pool_;
}

// All frames when they fit; else as many as fit (one at least), taken
// evenly over the animation's time.
FeedPictureDecoder::Plan FeedPictureDecoder::plan(int frameCount, qint64 frameBytes, qint64 freeBytes)
{
    frameCount = std::max(1, frameCount);
    // A frame size of 0 bytes plans all frames. The room may be negative after the capacity was
    // lowered; one frame is still kept.
    const qint64 fitting = frameBytes > 0 ? freeBytes / frameBytes : frameCount;
    if (fitting >= frameCount)
        return {frameCount, 1};
    const int kept = int(std::max<qint64>(1, fitting));
    // Both divisions round up, so the count never passes the room: 10 frames with room for 4 give
    // step 3 and frames 0, 3, 6, 9; room for 6 gives step 2 and only 5 frames.
    const int step = (frameCount + kept - 1) / kept;
    return {(frameCount + step - 1) / step, step};
}

void FeedPictureDecoder::measured(quint64 ticket, FeedPictureReader::Measure measure)
{
    const auto found = std::find_if(measuring_.begin(), measuring_.end(), [ticket](const Job& job) { return job.ticket == ticket; });
    if (found == measuring_.end())
        return;
    Job job = std::move(*found);
    measuring_.erase(found);
    if (measure.frameCount == 0) {
        Frames none;
        none.failure = measure.failure;
        if (job.done)
            job.done(std::move(none));
        return;
    }
    job.measure = measure;
    // With no size told the decode is given the whole budget, so it starts only when no share is
    // in use.
    job.share = measure.workingBytes < 0 ? workingCapacity_ : measure.workingBytes;
    waiting_.push_back(std::move(job));
    startWaiting();
}

void FeedPictureDecoder::startWaiting()
{
    while (!waiting_.empty()) {
        const Job& next = waiting_.front();
        // Strictly in order: a small picture behind a large one waits too, or the large one might
        // never get its turn. With no share in use the front job starts whatever its own.
        if (working_ > 0 && working_ + next.share > workingCapacity_)
            return;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        start(std::move(job));
    }
}

void FeedPictureDecoder::start(Job job)
{
    const qint64 frameBytes = FeedPictureReader::frameBytes(job.measure.frameSize);
    const Plan kept = plan(job.measure.frameCount, frameBytes, heldCapacity_ - held_ + job.replacing);
    job.reserved = kept.count * frameBytes;
    held_ += job.reserved - job.replacing;
    working_ += job.share;
    peakWorking_ = std::max(peakWorking_, working_);
    pool_.start([this, ticket = job.ticket, bytes = std::move(job.bytes), target = job.target, fit = job.fit, kept,
                    total = job.measure.frameCount, reading = reading(job)] {
        Frames frames;
        try {
            readHook(reading.name);
            frames = FeedPictureReader::decode(bytes, target, fit, kept.count, kept.step, reading);
        } catch (...) {
            frames = Frames();
            frames.failure = thrownFailure(reading.name);
        }
        frames.total = total;
        QMetaObject::invokeMethod(
            this, [this, ticket, frames = std::move(frames)]() mutable { finished(ticket, std::move(frames)); },
            Qt::QueuedConnection);
    });
    running_.push_back(std::move(job));
}

void FeedPictureDecoder::finished(quint64 ticket, Frames frames)
{
    const auto found = std::find_if(running_.begin(), running_.end(), [ticket](const Job& job) { return job.ticket == ticket; });
    if (found == running_.end())
        return;
    Job job = std::move(*found);
    running_.erase(found);
    working_ -= job.share;
    if (!job.done) {
        held_ -= job.reserved;
    } else {
        if (frames.images.isEmpty())
            held_ += job.replacing;
        // The real size takes the place of the reservation: 12 MB reserved and 9 received lower
        // held_ by 3. Settled before done, which may call release() at once.
        held_ += frames.bytes() - job.reserved;
        job.done(std::move(frames));
    }
    startWaiting();
}

} // namespace Base::Qml

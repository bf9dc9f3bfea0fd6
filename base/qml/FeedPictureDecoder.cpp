#include "base/qml/FeedPictureDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>

#include <algorithm>

namespace Base::Qml {
namespace {

// Two threads: the GUI thread and the program's own workers keep the rest.
constexpr int decodeThreads = 2;

} // namespace

qint64 FeedPictureDecoder::Frames::bytes() const
{
    qint64 total = 0;
    for (const QImage& image : images)
        total += image.sizeInBytes();
    return total;
}

FeedPictureDecoder::FeedPictureDecoder(qint64 workingCapacity, qint64 heldCapacity, QObject* parent)
    : QObject(parent),
      workingCapacity_(workingCapacity),
      heldCapacity_(heldCapacity)
{
    pool_.setMaxThreadCount(decodeThreads);
}

FeedPictureDecoder::~FeedPictureDecoder()
{
    waiting_.clear();
    pool_.waitForDone();
}

FeedPictureDecoder& FeedPictureDecoder::shared()
{
    static QPointer<FeedPictureDecoder> decoder;
    if (!decoder)
        decoder = new FeedPictureDecoder(defaultWorkingCapacity, defaultHeldCapacity, QCoreApplication::instance());
    return *decoder;
}

QSize FeedPictureDecoder::scaledSize(const QSize& picture, const QSize& target, Fit fit)
{
    if (picture.isEmpty())
        return {};
    if (target.isEmpty())
        return picture;
    QSize size = picture.scaled(target, fit == Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    if (size.width() > picture.width() || size.height() > picture.height())
        return picture;
    return size.expandedTo(QSize(1, 1));
}

quint64 FeedPictureDecoder::decode(const QByteArray& bytes, const QSize& target, Fit fit, Done done)
{
    Job job;
    job.ticket = ++lastTicket_;
    job.bytes = bytes;
    job.target = target;
    job.fit = fit;
    job.share = workingShare(bytes, workingCapacity_);
    job.done = std::move(done);
    waiting_.push_back(std::move(job));
    startWaiting();
    return lastTicket_;
}

void FeedPictureDecoder::cancel(quint64 ticket)
{
    const auto matches = [ticket](const Job& job) { return job.ticket == ticket; };
    const auto waiting = std::find_if(waiting_.begin(), waiting_.end(), matches);
    if (waiting != waiting_.end()) {
        waiting_.erase(waiting);
        return;
    }
    // A running decode ends anyway; its frames are then dropped.
    const auto running = std::find_if(running_.begin(), running_.end(), matches);
    if (running != running_.end())
        running->done = nullptr;
}

void FeedPictureDecoder::release(qint64 frameBytes)
{
    held_ = std::max<qint64>(0, held_ - frameBytes);
    startWaiting();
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

QThreadPool& FeedPictureDecoder::pool()
{
    return pool_;
}

// The picture whole, as the reader makes it, and once more on its way to
// its drawn size or format. A picture that tells no size runs alone.
qint64 FeedPictureDecoder::workingShare(const QByteArray& bytes, qint64 capacity)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isEmpty())
        return capacity;
    const QImage::Format format = reader.imageFormat();
    const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 pixelBytes = std::max(4, depth / 8);
    return 2 * qint64(size.width()) * size.height() * pixelBytes;
}

FeedPictureDecoder::Frames FeedPictureDecoder::read(QByteArray bytes, const QSize& target, Fit fit, qint64 allowance)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = scaledSize(reader.size(), target, fit);
    if (size.isValid() && size != reader.size())
        reader.setScaledSize(size);
    const bool animated = reader.supportsAnimation();
    Frames frames;
    frames.loopCount = reader.loopCount();
    qint64 total = 0;
    for (;;) {
        QImage image = reader.read();
        if (image.isNull())
            break;
        if (size.isValid() && image.size() != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!frames.images.isEmpty() && total + image.sizeInBytes() > allowance)
            break;
        total += image.sizeInBytes();
        frames.delays.append(reader.nextImageDelay());
        frames.images.append(std::move(image));
        if (!animated)
            break;
    }
    return frames;
}

void FeedPictureDecoder::startWaiting()
{
    while (!waiting_.empty()) {
        Job& next = waiting_.front();
        if (working_ > 0 && working_ + next.share > workingCapacity_)
            return;
        Job job = std::move(next);
        waiting_.pop_front();
        job.allowance = std::clamp<qint64>(heldCapacity_ - held_, 0, maxPictureBytes);
        held_ += job.allowance;
        working_ += job.share;
        peakWorking_ = std::max(peakWorking_, working_);
        pool_.start([this, ticket = job.ticket, bytes = std::move(job.bytes), target = job.target, fit = job.fit,
                        allowance = job.allowance]() mutable {
            Frames frames = read(std::move(bytes), target, fit, allowance);
            // The destructor waits for this task; an answer still queued then
            // goes with the object.
            QMetaObject::invokeMethod(
                this, [this, ticket, frames = std::move(frames)]() mutable { finished(ticket, std::move(frames)); },
                Qt::QueuedConnection);
        });
        job.bytes.clear();
        running_.push_back(std::move(job));
    }
}

void FeedPictureDecoder::finished(quint64 ticket, Frames frames)
{
    const auto found = std::find_if(running_.begin(), running_.end(), [ticket](const Job& job) { return job.ticket == ticket; });
    if (found == running_.end())
        return;
    Job job = std::move(*found);
    running_.erase(found);
    working_ -= job.share;
    held_ += frames.bytes() - job.allowance;
    if (job.done)
        job.done(std::move(frames));
    else
        held_ -= frames.bytes();
    startWaiting();
}

} // namespace Base::Qml

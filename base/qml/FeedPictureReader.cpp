#include "base/qml/FeedPictureReader.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace Base::Qml::FeedPictureReader {
namespace {

// Browsers show frames of 10 ms or less for 100 ms; so does this.
int shownFor(int delay)
{
    return delay <= 10 ? 100 : delay;
}

// At the drawn size, in the format the views upload without converting.
QImage prepared(QImage image, const QSize& size)
{
    if (size.isValid() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image = image.convertToFormat(format);
    return image;
}

// For readers that tell no count: the frames read and dropped.
int countFrames(QImageReader& reader)
{
    int count = 0;
    while (!reader.read().isNull())
        ++count;
    return std::max(1, count);
}

} // namespace

qint64 Frames::bytes() const
{
    qint64 total = 0;
    for (const QImage& image : images)
        total += image.sizeInBytes();
    return total;
}

QSize scaledSize(const QSize& picture, const QSize& target, Fit fit)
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

qint64 frameBytes(const QSize& size)
{
    return size.isValid() ? 4 * qint64(size.width()) * size.height() : 0;
}

// The working share: the picture whole, as the reader makes it, and once
// more on its way to its drawn size or format.
Measure measure(const QByteArray& bytes, const QSize& target, Fit fit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    Measure measure;
    if (!reader.canRead())
        return measure;
    const QSize size = reader.size();
    if (!size.isEmpty()) {
        measure.frameSize = scaledSize(size, target, fit);
        const QImage::Format format = reader.imageFormat();
        const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
        measure.workingBytes = 2 * qint64(size.width()) * size.height() * std::max(4, depth / 8);
    }
    // Frames of a size told by none but the decode: the first alone is held.
    if (!reader.supportsAnimation() || size.isEmpty())
        measure.frameCount = 1;
    else if (reader.imageCount() > 0)
        measure.frameCount = reader.imageCount();
    else
        measure.frameCount = countFrames(reader);
    return measure;
}

Frames decode(const QByteArray& bytes, const QSize& target, Fit fit, int frameCount, int frameStep)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = scaledSize(reader.size(), target, fit);
    const QSize readerScales = size.isValid() && size != reader.size() ? size : QSize();
    const bool animated = reader.supportsAnimation();
    frameCount = std::max(1, frameCount);
    frameStep = std::max(1, frameStep);
    Frames frames;
    frames.loopCount = reader.loopCount();
    int index = 0;
    for (;; ++index) {
        const bool kept = index % frameStep == 0;
        if (kept && frames.images.size() == frameCount)
            break;
        // A skipped frame is read only for the ones after it: not scaled.
        reader.setScaledSize(kept ? readerScales : QSize());
        QImage image = reader.read();
        if (image.isNull())
            break;
        const int delay = shownFor(reader.nextImageDelay());
        if (kept) {
            frames.images.append(prepared(std::move(image), size));
            frames.delays.append(delay);
        } else {
            frames.delays.last() += delay;
        }
        if (!animated) {
            ++index;
            break;
        }
    }
    frames.total = index;
    return frames;
}

} // namespace Base::Qml::FeedPictureReader

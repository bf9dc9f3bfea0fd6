/*
 * Asks the decoder's processes to measure or decode a picture and turns their answers into what
 * the views draw. measure() gives the numbers a decode is admitted by, decode() the frames with
 * their delays; both find the drawn size through scaledSize(), so the bytes reserved from the
 * measure fit the frames that follow. No state is kept between calls, and a failure comes back as
 * text with no frames.
 */
#include "base/qml/FeedPictureReader.h"

#include "base/qml/OutsidePictureReader.h"
#include "picture/DecodeSession.h"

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
    // Both formats take four bytes a pixel, which frameBytes() counts on.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image = image.convertToFormat(format);
    return image;
}

} // namespace

qint64 Frames::bytes() const
{
    qint64 total = 0;
    for (const QImage& image : images)
        total += image.sizeInBytes();
    return total;
}

// The size the decoder process decodes at, so that both sides agree.
QSize scaledSize(const QSize& picture, const QSize& target, Fit fit)
{
    return Picture::DecodeSession::scaledSize(picture, target, fit == Fit::cover);
}

qint64 frameBytes(const QSize& size)
{
    // Widened before multiplying: 30000 x 30000 pixels make 3,600,000,000 bytes, more than an int
    // holds.
    return size.isValid() ? 4 * qint64(size.width()) * size.height() : 0;
}

Measure measure(const QByteArray& bytes, const QSize& target, Fit fit, const Reading& reading)
{
    const OutsidePictureReader::Measure told = OutsidePictureReader::measure(
        *reading.decoder, bytes, reading.name, true, reading.timeLimit, *reading.cancel);
    Measure measure;
    measure.failure = told.failure;
    if (told.frameCount == 0)
        return measure;
    measure.frameCount = told.frameCount;
    measure.frameSize = scaledSize(told.size, target, fit);
    // Cast unclamped, a huge share would turn negative, which stands for a size not told.
    measure.workingBytes = static_cast<qint64>(std::min<uint64_t>(told.share, INT64_MAX));
    return measure;
}

Frames decode(const QByteArray& bytes, const QSize& target, Fit fit, int frameCount, int frameStep,
    const Reading& reading)
{
    Picture::DecodeRequest request;
    request.bytes = bytes;
    request.name = reading.name;
    request.target = target;
    request.cover = fit == Fit::cover;
    request.frameCount = std::max(1, frameCount);
    request.frameStep = std::max(1, frameStep);
    request.describe = true;
    request.timeLimit = reading.timeLimit;
    // Admitted already, by the share the measure told.
    const Picture::DecodeResult result = reading.decoder->decode(request, nullptr, *reading.cancel);
    Frames frames;
    frames.loopCount = result.loopCount;
    // A cancel that comes after the process has answered still yields no frames.
    if (result.outcome != Picture::DecodeResult::Outcome::Decoded || reading.cancel->cancelled()) {
        frames.failure = OutsidePictureReader::failure(result, reading.name);
        return frames;
    }
    const QSize size = scaledSize(result.size, target, fit);
    for (int i = 0; i < result.frames.size(); ++i) {
        frames.images.append(prepared(result.frames.at(i), size));
        // value() gives 0 for a missing delay, which becomes 100 ms, so there is a delay for each
        // image.
        frames.delays.append(shownFor(result.delays.value(i)));
    }
    return frames;
}

} // namespace Base::Qml::FeedPictureReader

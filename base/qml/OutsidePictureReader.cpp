/*
 * Asks the picture decoder what a picture would take and puts refusals and failures into one line
 * of text for the log. measure runs the decoder with an admission callback that grants nothing, so
 * it stops after measuring, then puts the reported size through sizeRefusal. failure words the
 * outcome of a decode. The functions are static and share no state.
 */
#include "base/qml/OutsidePictureReader.h"

#include <algorithm>

namespace Base::Qml {

OutsidePictureReader::Measure OutsidePictureReader::measure(Picture::PictureDecoder& decoder, const QByteArray& bytes,
    const QString& name, bool countFrames, std::chrono::milliseconds timeLimit, const Picture::DecodeCancel& cancel)
{
    Picture::DecodeRequest request;
    request.bytes = bytes;
    request.name = name;
    request.countFrames = countFrames;
    request.describe = true;
    request.timeLimit = timeLimit;
    // Admitted by no one: the decoder measures and stops there.
    const Picture::DecodeResult result
        = decoder.decode(request, [](uint64_t, Picture::PictureDecoder::Grant) {}, cancel);
    Measure measure;
    // With no grant given, a measured picture comes back as Cancelled, so that outcome means
    // success unless the caller's own cancel is set. When the caller did cancel, failure stays
    // empty while size is invalid and frameCount is 0, so an empty failure alone does not prove a
    // measurement.
    if (result.outcome != Picture::DecodeResult::Outcome::Cancelled || cancel.cancelled()) {
        measure.failure = failure(result, name);
        return measure;
    }
    measure.failure = sizeRefusal(result.size, name);
    if (!measure.failure.isEmpty())
        return measure;
    measure.size = result.size;
    // A frame count of 0 from the decoder is told as 1, a still picture.
    measure.frameCount = std::max(1, result.frameCount);
    measure.share = result.share;
    return measure;
}

QString OutsidePictureReader::sizeRefusal(const QSize& size, const QString& name)
{
    if (!size.isValid())
        return QStringLiteral("picture without a declared size refused: %1").arg(name);
    // The limit itself passes: 4096 x 4096 is accepted, 4097 x 10 is refused.
    if (size.width() > maxSide || size.height() > maxSide)
        return QStringLiteral("picture of %1 x %2 pixels refused: %3").arg(size.width()).arg(size.height()).arg(name);
    return QString();
}

QString OutsidePictureReader::failure(const Picture::DecodeResult& result, const QString& name)
{
    switch (result.outcome) {
    case Picture::DecodeResult::Outcome::Refused:
    case Picture::DecodeResult::Outcome::Failed:
        return result.message;
    case Picture::DecodeResult::Outcome::Undecodable:
        return QStringLiteral("not a picture that can be read: %1").arg(name);
    case Picture::DecodeResult::Outcome::Decoded:
    case Picture::DecodeResult::Outcome::Cancelled:
        break;
    }
    return QString();
}

} // namespace Base::Qml

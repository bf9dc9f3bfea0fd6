/*
 * Chooses the pixel layout a picture is given for an output type, and decides whether a picture of
 * a given size can be written in it. engineTakes joins three checks: the bytes of the whole image,
 * the encoder's sides, and the extra limits of lossy coding. engineRefusal goes through the same
 * checks in the same order and words the first that fails, so its text is empty exactly when
 * engineTakes is true. A limit added to one has to be added to the other.
 */
#include "picture/EnginePixels.h"

#include "picture/ExtensionType.h"
#include "lumora/image/EncodedSides.h"
#include "lumora/image/Image.h"

#include <QImage>

#include <optional>

namespace ViewModel {

bool takesLosslessGray(LosslessGray gray, int readType, int namedType)
{
    switch (gray) {
    case LosslessGray::None:
        return false;
    case LosslessGray::Any:
        return true;
    case LosslessGray::ReadAsPng:
        break;
    }
    // The format read wins over the name: a PNG named .jpg is taken, a JPEG named .png is not.
    return (readType != 0 ? readType : namedType) == Png;
}

EnginePixels enginePixels(int outputType, bool alpha, bool grayscale, bool lossless)
{
    switch (outputType) {
    case Png:
        if (alpha)
            return grayscale && lossless ? EnginePixels::GrayAlpha : EnginePixels::Rgba;
        return grayscale && lossless ? EnginePixels::Gray : EnginePixels::Rgb;
    case Jpeg:
        // Gray drops its alpha; colour is laid over white.
        return grayscale ? EnginePixels::Gray : EnginePixels::Rgb;
    // Gray is not looked at here: a gray WebP or HEIC picture still goes as Rgb or Rgba.
    default:
        return alpha ? EnginePixels::Rgba : EnginePixels::Rgb;
    }
}

EnginePixels enginePixels(const QImage& image, int outputType, bool lossless)
{
    // Whether a picture of 32 bits a pixel is gray is read from every pixel:
    // only where it matters.
    const bool grayMatters = outputType == Jpeg || (outputType == Png && lossless);
    return enginePixels(outputType, image.hasAlphaChannel(), grayMatters && image.isGrayscale(), lossless);
}

// Assumes gray without alpha: Gray for JPEG and lossless PNG, Rgb for the other outputs and for a
// lossy PNG.
EnginePixels narrowestEnginePixels(int outputType, bool lossless)
{
    return enginePixels(outputType, false, true, lossless);
}

int64_t engineBytesPerLine(EnginePixels pixels, int64_t width)
{
    switch (pixels) {
    case EnginePixels::Gray:
        // Rounds up to a multiple of four: a width of 5 gives 8 bytes here, and 16 as Rgb (15
        // padded).
        return (width + 3) / 4 * 4;
    case EnginePixels::GrayAlpha:
        return width * 2;
    case EnginePixels::Rgb:
        return (width * 3 + 3) / 4 * 4;
    case EnginePixels::Rgba:
        return width * 4;
    }
    // Reached only by a value outside the enumerators, which is counted at the widest layout.
    return width * 4;
}

namespace {

// Bounding the sides first keeps a row under 2^33 bytes, so the arithmetic on it cannot overflow
// 64 bits.
bool fitsBytes(EnginePixels pixels, int64_t width, int64_t height)
{
    // Sides past 32 bits are past the limit whatever the pixels.
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    return lumora::image::Image::fits(height, engineBytesPerLine(pixels, width));
}

// The encoder that writes the output; a lossy PNG is written by the same
// writer as a lossless one.
std::optional<lumora::image::CodecId> encoderOf(int outputType)
{
    using lumora::image::CodecId;
    switch (outputType) {
    case Png: return CodecId::Png;
    case Jpeg: return CodecId::Jpeg;
    case Webp: return CodecId::Webp;
    case Heic: return CodecId::Heif;
    default: return std::nullopt;
    }
}

bool fitsSides(int outputType, int64_t width, int64_t height)
{
    const auto encoder = encoderOf(outputType);
    // An output without an encoder here, such as Pdf, has no side limit and passes.
    return !encoder || lumora::image::encodesSides(*encoder, width, height);
}

bool fitsCodedSides(int outputType, EngineCoding coding, int64_t width, int64_t height)
{
    if (coding != EngineCoding::Lossy)
        return true;
    // For PNG the limit is on the pixels in total, for HEIC on the sides; other lossy outputs have
    // none here.
    if (outputType == Png)
        return lumora::image::pngLossyEncodesPixels(width, height);
    return outputType != Heic || lumora::image::heifEncodesSides(width, height, false);
}

QString outputName(int outputType)
{
    // Indexed by ExtensionType, so the order must follow its numbering; Pdf and anything else out
    // of range gives a null string.
    const char* const names[] = {"", "png", "jpeg", "webp", "heic"};
    return outputType > 0 && outputType <= Heic ? QLatin1String(names[outputType]) : QString();
}

} // namespace

int64_t engineMaxSide(int outputType)
{
    const auto encoder = encoderOf(outputType);
    return encoder ? lumora::image::maxEncodedSide(*encoder) : 0;
}

bool engineTakes(EnginePixels pixels, int outputType, EngineCoding coding, int64_t width, int64_t height)
{
    return fitsBytes(pixels, width, height) && fitsSides(outputType, width, height)
        && fitsCodedSides(outputType, coding, width, height);
}

QString engineRefusal(EnginePixels pixels, int64_t width, int64_t height, int outputType, EngineCoding coding,
    const QString& outcome, const QString& path)
{
    if (!fitsBytes(pixels, width, height)) {
        // The shift turns bytes into units of 2^20. The texts go in last and in one call, so a
        // path that itself holds "%1" is not substituted again.
        return QStringLiteral("%1 x %2 pixels take more than the engine's %3 MB as a %4 output, %5: %6")
            .arg(width)
            .arg(height)
            .arg(lumora::image::Image::maxBytes >> 20)
            .arg(outputName(outputType), outcome, path);
    }
    return engineSidesRefusal(width, height, outputType, coding, outcome, path);
}

QString engineSidesRefusal(
    int64_t width, int64_t height, int outputType, EngineCoding coding, const QString& outcome, const QString& path)
{
    if (!fitsSides(outputType, width, height)) {
        return QStringLiteral("%1 x %2 pixels are more than a %3 output takes (%4 pixels a side), %5: %6")
            .arg(width)
            .arg(height)
            .arg(outputName(outputType))
            .arg(engineMaxSide(outputType))
            .arg(outcome, path);
    }
    // PNG is told apart because its message names a pixel count instead of a side.
    if (!fitsCodedSides(outputType, coding, width, height) && outputType == Png) {
        return QStringLiteral("%1 x %2 pixels are more than a lossy %3 output takes (%4 pixels), %5: %6")
            .arg(width)
            .arg(height)
            .arg(outputName(outputType))
            .arg(lumora::image::pngLossyMaxPixels())
            .arg(outcome, path);
    }
    // Only HEIC can still fail here, which is why the message gives the HEIF limits.
    if (!fitsCodedSides(outputType, coding, width, height)) {
        return QStringLiteral("%1 x %2 pixels are more than a lossy %3 output takes (%4 pixels a side with the "
                              "other under %5), %6: %7")
            .arg(width)
            .arg(height)
            .arg(outputName(outputType))
            .arg(lumora::image::heifNarrowMaxSide)
            .arg(lumora::image::heifNarrowSide)
            .arg(outcome, path);
    }
    return QString();
}

} // namespace ViewModel

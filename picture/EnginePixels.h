#pragma once

#include <QString>

#include <cstdint>

class QImage;

namespace ViewModel {

// The pixels a picture is handed to the engine in for an output type, as
// toEngineImage converts it: gray, gray and alpha (a PNG kept lossless), RGB
// or RGBA.
enum class EnginePixels { Gray, GrayAlpha, Rgb, Rgba };

// How the engine encodes the output: lossy or lossless, or Unknown where
// that is not known (the parameters it is handed are not).
enum class EngineCoding { Unknown, Lossy, Lossless };

// Which pictures a PNG output coded lossless takes gray (one channel, two
// with alpha) where they are gray: none (the output is not coded so), those
// read as PNG, or any (a pasted picture).
enum class LosslessGray { None, ReadAsPng, Any };

// Whether a picture is taken so: readType is the type (ExtensionType) of the
// format its reader reads it as, whatever its name; 0, a reader that tells
// no format, leaves it to namedType, its name's.
bool takesLosslessGray(LosslessGray gray, int readType, int namedType);

// For a picture with or without alpha, gray or not; lossless: a PNG kept
// lossless.
EnginePixels enginePixels(int outputType, bool alpha, bool grayscale, bool lossless);
// For this picture, as toEngineImage reads it.
EnginePixels enginePixels(const QImage& image, int outputType, bool lossless);
// The fewest bytes a pixel a picture of any colours gets for the output.
EnginePixels narrowestEnginePixels(int outputType, bool lossless);

// The bytes of a row of the engine's image: QImage's rows, padded to four
// bytes, but for gray and alpha, two bytes a pixel unpadded.
int64_t engineBytesPerLine(EnginePixels pixels, int64_t width);
// The longest side the output's encoder writes and its reader reads back
// (lumora::image::maxEncodedSide); 0 for an output the engine writes no
// picture for.
int64_t engineMaxSide(int outputType);
// True when the engine's image of width x height in those pixels stays
// within the engine's limit (lumora::image::Image::maxBytes) and within the
// sides the output's encoder writes coded so and its reader reads back. A
// lossy HEIC's narrow sides (lumora::image::heifEncodesSides) and a lossy
// PNG's pixels (lumora::image::pngLossyEncodesPixels) are refused only when
// it is known to be lossy: a lossless one is written.
bool engineTakes(EnginePixels pixels, int outputType, EngineCoding coding, int64_t width, int64_t height);

// The log line of a picture the engine does not take for the output, empty
// when it takes it ("not read" by the header rules, "not compressed" once
// decoded).
QString engineRefusal(EnginePixels pixels, int64_t width, int64_t height, int outputType, EngineCoding coding,
    const QString& outcome, const QString& path);
// The same for the output encoder's sides alone, whatever the bytes.
QString engineSidesRefusal(
    int64_t width, int64_t height, int outputType, EngineCoding coding, const QString& outcome, const QString& path);

} // namespace ViewModel

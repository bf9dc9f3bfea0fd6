#pragma once

// Pictures and documents for the engine benchmark: generated photo-like
// pictures, files read as the program reads its input, and a generated PDF.

#include "lumora/image/Image.h"
#include "lumora/pixshrink/ImageFormat.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Smooth shading, edges and sensor-like noise, so the codecs meet photo-like data.
QImage photoLike(int width, int height, unsigned seed);

// A picture file as the program's readers see it (Qt's image readers, HEIF
// through the engine's decoder); a null image and the reason when it cannot be read.
QImage readPicture(const std::string& path, std::string& error);

// The engine image the program hands over for an output format.
lumora::image::Image engineImage(QImage picture, lumora::pixshrink::ImageFormat format, bool lossless);

// A PDF with one photo-like picture per page, each a DCT-coded image stream,
// then three pages as real documents carry them: a progressive JPEG, a JPEG in
// an ICC-based colour space and a JPEG with a soft mask.
void writePhotoPdf(const std::string& path, int pages, int width, int height, int quality);

// The DCT-coded image streams that the pages of a PDF use, as stored.
std::vector<std::string> pdfJpegStreams(const std::string& path);

} // namespace bench

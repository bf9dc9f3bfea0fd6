/*
 * Makes the benchmark's inputs: synthetic pictures, pictures read from disk, engine images shaped
 * for an output format, and a PDF whose JPEG streams can be pulled out again. A QImage is the
 * common form: photoLike and readPicture produce one, and engineImage turns it into an Image whose
 * channel count follows from format, lossless flag, gray and alpha. writePhotoPdf passes photoLike
 * pictures through encodeJpeg into qpdf streams, and pdfJpegStreams reads such a file back. No
 * state is kept between calls.
 */
#include "BenchInputs.h"

#include "DirectCodecs.h"

#include "lumora/image/lumheif/Codec.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <webp/decode.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

namespace bench {

using lumora::image::Image;
using lumora::pixshrink::ImageFormat;

// The generator is seeded from the argument alone, so one build repeats the same picture for the
// same size and seed. An extra draw or another loop order shifts the noise of the pixels that
// follow.
QImage photoLike(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 4.0);
    QImage picture(width, height, QImage::Format_RGB888);
    const double cx = width * 0.6, cy = height * 0.4;
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double r = std::hypot(x - cx, y - cy) / width;
            const double sky = 0.5 + 0.5 * std::cos(y * 3.0 / height);
            // The seed moves the phase of the pattern, so pictures differ in structure as well as
            // in noise.
            const bool leaf = std::sin(x / 23.0 + seed) * std::cos(y / 17.0) > 0.6;
            double rgb[3] = {200 * sky + 40 * std::sin(r * 9), 120 + 90 * std::cos(r * 5), 230 * sky};
            if (leaf) {
                rgb[0] = 40, rgb[1] = 140 + 30 * std::sin(x / 5.0), rgb[2] = 50;
            }
            // The sum can leave the byte range, so it is clamped before the cast: a red of 240
            // with noise of +16 makes 256 and is stored as 255.
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = static_cast<uchar>(std::clamp(rgb[c] + noise(rng), 0.0, 255.0));
        }
    }
    return picture;
}

namespace {

// Only the extension decides, in any letter case. Without a dot, npos + 1 wraps to 0 and the whole
// path is compared.
bool isHeif(const std::string& path)
{
    std::string ext = path.substr(path.find_last_of('.') + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "heic" || ext == "heif";
}

QImage wrap(const Image& image)
{
    static const QImage::Format formats[] = {QImage::Format_Invalid, QImage::Format_Grayscale8,
        QImage::Format_Invalid, QImage::Format_RGB888, QImage::Format_RGBA8888};
    if (image.channels() < 1 || image.channels() > 4 || formats[image.channels()] == QImage::Format_Invalid)
        return QImage();
    // A QImage built on a foreign buffer only borrows it; copy() gives the result its own pixels,
    // so it can outlive image.
    return QImage(image.data(), image.width(), image.height(), image.stride(), formats[image.channels()]).copy();
}

// The stride comes from Qt because QImage pads lines to 4 bytes: 5 RGB888 pixels fill 15 bytes,
// but the line takes 16. The format of image must already match channels.
Image copyBits(const QImage& image, int channels)
{
    return Image(image.constBits(), image.width(), image.height(), static_cast<int32_t>(image.bytesPerLine()), channels);
}

// Takes red as the gray value, so red, green and blue must be equal; engineImage checks
// isGrayscale first. A pixel of 200, 200, 200, 128 becomes 200, 128, in rows packed without
// padding.
Image grayAlpha(const QImage& picture)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(rgba.width()) * rgba.height() * 2);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            pixels.push_back(row[x * 4]);
            pixels.push_back(row[x * 4 + 3]);
        }
    }
    return Image(std::move(pixels), rgba.width(), rgba.height(), rgba.width() * 2, 2);
}

} // namespace

namespace {

// WebP through libwebp's decoder, for a Qt without the WebP image plugin.
QImage readWebp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WebPBitstreamFeatures features;
    // A file that could not be opened leaves bytes empty and is rejected here, like one that is
    // not WebP.
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
        return QImage();
    const bool alpha = features.has_alpha != 0;
    QImage picture(features.width, features.height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (picture.isNull())
        return picture;
    const std::size_t size = static_cast<std::size_t>(picture.sizeInBytes());
    const uint8_t* decoded = alpha
        ? WebPDecodeRGBAInto(bytes.data(), bytes.size(), picture.bits(), size, picture.bytesPerLine())
        : WebPDecodeRGBInto(bytes.data(), bytes.size(), picture.bits(), size, picture.bytesPerLine());
    return decoded ? picture : QImage();
}

} // namespace

// HEIF names go to the engine's decoder with no fallback; other files try Qt first, then readWebp.
// error is written only on failure, and after both attempts fail it holds Qt's message.
QImage readPicture(const std::string& path, std::string& error)
{
    if (isHeif(path)) {
        std::ifstream in(path, std::ios::binary);
        lumora::image::RawData bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Image decoded;
        if (!lumora::image::lumheif::decode(std::move(bytes), decoded)) {
            error = "the HEIF decoder refused it";
            return QImage();
        }
        QImage picture = wrap(decoded);
        if (picture.isNull())
            error = "unsupported channel count " + std::to_string(decoded.channels());
        return picture;
    }
    QImageReader reader(QString::fromLocal8Bit(path.c_str()));
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull())
        picture = readWebp(path);
    if (picture.isNull())
        error = reader.errorString().toStdString();
    return picture;
}

// The order of the tests sets the channel count. JPEG gets 1 for gray, else 3. Lossless PNG keeps
// gray as 1, or 2 with alpha. Otherwise alpha gives 4 and the rest 3, so opaque gray for lossy PNG
// is expanded to RGB.
Image engineImage(QImage picture, ImageFormat format, bool lossless)
{
    // This asks about the pixel format, not the pixels: an opaque picture stored with an alpha
    // channel still counts as alpha.
    const bool alpha = picture.hasAlphaChannel();
    const bool gray = picture.isGrayscale();
    if (format == ImageFormat::Png && lossless && gray && alpha)
        return grayAlpha(picture);
    if (format == ImageFormat::Jpeg) {
        if (gray)
            return copyBits(picture.convertToFormat(QImage::Format_Grayscale8), 1);
        if (alpha) {
            // ARGB32 stores each pixel as one QRgb, which the cast below relies on. RGB888 drops
            // alpha, so fully transparent pixels are made white to keep their hidden colour from
            // showing; a pixel with alpha 128 keeps its colour unblended.
            picture = picture.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < picture.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    if (qAlpha(row[x]) == 0)
                        row[x] = qRgba(255, 255, 255, 255);
            }
        }
        return copyBits(picture.convertToFormat(QImage::Format_RGB888), 3);
    }
    if (alpha)
        return copyBits(picture.convertToFormat(QImage::Format_RGBA8888), 4);
    if (format == ImageFormat::Png && lossless && gray)
        return copyBits(picture.convertToFormat(QImage::Format_Grayscale8), 1);
    return copyBits(picture.convertToFormat(QImage::Format_RGB888), 3);
}

namespace {

enum class PdfPicture { Baseline, Progressive, IccBased, SoftMask };

QPDFObjectHandle pictureStream(QPDF& pdf, PdfPicture kind, int width, int height, int quality, unsigned seed)
{
    const QImage picture = photoLike(width, height, seed);
    const Bytes jpeg = encodeJpeg(copyBits(picture, 3), quality, kind == PdfPicture::Progressive);
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
    QPDFObjectHandle dictionary =
        QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 >>");
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    if (kind == PdfPicture::IccBased) {
        const QByteArray icc = QColorSpace(QColorSpace::SRgb).iccProfile();
        QPDFObjectHandle profile = QPDFObjectHandle::newStream(&pdf, std::string(icc.constData(), icc.size()));
        profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
        QPDFObjectHandle space = QPDFObjectHandle::newArray();
        space.appendItem(QPDFObjectHandle::newName("/ICCBased"));
        space.appendItem(profile);
        dictionary.replaceKey("/ColorSpace", space);
    }
    if (kind == PdfPicture::SoftMask) {
        std::string alpha(static_cast<std::size_t>(width) * height, '\0');
        // A left-to-right ramp that moves on by one per row and wraps at 256: with width 256, x =
        // 128 gives 127 in row 0 and 327 % 256 = 71 in row 200.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                alpha[static_cast<std::size_t>(y) * width + x] = static_cast<char>((x * 255 / width + y) % 256);
        QPDFObjectHandle mask = QPDFObjectHandle::newStream(&pdf, alpha);
        QPDFObjectHandle maskDictionary = mask.getDict();
        for (const char* entry : {"/Type /XObject", "/Subtype /Image", "/ColorSpace /DeviceGray"}) {
            const std::string text(entry);
            const auto blank = text.find(' ');
            maskDictionary.replaceKey(text.substr(0, blank), QPDFObjectHandle::newName(text.substr(blank + 1)));
        }
        maskDictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        maskDictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
        maskDictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
        dictionary.replaceKey("/SMask", mask);
    }
    // The dictionary goes in first, because replaceStreamData records /Filter in it and a later
    // replaceDict would discard that. Naming /DCTDecode marks the bytes as already encoded.
    image.replaceDict(dictionary);
    image.replaceStreamData(
        std::string(jpeg.begin(), jpeg.end()), QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    return image;
}

// PDF draws an image into the unit square, so the matrix scales it to the page: 640 by 480 gives
// "640 0 0 480 0 0 cm", one point per pixel. The name /Im0 must agree in resources and content.
void addPicturePage(QPDF& pdf, QPDFObjectHandle image, int width, int height)
{
    const std::string box = "[0 0 " + std::to_string(width) + " " + std::to_string(height) + "]";
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox " + box + " >>");
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", image);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents",
        QPDFObjectHandle::newStream(
            &pdf, "q " + std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm /Im0 Do Q"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
}

} // namespace

// Each picture takes the next seed, so the pages differ: with 4 pages the baseline ones use 100 to
// 103 and the special kinds 104 to 106. With pages at 0 only those three are written.
void writePhotoPdf(const std::string& path, int pages, int width, int height, int quality)
{
    QPDF pdf;
    pdf.emptyPDF();
    unsigned seed = 100;
    for (int i = 0; i < pages; ++i)
        addPicturePage(pdf, pictureStream(pdf, PdfPicture::Baseline, width, height, quality, seed++), width, height);
    for (PdfPicture kind : {PdfPicture::Progressive, PdfPicture::IccBased, PdfPicture::SoftMask})
        addPicturePage(pdf, pictureStream(pdf, kind, width, height, quality, seed++), width, height);
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

// Raw data keeps the JPEG bytes undecoded. Only a /Filter that is the plain name /DCTDecode
// matches, not an array holding it. An image used on two pages is returned twice.
std::vector<std::string> pdfJpegStreams(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<std::string> streams;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages())
        for (auto& item : page.getImages()) {
            QPDFObjectHandle image = item.second;
            if (image.getDict().getKey("/Filter").isNameAndEquals("/DCTDecode"))
                {
                const auto data = image.getRawStreamData();
                streams.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            }
        }
    return streams;
}

} // namespace bench

// Reading HEIF files: through libheif opened at the first picture
// (HeifLibrary), so that a process that links this and reads no HEIF never
// loads it.
#include "lumora/image/lumheif/Codec.h"

#include "HeifBoxes.h"
#include "HeifLibrary.h"

#include "lumora/ChannelLogger.h"
#include "lumora/image/DecodeLimit.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

#include <libheif/heif_cxx.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace lumora::image::lumheif {

namespace {

void check(const heif_error& error)
{
    if (error.code != heif_error_Ok)
        throw heif::Error(error);
}

std::shared_ptr<heif_image> decodeHandle(
    const HeifLibrary& heif, heif_image_handle* handle, heif_colorspace colorspace, heif_chroma chroma)
{
    heif_image* image = nullptr;
    const heif_error error = heif.decodeImage(handle, &image, colorspace, chroma, nullptr);
    std::shared_ptr<heif_image> owner(image, [release = heif.imageRelease](heif_image* i) {
        if (i)
            release(i);
    });
    check(error);
    return owner;
}

// A luma plane of more than 8 bits holds one native 16-bit word per sample;
// its top 8 bits are kept.
Image narrowLuma(const uint8_t* plane, int stride, int width, int height, int bits)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = plane + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint16_t sample = 0;
            std::memcpy(&sample, row + static_cast<size_t>(x) * 2, sizeof(sample));
            pixels.push_back(static_cast<uint8_t>(sample >> (bits - 8)));
        }
    }
    return Image(std::move(pixels), width, height, width, 1);
}

uint64_t sideOf(int side)
{
    return static_cast<uint64_t>(std::max(0, side));
}

// The declared size decides before any pixel is decoded, and so does the
// canvas of every grid or overlay: libheif allocates that canvas as its
// descriptor says, which may be far more than the image declares. (libheif's
// own limit bounds each side only, and this libheif holds the coded size of
// every picture to it as well, which encoders pad beyond the declared size.)
// What a picture of that size takes in libheif: it pads every row to a
// multiple of 64 pixels, so a narrow picture takes more than its pixels.
bool fitsDecoded(uint64_t width, uint64_t height, uint64_t channels)
{
    constexpr uint64_t rowPixels = 64;
    if (width > std::numeric_limits<uint64_t>::max() - rowPixels)
        return false;
    return fitsDecodedBytes((width + rowPixels - 1) / rowPixels * rowPixels, height, channels);
}

void boundDecodedSize(const HeifLibrary& heif, const heif_image_handle* handle, const HeifBoxes::DecodedSizes& sizes)
{
    const uint64_t channels = heif.imageHandleHasAlphaChannel(handle) != 0 ? 4 : 3;
    const uint64_t width = sideOf(heif.imageHandleGetWidth(handle));
    const uint64_t height = sideOf(heif.imageHandleGetHeight(handle));
    const uint64_t ispeWidth = sideOf(heif.imageHandleGetIspeWidth(handle));
    const uint64_t ispeHeight = sideOf(heif.imageHandleGetIspeHeight(handle));
    if (!fitsDecoded(width, height, channels) || !fitsDecoded(ispeWidth, ispeHeight, channels))
        throw std::runtime_error("lumheif::decode: image too large");
    if (sizes.unreadable)
        throw std::runtime_error(std::string("lumheif::decode: ") + sizes.unreadable + " unreadable");
    if (sizes.primary && !fitsDecoded(sizes.primary->width, sizes.primary->height, channels))
        throw std::runtime_error("lumheif::decode: image too large");
    for (const auto& canvas : sizes.canvases) {
        if (!fitsDecoded(canvas.width, canvas.height, channels))
            throw std::runtime_error("lumheif::decode: grid or overlay too large");
    }
    // The HEVC decoder allocates the coded size, whatever the image declares.
    for (const auto& coded : sizes.coded) {
        if (!fitsDecoded(coded.width, coded.height, channels))
            throw std::runtime_error("lumheif::decode: coded picture too large");
    }
}

Image decodePrimary(const HeifLibrary& heif, const RawData& bytes)
{
    // Read before libheif parses the file: some files make it abort.
    const auto sizes = HeifBoxes::decodedSizes(HeifBoxes::inMemory(bytes.data(), bytes.size()));
    if (sizes.refused)
        throw std::runtime_error(std::string("lumheif::decode: ") + sizes.refused);
    heif_context* rawContext = heif.contextAlloc();
    if (!rawContext)
        throw std::bad_alloc();
    const std::shared_ptr<heif_context> context(rawContext, heif.contextFree);
    check(heif.contextReadFromMemoryWithoutCopy(context.get(), bytes.data(), bytes.size(), nullptr));

    heif_image_handle* rawHandle = nullptr;
    const heif_error handleError = heif.contextGetPrimaryImageHandle(context.get(), &rawHandle);
    std::shared_ptr<heif_image_handle> handle(rawHandle, [release = heif.imageHandleRelease](heif_image_handle* h) {
        if (h)
            release(h);
    });
    check(handleError);
    boundDecodedSize(heif, handle.get(), sizes);

    auto image = decodeHandle(heif, handle.get(), heif_colorspace_undefined, heif_chroma_undefined);
    int pixelChannels = 1;
    heif_channel plane = heif_channel_Y;
    const bool alpha = heif.imageHandleHasAlphaChannel(handle.get()) != 0;
    // A grey picture with alpha has no one-plane form: it decodes as RGBA.
    if (heif.imageGetColorspace(image.get()) != heif_colorspace_monochrome || alpha) {
        const heif_chroma wanted = alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
        if (heif.imageGetChromaFormat(image.get()) != wanted) {
            // The first decode's planes go before the second decode makes its own.
            image.reset();
            image = decodeHandle(heif, handle.get(), heif_colorspace_RGB, wanted);
        }
        pixelChannels = alpha ? 4 : 3;
        plane = heif_channel_interleaved;
    }

    int stride = 0;
    const uint8_t* data = heif.imageGetPlaneReadonly(image.get(), plane, &stride);
    const int height = heif.imageGetHeight(image.get(), plane);
    const int width = heif.imageGetWidth(image.get(), plane);
    if (!data)
        throw std::runtime_error("lumheif::decode: the decoded image has no pixel plane");
    // A grid's descriptor can name an empty canvas.
    if (width <= 0 || height <= 0)
        throw std::runtime_error("lumheif::decode: the decoded image has no pixels");

    const int bits = heif.imageGetBitsPerPixelRange(image.get(), plane);
    if (pixelChannels == 1 && bits > 8)
        return narrowLuma(data, stride, width, height, bits);
    return Image(data, width, height, stride, pixelChannels);
}

// What the boxes tell of a file read whole; `sequence` none when unknown.
void tell(Declared& found, const HeifBoxes::DecodedSizes& sizes, const boost::optional<bool>& sequence)
{
    found.sequence = !sequence ? Declared::Sequence::Unknown
        : *sequence            ? Declared::Sequence::Yes
                               : Declared::Sequence::No;
    // The decoder refuses such a file unread.
    if (sizes.unreadable)
        return;
    const auto pixels = [](const HeifBoxes::Size& size) {
        return size.height != 0 && size.width > std::numeric_limits<uint64_t>::max() / size.height
            ? std::numeric_limits<uint64_t>::max()
            : size.width * size.height;
    };
    found.pixels = sizes.primary ? pixels(*sizes.primary) : 0;
    for (const auto* list : {&sizes.canvases, &sizes.coded}) {
        for (const auto& size : *list)
            found.pixels = std::max(found.pixels, pixels(size));
    }
    for (const auto& size : sizes.coded)
        found.bitDepth = std::max(found.bitDepth, size.bitDepth);
}

} // namespace

Declared declared(FILE* file)
{
    Declared found;
    if (!file)
        return found;
    std::clearerr(file);
    errno = 0;
    const auto source = HeifBoxes::inFile(file);
    // A file whose end cannot be found is no empty file: nothing of it is known.
    if (!source) {
        found.readError = errno != 0 ? errno : EIO;
        return found;
    }
    found.fileBytes = source->size;
    const auto sizes = HeifBoxes::decodedSizes(*source);
    const auto sequence = std::ferror(file) ? boost::none : HeifBoxes::isSequence(*source);
    // A read that fails is no end of the file.
    if (std::ferror(file)) {
        found.readError = errno != 0 ? errno : EIO;
        return found;
    }
    tell(found, sizes, sequence);
    return found;
}

Declared declared(uint64_t size, const std::function<bool(uint64_t offset, size_t length, uint8_t* out)>& read)
{
    Declared found;
    HeifBoxes::Source source;
    source.size = size;
    source.read = read;
    found.fileBytes = size;
    tell(found, HeifBoxes::decodedSizes(source), HeifBoxes::isSequence(source));
    return found;
}

bool mayBeHeif(FILE* file)
{
    if (!file)
        return true;
    // Without libheif nothing is known of the bytes.
    const HeifLibrary* heif = HeifLibrary::get();
    if (!heif)
        return true;
    // The box size, 'ftyp' and the main brand.
    uint8_t start[12] = {};
    std::rewind(file);
    const size_t got = std::fread(start, 1, sizeof start, file);
    const bool failed = std::ferror(file) != 0;
    std::rewind(file);
    return failed || heif->checkFiletype(start, static_cast<int>(got)) != heif_filetype_no;
}

std::string libraryFailure()
{
    return HeifLibrary::failure();
}

bool decode(RawData bytes, Image& out)
{
    // libheif reads the bytes in place, so they outlive the context.
    const RawData owned(std::move(bytes));
    const HeifLibrary* heif = HeifLibrary::get();
    if (!heif) {
        globalLogger().log(severity_level::error, "lumheif::Codec",
            boost::format("decode: libheif cannot be loaded: %1%") % HeifLibrary::failure());
        return false;
    }
    try {
        out = decodePrimary(*heif, owned);
        return true;
    } catch (const heif::Error& error) {
        globalLogger().log(severity_level::error, "lumheif::Codec",
            boost::format("decode: libheif excpetion: message = %1%; error code = %2%; internal error code = %3%;")
                % error.get_message() % static_cast<int>(error.get_code()) % static_cast<int>(error.get_subcode()));
    } catch (...) {
        globalLogger().log(severity_level::error, "lumheif::Codec",
            boost::format("decode: unexpceted exception: %1%") % boost::current_exception_diagnostic_information(true));
    }
    return false;
}

} // namespace lumora::image::lumheif

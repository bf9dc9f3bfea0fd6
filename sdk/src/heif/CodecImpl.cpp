#include "lumora/image/lumheif/Codec.h"

#include "HeifBoxes.h"
#include "Writer.h"

#include "lumora/ChannelLogger.h"
#include "lumora/image/DecodeLimit.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

#include <libheif/heif.h>
#include <libheif/heif_cxx.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>

namespace lumora::image::lumheif {

namespace {

void check(const heif_error& error)
{
    if (error.code != heif_error_Ok)
        throw heif::Error(error);
}

// libheif counts the users that initialised it, and when the last one ends it
// unregisters its built-in codecs. Another user in the process (Qt's HEIF
// image plugin starts and ends libheif whenever Qt lists its image formats)
// would otherwise leave no HEVC encoder or decoder behind; one use is held
// for the life of the process.
void holdLibheif()
{
    static const heif_error held = heif_init(nullptr);
    check(held);
}

struct PixelModel {
    heif_colorspace colorspace;
    heif_chroma chroma;
    heif_channel plane;
};

PixelModel pixelModel(int channels)
{
    switch (channels) {
    case 1: return {heif_colorspace_monochrome, heif_chroma_monochrome, heif_channel_Y};
    case 3: return {heif_colorspace_RGB, heif_chroma_interleaved_RGB, heif_channel_interleaved};
    case 4: return {heif_colorspace_RGB, heif_chroma_interleaved_RGBA, heif_channel_interleaved};
    default: throw std::runtime_error("lumheif::makeHeifImage: unsupported channels number");
    }
}

// libheif crashes on an empty picture, so none reaches it.
bool hasPixels(const Image& image)
{
    return image.width() > 0 && image.height() > 0;
}

std::shared_ptr<heif_encoder> hevcEncoder()
{
    holdLibheif();
    heif_encoder* encoder = nullptr;
    const heif_error error = heif_context_get_encoder_for_format(nullptr, heif_compression_HEVC, &encoder);
    std::shared_ptr<heif_encoder> owner(encoder, [](heif_encoder* e) {
        if (e)
            heif_encoder_release(e);
    });
    check(error);
    return owner;
}

// The first HEVC encoder of the process sets up process-wide state without
// a lock: x265's tables, and libnuma's node-to-processor cache, which every
// x265 worker thread reads as it starts. Two first encoders at once (the
// engine's two workers) could have one of them replace that cache while
// another thread reads it (a null mask, SIGSEGV). Encodes run alone until
// one of them succeeded (one that failed may have stopped before that set-up);
// later ones run side by side.
heif_error encodeImage(heif_context* context, const heif_image* image, heif_encoder* encoder,
    const heif_encoding_options* options, heif_image_handle** handle)
{
    static std::atomic<bool> setUp{false};
    static std::mutex first;
    if (!setUp.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(first);
        if (!setUp.load(std::memory_order_relaxed)) {
            const heif_error error = heif_context_encode_image(context, image, encoder, options, handle);
            if (error.code == heif_error_Ok)
                setUp.store(true, std::memory_order_release);
            return error;
        }
    }
    return heif_context_encode_image(context, image, encoder, options, handle);
}

std::shared_ptr<heif_context> newContext()
{
    holdLibheif();
    heif_context* context = heif_context_alloc();
    if (!context)
        throw std::bad_alloc();
    return std::shared_ptr<heif_context>(context, &heif_context_free);
}

std::shared_ptr<heif_color_profile_nclx> identityMatrixProfile()
{
    heif_color_profile_nclx* profile = heif_nclx_color_profile_alloc();
    if (!profile)
        throw std::bad_alloc();
    std::shared_ptr<heif_color_profile_nclx> owner(profile, &heif_nclx_color_profile_free);
    check(heif_nclx_color_profile_set_matrix_coefficients(profile, heif_matrix_coefficients_RGB_GBR));
    profile->full_range_flag = 1;
    return owner;
}

std::shared_ptr<heif_image> decodeHandle(heif_image_handle* handle, heif_colorspace colorspace, heif_chroma chroma)
{
    heif_image* image = nullptr;
    const heif_error error = heif_decode_image(handle, &image, colorspace, chroma, nullptr);
    std::shared_ptr<heif_image> owner(image, [](heif_image* i) {
        if (i)
            heif_image_release(i);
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

void boundDecodedSize(const heif_image_handle* handle, const HeifBoxes::DecodedSizes& sizes)
{
    const uint64_t channels = heif_image_handle_has_alpha_channel(handle) != 0 ? 4 : 3;
    const uint64_t width = sideOf(heif_image_handle_get_width(handle));
    const uint64_t height = sideOf(heif_image_handle_get_height(handle));
    const uint64_t ispeWidth = sideOf(heif_image_handle_get_ispe_width(handle));
    const uint64_t ispeHeight = sideOf(heif_image_handle_get_ispe_height(handle));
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

Image decodePrimary(const RawData& bytes)
{
    // Read before libheif parses the file: some files make it abort.
    const auto sizes = HeifBoxes::decodedSizes(HeifBoxes::inMemory(bytes.data(), bytes.size()));
    if (sizes.refused)
        throw std::runtime_error(std::string("lumheif::decode: ") + sizes.refused);
    auto context = newContext();
    check(heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr));

    heif_image_handle* rawHandle = nullptr;
    const heif_error handleError = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    std::shared_ptr<heif_image_handle> handle(rawHandle, [](heif_image_handle* h) {
        if (h)
            heif_image_handle_release(h);
    });
    check(handleError);
    boundDecodedSize(handle.get(), sizes);

    auto image = decodeHandle(handle.get(), heif_colorspace_undefined, heif_chroma_undefined);
    int pixelChannels = 1;
    heif_channel plane = heif_channel_Y;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    // A grey picture with alpha has no one-plane form: it decodes as RGBA.
    if (heif_image_get_colorspace(image.get()) != heif_colorspace_monochrome || alpha) {
        const heif_chroma wanted = alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
        if (heif_image_get_chroma_format(image.get()) != wanted) {
            // The first decode's planes go before the second decode makes its own.
            image.reset();
            image = decodeHandle(handle.get(), heif_colorspace_RGB, wanted);
        }
        pixelChannels = alpha ? 4 : 3;
        plane = heif_channel_interleaved;
    }

    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(image.get(), plane, &stride);
    const int height = heif_image_get_height(image.get(), plane);
    const int width = heif_image_get_width(image.get(), plane);
    if (!data)
        throw std::runtime_error("lumheif::decode: the decoded image has no pixel plane");
    // A grid's descriptor can name an empty canvas.
    if (width <= 0 || height <= 0)
        throw std::runtime_error("lumheif::decode: the decoded image has no pixels");

    const int bits = heif_image_get_bits_per_pixel_range(image.get(), plane);
    if (pixelChannels == 1 && bits > 8)
        return narrowLuma(data, stride, width, height, bits);
    return Image(data, width, height, stride, pixelChannels);
}

} // namespace

std::shared_ptr<heif_image> makeHeifImage(const Image& image)
{
    if (!hasPixels(image))
        throw std::runtime_error("lumheif::makeHeifImage: image width and height must be positive");
    const PixelModel model = pixelModel(image.channels());

    heif_image* raw = nullptr;
    const heif_error error = heif_image_create(image.width(), image.height(), model.colorspace, model.chroma, &raw);
    std::shared_ptr<heif_image> owner(raw, [](heif_image* i) {
        if (i)
            heif_image_release(i);
    });
    check(error);
    check(heif_image_add_plane(owner.get(), model.plane, image.width(), image.height(), 8));

    int planeStride = 0;
    uint8_t* plane = heif_image_get_plane(owner.get(), model.plane, &planeStride);
    if (!plane)
        throw std::runtime_error("lumheif::makeHeifImage: the image has no pixel plane");
    const size_t rowBytes = static_cast<size_t>(image.width()) * image.channels();
    for (int32_t y = 0; y < image.height(); ++y) {
        std::memcpy(plane + static_cast<size_t>(y) * planeStride, image.data() + static_cast<size_t>(y) * image.stride(),
            rowBytes);
    }
    return owner;
}

namespace {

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
    // The box size, 'ftyp' and the main brand.
    uint8_t start[12] = {};
    std::rewind(file);
    const size_t got = std::fread(start, 1, sizeof start, file);
    const bool failed = std::ferror(file) != 0;
    std::rewind(file);
    return failed || heif_check_filetype(start, static_cast<int>(got)) != heif_filetype_no;
}

RawData Codec::encode(const Image& image, boost::optional<int> quality)
{
    const int channels = image.channels();
    if (channels != 1 && channels != 3 && channels != 4)
        throw std::runtime_error("lumheif::Codec::encode: unsupported channels number");
    if (!hasPixels(image))
        throw std::runtime_error("lumheif::Codec::encode: image width and height must be positive");

    // Lossless HEVC still codes YCbCr: RGB would be rounded through the default
    // matrix and its chroma halved. Full-resolution chroma with the identity
    // matrix carries the R, G and B samples unchanged. A grey picture keeps its
    // samples in the luma plane and needs neither.
    const bool identityMatrix = !quality && channels != 1;
    heif_encoder* encoder = encoderFor(quality ? Mode::Lossy : identityMatrix ? Mode::LosslessRgb : Mode::Lossless);
    std::shared_ptr<heif_color_profile_nclx> rgbProfile;
    if (quality)
        check(heif_encoder_set_lossy_quality(encoder, *quality));
    if (identityMatrix)
        rgbProfile = identityMatrixProfile();

    auto context = newContext();

    heif_encoding_options options{};
    {
        std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> defaults(
            heif_encoding_options_alloc(), &heif_encoding_options_free);
        if (!defaults)
            throw std::bad_alloc();
        options = *defaults;
    }
    if (rgbProfile) {
        options.output_nclx_profile = rgbProfile.get();
        // Readers must learn of the identity matrix from the file's colour box,
        // not only from the HEVC stream.
        options.macOS_compatibility_workaround_no_nclx_profile = 0;
    }

    {
        auto heifImage = makeHeifImage(image);
        // libheif converts to YCbCr with the matrix of the image's own profile.
        if (rgbProfile)
            check(heif_image_set_nclx_color_profile(heifImage.get(), rgbProfile.get()));
        heif_image_handle* handle = nullptr;
        const heif_error error = encodeImage(context.get(), heifImage.get(), encoder, &options, &handle);
        if (handle)
            heif_image_handle_release(handle);
        check(error);
    }

    RawData result;
    Writer writer(&result);
    check(heif_context_write(context.get(), Writer::callbacks(), static_cast<heif::Context::Writer*>(&writer)));
    context.reset();
    return result;
}

heif_encoder* Codec::encoderFor(Mode mode)
{
    if (encoder_ && encoderMode_ == mode)
        return encoder_.get();
    encoder_.reset();
    encoderMode_ = Mode::None;
    auto encoder = hevcEncoder();
    if (mode != Mode::Lossy)
        check(heif_encoder_set_lossless(encoder.get(), true));
    if (mode == Mode::LosslessRgb)
        check(heif_encoder_set_parameter_string(encoder.get(), "chroma", "444"));
    encoder_ = std::move(encoder);
    encoderMode_ = mode;
    return encoder_.get();
}

Image Codec::decode(RawData data)
{
    Image out;
    if (!lumheif::decode(std::move(data), out))
        throw std::runtime_error("lumheif::Codec::decode: can't decode RawData");
    return out;
}

bool decode(RawData bytes, Image& out)
{
    // libheif reads the bytes in place, so they outlive the context.
    const RawData owned(std::move(bytes));
    try {
        out = decodePrimary(owned);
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

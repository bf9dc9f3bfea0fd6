#include "lumora/image/lumheif/Codec.h"

#include "Writer.h"

#include <libheif/heif.h>
#include <libheif/heif_cxx.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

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

} // namespace lumora::image::lumheif

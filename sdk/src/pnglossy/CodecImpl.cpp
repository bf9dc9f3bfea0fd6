#include "CodecImpl.h"

#include <libimagequant.h>

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace lumora::image::pnglossy {

void setThreadTeamSize(int threads)
{
    // The runtime libimagequant was built with (libgomp), looked up where it
    // is loaded: the caller's compiler may bring an OpenMP runtime of its own.
    using SetNumThreads = void (*)(int);
    static const auto setNumThreads = reinterpret_cast<SetNumThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (setNumThreads && threads > 0)
        setNumThreads(threads);
}

namespace {

struct AttrDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct ImageDeleter {
    void operator()(liq_image* image) const { liq_image_destroy(image); }
};
using AttrHandle = std::unique_ptr<liq_attr, AttrDeleter>;
using ImageHandle = std::unique_ptr<liq_image, ImageDeleter>;

// libimagequant declares its pointers non-null; an empty picture therefore
// gets no image handle, and quantisation reports the missing image.

// Four channels are handed over as they are, row by row: libimagequant reads
// the rows in place, so `rows` outlives the handle.
ImageHandle createImageFromRows(liq_attr* attr, const Image& image, std::vector<const uint8_t*>& rows)
{
    if (!attr || !image.data())
        return ImageHandle();
    rows.resize(static_cast<size_t>(image.height()));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = image.data() + y * static_cast<size_t>(image.stride());
    return ImageHandle(liq_image_create_rgba_rows(attr, const_cast<void**>(reinterpret_cast<const void**>(rows.data())),
        image.width(), image.height(), 0));
}

// Three channels are widened row by row as libimagequant asks for them, so no
// RGBA copy of the picture is made. It may ask from several threads at once.
void rgbRowAsRgba(liq_color rowOut[], int row, int width, void* userInfo)
{
    const Image& image = *static_cast<const Image*>(userInfo);
    const uint8_t* in = image.data() + static_cast<size_t>(row) * image.stride();
    for (int x = 0; x < width; ++x, in += 3)
        rowOut[x] = liq_color{in[0], in[1], in[2], 255};
}

ImageHandle createImageFromRgbRows(liq_attr* attr, const Image& image)
{
    if (!attr || !image.data())
        return ImageHandle();
    return ImageHandle(liq_image_create_custom(
        attr, &rgbRowAsRgba, const_cast<Image*>(&image), image.width(), image.height(), 0));
}

// Every libimagequant status is looked at: a step that failed leaves the
// indices or the palette unset, and the picture would come out wrong.
void checkStep(liq_error code, const char* step)
{
    if (code != LIQ_OK)
        throw std::runtime_error(
            std::string("pnglossy::Codec::encode: ") + step + " error " + std::to_string(static_cast<int>(code)));
}

} // namespace

void Codec::ResultDeleter::operator()(liq_result* result) const
{
    if (result)
        liq_result_destroy(result);
}

Image Codec::asRGBAWithoutExtraStrideSpace(const Image& image)
{
    const int32_t channels = image.channels();
    if (channels != 3 && channels != 4)
        throw std::logic_error("pnglossy::Codec::asRGBAWithoutExtraStrideSpace: unsupported channels number");

    const int32_t width = image.width();
    const int32_t height = image.height();
    if (channels == 4 && image.stride() == width * 4)
        return image;

    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint8_t* out = pixels.data();
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = image.data() + static_cast<size_t>(y) * image.stride();
        for (int32_t x = 0; x < width; ++x, in += channels, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = channels == 4 ? in[3] : 255;
        }
    }
    return Image(std::move(pixels), width, height, width * 4, 4);
}

Codec::ResultHandle Codec::quantizeImage(liq_image* image, liq_attr* attributes)
{
    liq_result* raw = nullptr;
    const liq_error code = image && attributes ? liq_image_quantize(image, attributes, &raw) : LIQ_INVALID_POINTER;
    ResultHandle result(raw);
    if (code != LIQ_OK)
        throw std::runtime_error("pnglossy::Codec::quantizeImage: error " + std::to_string(static_cast<int>(code)));
    return result;
}

Image Codec::imageFromPalette(const liq_palette& palette, const std::vector<uint8_t>& indices, int32_t width,
    int32_t height, int32_t channels)
{
    std::vector<uint8_t> pixels(indices.size() * static_cast<size_t>(channels));
    uint8_t* out = pixels.data();
    if (channels == 4) {
        for (uint8_t index : indices) {
            const liq_color& color = palette.entries[index];
            out[0] = color.r;
            out[1] = color.g;
            out[2] = color.b;
            out[3] = color.a;
            out += 4;
        }
    } else {
        for (uint8_t index : indices) {
            const liq_color& color = palette.entries[index];
            out[0] = color.r;
            out[1] = color.g;
            out[2] = color.b;
            out += 3;
        }
    }
    return Image(std::move(pixels), width, height, width * channels, channels);
}

Image Codec::Impl::decode(RawData data)
{
    return png_.decode(std::move(data));
}

RawData Codec::Impl::encode(const Image& image, boost::optional<int> quality)
{
    if (!quality)
        throw std::runtime_error("pnglossy::Codec::encode: quality must be initialized");
    if (image.channels() != 3 && image.channels() != 4)
        throw std::runtime_error("pnglossy::Codec::encode: unsupported channels number");

    const int32_t width = image.width();
    const int32_t height = image.height();
    AttrHandle attributes(liq_attr_create());
    std::vector<uint8_t> indices(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    liq_palette palette{};
    {
        // libimagequant reads the input in place: its rows for four channels,
        // widened row by row for three. The handle goes as soon as the
        // indices are written.
        std::vector<const uint8_t*> rows;
        ImageHandle liqImage = image.channels() == 4 ? createImageFromRows(attributes.get(), image, rows)
                                                     : createImageFromRgbRows(attributes.get(), image);
        if (attributes)
            checkStep(liq_set_quality(attributes.get(), *quality, *quality), "liq_set_quality");
        ResultHandle result = quantizeImage(liqImage.get(), attributes.get());
        checkStep(liq_write_remapped_image(result.get(), liqImage.get(), indices.data(), indices.size()),
            "liq_write_remapped_image");
        const liq_palette* remapped = liq_get_palette(result.get());
        if (!remapped)
            throw std::runtime_error("pnglossy::Codec::encode: liq_get_palette gave no palette");
        palette = *remapped;
    }
    Image expanded = imageFromPalette(palette, indices, width, height, image.channels());
    std::vector<uint8_t>().swap(indices);
    return png_.encode(expanded, boost::none);
}

Codec::Codec()
    : impl_(std::make_unique<Impl>())
{
}

Codec::~Codec() = default;

Image Codec::decode(RawData data)
{
    return impl_->decode(std::move(data));
}

RawData Codec::encode(const Image& image, boost::optional<int> quality)
{
    return impl_->encode(image, quality);
}

} // namespace lumora::image::pnglossy

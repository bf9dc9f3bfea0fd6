#include "CodecImpl.h"

#include <libimagequant.h>

#include <stdexcept>
#include <string>

namespace lumora::image::pnglossy {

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
ImageHandle createImage(liq_attr* attr, const Image& rgba)
{
    if (!attr || !rgba.data())
        return ImageHandle();
    return ImageHandle(liq_image_create_rgba(attr, rgba.data(), rgba.width(), rgba.height(), 0));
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

    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = image.data() + static_cast<size_t>(y) * image.stride();
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = row + static_cast<size_t>(x) * channels;
            pixels.push_back(pixel[0]);
            pixels.push_back(pixel[1]);
            pixels.push_back(pixel[2]);
            pixels.push_back(channels == 4 ? pixel[3] : 255);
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
    std::vector<uint8_t> pixels;
    pixels.reserve(indices.size() * static_cast<size_t>(channels));
    for (uint8_t index : indices) {
        const liq_color& color = palette.entries[index];
        pixels.push_back(color.r);
        pixels.push_back(color.g);
        pixels.push_back(color.b);
        if (channels == 4)
            pixels.push_back(color.a);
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

    // Declared in reverse order of release: the libimagequant image refers to
    // the RGBA copy's pixels, so the copy outlives it.
    AttrHandle attributes(liq_attr_create());
    const Image rgba = asRGBAWithoutExtraStrideSpace(image);
    ImageHandle liqImage = createImage(attributes.get(), rgba);
    std::vector<uint8_t> indices(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()), 0);
    if (attributes)
        liq_set_quality(attributes.get(), *quality, *quality);
    ResultHandle result = quantizeImage(liqImage.get(), attributes.get());
    liq_write_remapped_image(result.get(), liqImage.get(), indices.data(), indices.size());
    const liq_palette* palette = liq_get_palette(result.get());
    const Image expanded = imageFromPalette(*palette, indices, image.width(), image.height(), image.channels());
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

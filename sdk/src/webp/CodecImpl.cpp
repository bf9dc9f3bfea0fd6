#include "lumora/image/webp/Codec.h"

#include <webp/encode.h>

#include <memory>
#include <stdexcept>

namespace lumora::image::webp {

namespace {

struct WebPDeleter {
    void operator()(uint8_t* output) const { WebPFree(output); }
};

} // namespace

Image Codec::decode(RawData data)
{
    RawData released(std::move(data));
    throw std::runtime_error("webp::Codec::decode: not implemented");
}

RawData Codec::encode(const Image& image, boost::optional<int> quality)
{
    const int channels = image.channels();
    if (channels != 3 && channels != 4)
        throw std::runtime_error("webp::Codec::encode: unsupported channels number");

    uint8_t* output = nullptr;
    size_t size = 0;
    if (quality) {
        const float factor = static_cast<float>(*quality);
        size = channels == 3
            ? WebPEncodeRGB(image.data(), image.width(), image.height(), image.stride(), factor, &output)
            : WebPEncodeRGBA(image.data(), image.width(), image.height(), image.stride(), factor, &output);
    } else {
        size = channels == 3
            ? WebPEncodeLosslessRGB(image.data(), image.width(), image.height(), image.stride(), &output)
            : WebPEncodeLosslessRGBA(image.data(), image.width(), image.height(), image.stride(), &output);
    }
    const std::unique_ptr<uint8_t, WebPDeleter> owned(output);

    RawData result(output, output + size);
    if (result.empty())
        throw std::runtime_error("webp::Codec::encode: error occured");
    return result;
}

} // namespace lumora::image::webp

/*
 * Encodes images to WebP with libwebp; decoding just throws. The encode method picks the importer
 * and the mode, encodeWebp sets up the picture, and libwebp hands the output piece by piece to
 * appendOutput, which reaches the result through custom_ptr. A failure comes back as empty data
 * and is turned into an exception at the end.
 */
#include "lumora/image/webp/Codec.h"

#include "image/EncodedOutput.h"

#include <webp/encode.h>

#include <stdexcept>

namespace lumora::image::webp {

namespace {

using Importer = int (*)(WebPPicture*, const uint8_t*, int);

// Running out of memory is returned as 0, which makes WebPEncode fail, and is not thrown through
// libwebp's C code.
int appendOutput(const uint8_t* data, size_t size, const WebPPicture* picture)
{
    try {
        static_cast<EncodedOutput*>(picture->custom_ptr)->append(data, size);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// The steps of libwebp's one-call functions (WebPEncodeRGB and the others,
// lossless ones at their fixed quality 70), with the output written straight
// into the result instead of a buffer that grows by copying.
RawData encodeWebp(const Image& image, Importer import, float qualityFactor, bool lossless)
{
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, qualityFactor) || !WebPPictureInit(&picture))
        return RawData();
    config.lossless = lossless ? 1 : 0;
    // Has to be set before the import, which converts the pixels to ARGB or YUV accordingly.
    picture.use_argb = lossless ? 1 : 0;
    picture.width = image.width();
    picture.height = image.height();
    EncodedOutput output(image);
    picture.writer = &appendOutput;
    picture.custom_ptr = &output;
    const bool ok = import(&picture, image.data(), image.stride()) && WebPEncode(&config, &picture);
    // Releases the pixels the importer allocated, after a failure too.
    WebPPictureFree(&picture);
    return ok ? output.take() : RawData();
}

constexpr float losslessQualityFactor = 70.f;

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

    const bool rgb = channels == 3;
    const Importer import = rgb ? &WebPPictureImportRGB : &WebPPictureImportRGBA;
    // A quality of 80 encodes lossy at 80, none encodes lossless. A value outside 0 to 100 fails
    // in WebPConfigPreset and ends in the exception below.
    RawData result = quality ? encodeWebp(image, import, static_cast<float>(*quality), false)
                             : encodeWebp(image, import, losslessQualityFactor, true);
    if (result.empty())
        throw std::runtime_error("webp::Codec::encode: error occured");
    return result;
}

} // namespace lumora::image::webp

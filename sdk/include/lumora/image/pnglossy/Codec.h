#pragma once

#include "lumora/image/CodecBase.h"

#include <memory>

struct liq_attr;
struct liq_image;
struct liq_result;
struct liq_palette;

namespace lumora::image::pnglossy {

// Sets how many threads libimagequant's OpenMP runtime uses for the encodes
// that the calling thread runs (each thread keeps its own value).
void setThreadTeamSize(int threads);

// A PNG of at most 256 distinct colours: libimagequant picks the palette at the
// required quality, and the remapped pixels are written in full colour (RGB or
// RGBA, as the input) through the PNG codec, which also does the decoding.
class Codec : public CodecBase {
public:
    Codec();
    ~Codec() override;
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    Image decode(RawData data) override;
    RawData encode(const Image& image, boost::optional<int> quality) override;

    struct ResultDeleter {
        void operator()(liq_result* result) const;
    };
    using ResultHandle = std::unique_ptr<liq_result, ResultDeleter>;

    // The input as tightly packed RGBA (stride = width * 4).
    static Image asRGBAWithoutExtraStrideSpace(const Image& image);
    static ResultHandle quantizeImage(liq_image* image, liq_attr* attributes);
    // The remapped picture in full colour: RGB for 3 channels, RGBA for 4.
    static Image imageFromPalette(const liq_palette& palette, const std::vector<uint8_t>& indices, int32_t width,
        int32_t height, int32_t channels);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace lumora::image::pnglossy

#pragma once

#include "lumora/image/CodecBase.h"

namespace lumora::image::webp {

// WebP through libwebp's one-call encoders: lossy at the given quality,
// lossless without one. Encodes 3 or 4 channels; does not decode.
class Codec : public CodecBase {
public:
    Image decode(RawData data) override;
    RawData encode(const Image& image, boost::optional<int> quality) override;
};

} // namespace lumora::image::webp

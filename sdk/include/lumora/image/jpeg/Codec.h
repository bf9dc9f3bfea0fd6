#pragma once

#include "lumora/image/CodecBase.h"

#include <memory>

namespace lumora::image::jpeg {

// Baseline JPEG through libjpeg-turbo, in memory. Encodes 1 (grey) or 3 (RGB)
// channels at a required quality; decodes to 1, 3 or 4 (CMYK) channels.
// Library failures arrive as boost::wrapexcept<lumora::errors::error>.
class Codec : public CodecBase {
public:
    Codec();
    ~Codec() override;
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    Image decode(RawData data) override;
    RawData encode(const Image& image, boost::optional<int> quality) override;

    // Output width and height of a JPEG file; no pixels, stride and channels -1.
    Image readSize(const RawData& data);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace lumora::image::jpeg

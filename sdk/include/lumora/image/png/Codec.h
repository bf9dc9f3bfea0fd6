#pragma once

#include "lumora/image/CodecBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::image::png {

// Lossless 8-bit PNG through libpng, in memory. Takes no quality. libpng's
// errors become std::runtime_error, its warnings log lines on "png::Codec".
class Codec : public CodecBase {
public:
    Codec();
    ~Codec() override;
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    Image decode(RawData data) override;
    RawData encode(const Image& image, boost::optional<int> quality) override;

    // What the read callback serves libpng from.
    struct ReadBuffer {
        std::vector<uint8_t> bytes;
        uint64_t position = 0;
    };

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace lumora::image::png

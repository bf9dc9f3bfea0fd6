/*
 * Encodes by quantising the picture to a palette first, and leaves PNG reading and writing to
 * png_.
 */
#pragma once

#include "lumora/image/png/Codec.h"
#include "lumora/image/pnglossy/Codec.h"

namespace lumora::image::pnglossy {

class Codec::Impl {
public:
    Image decode(RawData data);
    RawData encode(const Image& image, boost::optional<int> quality);

private:
    png::Codec png_;
};

} // namespace lumora::image::pnglossy

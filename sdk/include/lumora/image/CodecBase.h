#pragma once

#include "lumora/image/Image.h"
#include "lumora/image/RawData.h"

#include <boost/optional.hpp>

namespace lumora::image {

// One image format. Every failure is reported by throwing; callers catch every
// exception type, since a format library may throw a type of its own.
class CodecBase {
public:
    virtual ~CodecBase() = default;

    virtual Image decode(RawData data) = 0;
    virtual RawData encode(const Image& image, boost::optional<int> quality) = 0;
};

} // namespace lumora::image

#pragma once

#include <cstdint>
#include <string>

namespace lumora::docshrink {

// What an image dictionary says of its samples. valid is false for an object
// that is not an image, for a stencil mask, and for an image whose samples a
// viewer reads through a mask or a decode mapping other than the identity.
struct ImageInfo {
    int64_t width = 0;
    int64_t height = 0;
    int64_t bitsPerComponent = 0;
    std::string colorSpace;
    bool valid = true;
};

} // namespace lumora::docshrink

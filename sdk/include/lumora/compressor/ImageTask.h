/*
 * Holds one image request by value, with JPEG as the format unless the caller sets another.
 */
#pragma once

#include "lumora/image/Image.h"
#include "lumora/pixshrink/Parameters.h"

namespace lumora::compressor {

struct ImageTask {
    image::Image image;
    pixshrink::Parameters parameters;
    pixshrink::ImageFormat format = pixshrink::ImageFormat::Jpeg;
};

} // namespace lumora::compressor

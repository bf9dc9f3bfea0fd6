// libheif's plane lookup fails here on demand: this program is linked with
// --wrap for it (tests/sdk/CMakeLists.txt).

#include "lumora/image/lumheif/Codec.h"

#include "ImageTestSupport.h"

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <atomic>

using lumora::image::lumheif::Codec;
using lumora::test::drawPicture;
using lumora::test::expectRuntimeError;

namespace {

std::atomic<bool> noPlane{false};

} // namespace

extern "C" {
uint8_t* __real_heif_image_get_plane(heif_image* image, heif_channel channel, int* stride);

uint8_t* __wrap_heif_image_get_plane(heif_image* image, heif_channel channel, int* stride)
{
    if (noPlane)
        return nullptr;
    return __real_heif_image_get_plane(image, channel, stride);
}
}

// A plane libheif does not hand out fails the encode instead of being
// written through.
TEST(HeifPlaneFailure, EncodeThrowsWhateverTheChannels)
{
    for (int channels : {1, 3, 4}) {
        Codec codec;
        const auto picture = drawPicture(16, 16, channels);
        EXPECT_FALSE(codec.encode(picture, 50).empty()) << channels;
        noPlane = true;
        expectRuntimeError([&] { codec.encode(picture, 50); }, "lumheif::makeHeifImage: the image has no pixel plane");
        expectRuntimeError([&] { codec.encode(picture, boost::none); },
            "lumheif::makeHeifImage: the image has no pixel plane");
        noPlane = false;
    }
}

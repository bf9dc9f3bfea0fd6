// The engine's image route on a hostile file: the first byte picks the
// decoder (JPEG, PNG, HEIF; the engine has no WebP decoder of its own, WebP
// input is read by Qt), the rest is the file. A picture that decodes is
// compressed as JPEG and as lossless PNG into a private temporary folder.
// The decoded-size limit is low, so a case stays fast.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "lumora/image/CodecFactory.h"
#include "lumora/image/DecodeLimit.h"
#include "lumora/pixshrink/Pixshrink.h"

#include <boost/filesystem.hpp>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

namespace fs = boost::filesystem;
using namespace lumora;

constexpr std::uint64_t decodedLimit = 4u << 20;

const fs::path& folder()
{
    static const lumora::fuzz::PrivateFolder folder("lumora-fuzz-image-");
    return folder.path();
}

void compress(const image::Image& picture, pixshrink::ImageFormat format, pixshrink::CompressionType type)
{
    pixshrink::Parameters parameters;
    parameters.compressionType = type;
    if (type == pixshrink::CompressionType::Lossy)
        parameters.quality = 60;
    const auto result = folder() / "result";
    image::Image copy = picture;
    const auto ec = pixshrink::Pixshrink(std::move(copy), parameters, format, std::string(result.string())).perform();
    if (!ec)
        FUZZ_CHECK(fs::exists(result) && fs::file_size(result) > 0);
    boost::system::error_code ignored;
    fs::remove(result, ignored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::quietLogUnlessAsked();
    static const bool limited = (image::setMaxDecodedBytes(decodedLimit), true);
    (void)limited;
    if (size < 2)
        return 0;
    static const image::CodecId decoders[] = {image::CodecId::Jpeg, image::CodecId::Png, image::CodecId::Heif};
    const auto id = decoders[data[0] % 3];
    image::RawData file(data + 1, data + size);

    image::Image picture;
    try {
        picture = image::CodecFactory::create(id)->decode(std::move(file));
    } catch (const std::exception&) {
        return 0; // refused: the engine reports the item's error
    }
    if (!picture.data())
        return 0;
    FUZZ_CHECK(picture.width() > 0 && picture.height() > 0);
    FUZZ_CHECK(picture.channels() >= 1 && picture.channels() <= 4);
    FUZZ_CHECK(picture.stride() >= picture.width() * picture.channels());
    FUZZ_CHECK(static_cast<std::uint64_t>(picture.stride()) * static_cast<std::uint64_t>(picture.height())
        <= decodedLimit + static_cast<std::uint64_t>(picture.stride()));
    compress(picture, pixshrink::ImageFormat::Jpeg, pixshrink::CompressionType::Lossy);
    compress(picture, pixshrink::ImageFormat::Png, pixshrink::CompressionType::Lossless);
    return 0;
}

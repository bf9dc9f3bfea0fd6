/*
 * Maps a codec id to a new codec object behind the common base class, owned by the caller.
 */
#include "lumora/image/CodecFactory.h"

#include "lumora/image/jpeg/Codec.h"
#include "lumora/image/lumheif/Codec.h"
#include "lumora/image/png/Codec.h"
#include "lumora/image/pnglossy/Codec.h"
#include "lumora/image/webp/Codec.h"

#include <stdexcept>

namespace lumora::image {

std::unique_ptr<CodecBase> CodecFactory::create(CodecId id)
{
    switch (id) {
    case CodecId::Jpeg: return std::make_unique<jpeg::Codec>();
    case CodecId::Png: return std::make_unique<png::Codec>();
    case CodecId::PngLossy: return std::make_unique<pnglossy::Codec>();
    case CodecId::Webp: return std::make_unique<webp::Codec>();
    case CodecId::Heif: return std::make_unique<lumheif::Codec>();
    }
    // Reached by an id without a case, such as an integer cast to CodecId. A new enumerator needs
    // its own case above.
    throw std::runtime_error("CodecFactory::create: unexpected default case");
}

} // namespace lumora::image

#pragma once

#include "lumora/image/CodecBase.h"
#include "lumora/image/CodecId.h"

#include <memory>

namespace lumora::image {

class CodecFactory {
public:
    // A new codec of the kind; throws std::runtime_error for an unknown id.
    static std::unique_ptr<CodecBase> create(CodecId id);
};

} // namespace lumora::image

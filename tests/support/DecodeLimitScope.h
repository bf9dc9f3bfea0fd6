#pragma once

#include "lumora/image/DecodeLimit.h"

#include <cstdint>

namespace lumora::test {

// The engine's decode limit set for a scope, the one before restored after.
class DecodeLimitScope {
public:
    explicit DecodeLimitScope(std::uint64_t bytes)
        : previous_(lumora::image::setMaxDecodedBytes(bytes))
    {
    }
    ~DecodeLimitScope() { lumora::image::setMaxDecodedBytes(previous_); }

    DecodeLimitScope(const DecodeLimitScope&) = delete;
    DecodeLimitScope& operator=(const DecodeLimitScope&) = delete;

private:
    std::uint64_t previous_;
};

} // namespace lumora::test

#pragma once

#include "lumora/OutputStream.h"

#include <cstdint>
#include <vector>

namespace lumora {

// A sink that hashes every byte offered to it.
class HashOutputStream : public OutputStream {
public:
    // The digest of the bytes so far; writing may go on afterwards.
    virtual std::vector<std::uint8_t> hash() = 0;
};

} // namespace lumora

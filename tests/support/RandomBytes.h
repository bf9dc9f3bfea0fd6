#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace lumora::test {

// The same bytes for the same seed.
inline std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

} // namespace lumora::test

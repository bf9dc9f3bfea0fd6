/*
 * Turns pairs of hex digits into bytes, high digit first: "0aFF" gives 10 and 255. Empty text
 * gives no bytes, and an odd length throws.
 */
#include "lumora/HexToBytes.h"

#include <cstdlib>
#include <stdexcept>

namespace lumora {

std::vector<std::uint8_t> HexToBytes(const std::string& text)
{
    if (text.size() % 2 != 0)
        throw std::invalid_argument("HexToBytes: invalid hex string");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const char pair[3] = {text[i], text[i + 1], '\0'};
        bytes.push_back(static_cast<std::uint8_t>(std::strtol(pair, nullptr, 16) & 0xFF));
    }
    return bytes;
}

} // namespace lumora

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

// Each pair of characters read by strtol in base 16, low 8 bits kept (a pair
// that is no number gives 0). Throws std::invalid_argument
// "HexToBytes: invalid hex string" for an odd length.
std::vector<std::uint8_t> HexToBytes(const std::string& text);

} // namespace lumora

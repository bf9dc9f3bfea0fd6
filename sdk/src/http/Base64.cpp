/*
 * Appends the padded Base64 form of a text to a string, keeping what the string already holds.
 */
#include "lumora/http/Base64.h"

namespace lumora::http {

namespace {

void appendBase64(const unsigned char* bytes, std::size_t size, std::string& out)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve(out.size() + (size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += alphabet[(group >> 18) & 0x3f];
        out += alphabet[(group >> 12) & 0x3f];
        out += alphabet[(group >> 6) & 0x3f];
        out += alphabet[group & 0x3f];
    }
    const std::size_t rest = size - i;
    if (rest == 0)
        return;
    // Missing bytes count as zero bits: "M" becomes "TQ==" and "Ma" becomes "TWE=".
    const unsigned group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out += alphabet[(group >> 18) & 0x3f];
    out += alphabet[(group >> 12) & 0x3f];
    out += rest == 2 ? alphabet[(group >> 6) & 0x3f] : '=';
    out += '=';
}

} // namespace

std::string& base64Encode(const std::string& text, std::string& out)
{
    appendBase64(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
    return out;
}

} // namespace lumora::http

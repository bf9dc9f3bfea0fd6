#pragma once

#include <initializer_list>
#include <string>

namespace lumora::test {

// The bytes as the transport logs them: "05 02 00 02".
inline std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A byte string from numbers: bytes({5, 0}).
inline std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

} // namespace lumora::test

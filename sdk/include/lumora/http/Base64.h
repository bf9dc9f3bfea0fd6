#pragma once

#include <iterator>
#include <string>

namespace lumora::http {

// RFC 4648 base64 with "=" padding and no line breaks, appended to out.
std::string& base64Encode(const std::string& text, std::string& out);

template <class ByteIterator>
std::string& base64Encode(ByteIterator first, ByteIterator last, std::string& out)
{
    const std::string bytes(first, last);
    return base64Encode(bytes, out);
}

} // namespace lumora::http

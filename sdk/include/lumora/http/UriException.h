#pragma once

#include <stdexcept>
#include <string>

namespace lumora::http {

// A URL text that cannot be parsed.
class UriException : public std::invalid_argument {
public:
    explicit UriException(const std::string& message);
    explicit UriException(const char* message);
};

} // namespace lumora::http

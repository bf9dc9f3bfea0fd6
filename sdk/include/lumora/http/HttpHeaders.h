#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumora::http {

// Request or response headers in the order they are sent or received.
using HeaderList = std::vector<std::pair<std::string, std::string>>;
// Cookie name to value.
using CookieMap = std::map<std::string, std::string>;

} // namespace lumora::http

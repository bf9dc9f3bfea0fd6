#pragma once

#include <map>
#include <string>

namespace lumora {

// Options handed to an execution-queue element's create function.
using KeyValueMap = std::map<std::string, std::string>;

} // namespace lumora

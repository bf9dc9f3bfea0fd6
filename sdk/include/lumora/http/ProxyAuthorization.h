#pragma once

#include <string>

namespace lumora::http {

// "Basic " and the base64 of user ":" password.
std::string makeProxyAuthorization(const std::string& user, const std::string& password);

} // namespace lumora::http

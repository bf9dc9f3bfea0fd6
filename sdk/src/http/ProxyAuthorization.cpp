/*
 * Builds a Basic proxy credential from the Base64 form of "user:password", using a colon as the
 * separator.
 */
#include "lumora/http/ProxyAuthorization.h"

#include "lumora/FormatSafe.h"
#include "lumora/http/Base64.h"

namespace lumora::http {

std::string makeProxyAuthorization(const std::string& user, const std::string& password)
{
    std::string value = "Basic ";
    return base64Encode(formatSafe("%1%:%2%", user, password), value);
}

} // namespace lumora::http
